/*
 * Builds, shows, hides and destroys the tree behind a message list, and tells an item model about
 * the rows this adds or removes. The viewable flag decides between the two modes: below an item
 * without it, children are attached and detached silently; below one with it, appendChildItem,
 * insertChildItem and takeChildItem wrap the list change in the model's begin and end calls. Those
 * calls need a model index, which indexOfItem derives from the parent pointers and the cached
 * rows, so the parent pointer and the parent's child list must agree before a subtree is shown.
 * setViewable carries the flag through a whole subtree, announcing it level by level. The
 * remaining methods step through the tree in display order or keep the values a row displays.
 */
#include "item.h"
#include "item_p.h"

#include "itemdateformatting_p.h"
#include "rostrel_debug.h"

#include <zuvocoreaddons/zuvoformat.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QMutex>

#include <QVarLengthArray>

#include <set>
#include <utility>
#include <vector>

using namespace Rostrel::Core;

namespace
{
// Items announce their own row changes; the row operations of an item model are protected, and
// a member pointer taken through a derived class is the lawful way to reach them.
struct ModelAccess : QAbstractItemModel
{
    static void beginInsert(QAbstractItemModel *m, const QModelIndex &parent, int first, int last)
    {
        (m->*(&ModelAccess::beginInsertRows))(parent, first, last);
    }
    static void endInsert(QAbstractItemModel *m) { (m->*(&ModelAccess::endInsertRows))(); }
    static void beginRemove(QAbstractItemModel *m, const QModelIndex &parent, int first, int last)
    {
        (m->*(&ModelAccess::beginRemoveRows))(parent, first, last);
    }
    static void endRemove(QAbstractItemModel *m) { (m->*(&ModelAccess::endRemoveRows))(); }
};

// The index of an item in column 0: the root stands for the invalid index, every other item is
// found through its parent's index and its row. The rows are gathered on the way up and the
// indexes made on the way down: a thread may be nested thousands of levels deep, and no walk of
// the tree here takes stack in proportion to its depth.
QModelIndex indexOfItem(QAbstractItemModel *model, Item *item)
{
    QVarLengthArray<int, 32> rows;
    for (Item *it = item; it && it->type() != Item::InvisibleRoot && it->parent();
         it = it->parent()) {
        const int row = it->parent()->indexOfChildItem(it);
        // An item missing from its parent's list has no place in the model, so the walk gives up
        // with an invalid index, which looks the same as the answer for the root.
        if (row < 0) {
            return {};
        }
        rows.append(row);
    }
    QModelIndex index;
    // The rows were gathered from the item upwards, so they are used from the back. For the third
    // reply of the first thread they are 2, 0: index(0) is made below the root, then index(2)
    // below that.
    for (qsizetype i = rows.size(); i-- > 0;) {
        index = model->index(rows.at(i), 0, index);
    }
    return index;
}
}

// The bit-fields are set here because the class gives them no initial value of their own. The type
// is only a placeholder, which both Item constructors overwrite.
ItemPrivate::ItemPrivate()
    : mType(Item::Message)
    , mInitialExpandStatus(Item::ExpandNotNeeded)
    , mIsViewable(0)
    , mUseReceiver(0)
{ }

ItemPrivate::~ItemPrivate() = default;

const QString *ItemPrivate::sharedFolderName(const QString &folder)
{
    if (folder.isEmpty()) {
        return nullptr;
    }
    // Items may be made outside the thread of the list, by tests and previews.
    static QMutex mutex;
    // A std::set leaves its elements where they are when others are added, so a pointer handed out
    // earlier stays valid. Inserting a name already present gives back the existing element, which
    // is what makes the items share one copy.
    static std::set<QString> names;
    const QMutexLocker lock(&mutex);
    return &*names.insert(folder).first;
}

void ItemPrivate::childItemDead(Item *child)
{
    if (mChildItems) {
        mChildItems->removeOne(child);
    }
}

Item::Item(Type type)
    : d_ptr(new ItemPrivate)
{
    d_ptr->mType = type;
}

// The item takes ownership of the private object passed in and deletes it in its destructor, so it
// must come from new and serve one item.
Item::Item(Type type, ItemPrivate *dd)
    : d_ptr(dd)
{
    d_ptr->mType = type;
}

// The children go first, while the private data still exists; then the item leaves its parent's
// list, so that no dangling pointer stays there. No model is told, so a row that is on show has to
// be taken out with takeChildItem before the item is deleted.
Item::~Item()
{
    killAllChildItems();
    if (d_ptr->mParent && d_ptr->mParent->d_ptr->mChildItems) {
        d_ptr->mParent->d_ptr->childItemDead(this);
    }
    delete d_ptr;
}

Item::Type Item::type() const
{
    return static_cast<Type>(d_ptr->mType);
}

Item *Item::parent() const
{
    return d_ptr->mParent;
}

// Changes only the pointer upwards; neither the old nor the new parent's child list is touched.
// The append and insert methods do not call it, so the caller pairs the two.
void Item::setParent(Item *parent)
{
    d_ptr->mParent = parent;
}

// Hands out the item's own list, not a copy. It is null until the first child is added, and also
// for a moment while setViewable hides the children from the model.
QList<Item *> *Item::childItems() const
{
    return d_ptr->mChildItems;
}

Item *Item::childItem(int row) const
{
    if (row < 0 || !d_ptr->mChildItems || row >= d_ptr->mChildItems->count()) {
        return nullptr;
    }
    return d_ptr->mChildItems->at(row);
}

Item *Item::firstChildItem() const
{
    return childItem(0);
}

int Item::childItemCount() const
{
    return d_ptr->mChildItems ? int(d_ptr->mChildItems->count()) : 0;
}

bool Item::hasChildren() const
{
    return childItemCount() > 0;
}

// Tries the cached row first, then searches outwards from it, below and above in turn. With a
// guess of 5 and the child at row 3, the rows tried are 5, 6, 4, 7, 3. A guess of 0 that misses,
// or one outside the list, leads to a plain search from the start. A hit is cached for the next
// call; a failed search leaves the old guess alone.
int Item::indexOfChildItem(Item *child) const
{
    if (!d_ptr->mChildItems) {
        return -1;
    }
    const QList<Item *> &list = *d_ptr->mChildItems;
    const int count = int(list.count());
    const int guess = child->d_ptr->mThisItemIndexGuess;
    if (guess < count && guess >= 0 && list.at(guess) == child) {
        return guess;
    }
    int found = -1;
    if (guess > 0 && guess < count) {
        // A stale guess is usually off by a few rows: look around it before anywhere else.
        int forward = guess + 1;
        int backward = guess - 1;
        while (forward < count || backward >= 0) {
            if (forward < count) {
                if (list.at(forward) == child) {
                    found = forward;
                    break;
                }
                ++forward;
            }
            if (backward >= 0) {
                if (list.at(backward) == child) {
                    found = backward;
                    break;
                }
                --backward;
            }
        }
    } else {
        found = int(list.indexOf(child));
    }
    if (found >= 0) {
        child->d_ptr->mThisItemIndexGuess = found;
    }
    return found;
}

void Item::setIndexGuess(int index)
{
    d_ptr->mThisItemIndexGuess = index;
}

void Item::refreshChildIndexGuesses()
{
    if (!d_ptr->mChildItems) {
        return;
    }
    const QList<Item *> &list = *d_ptr->mChildItems;
    for (int row = 0, count = int(list.count()); row < count; ++row) {
        list.at(row)->d_ptr->mThisItemIndexGuess = row;
    }
}

// Climbs until some level has a row after the one it came from. If the child is the last reply of
// thread 2, its own level has nothing below, so the next level up answers with thread 3. The
// result is null once the root is passed, which means that the child ends the whole tree.
Item *Item::itemBelowChild(Item *child)
{
    for (Item *item = this; item; child = item, item = item->d_ptr->mParent) {
        const int row = item->indexOfChildItem(child);
        if (row >= 0 && row + 1 < item->childItemCount()) {
            return item->d_ptr->mChildItems->at(row + 1);
        }
    }
    return nullptr;
}

// The next item in display order as if every row were open: the first child if there is one,
// otherwise whatever follows the item at its own level or a higher one.
Item *Item::itemBelow()
{
    if (hasChildren()) {
        return d_ptr->mChildItems->first();
    }
    if (d_ptr->mParent) {
        return d_ptr->mParent->itemBelowChild(this);
    }
    return nullptr;
}

Item *Item::deepestItem()
{
    Item *item = this;
    while (item->hasChildren()) {
        item = item->d_ptr->mChildItems->last();
    }
    return item;
}

// Looks one level deep only: the sibling just above, or this item itself when the child is in the
// first row or is not a child at all. itemAbove relies on that second answer to arrive at the
// parent.
Item *Item::itemAboveChild(Item *child)
{
    if (d_ptr->mChildItems) {
        const int row = indexOfChildItem(child);
        if (row > 0) {
            return d_ptr->mChildItems->at(row - 1);
        }
    }
    return this;
}

Item *Item::itemAbove()
{
    if (!d_ptr->mParent) {
        return nullptr;
    }
    Item *sibling = d_ptr->mParent->itemAboveChild(this);
    // The row displayed just above is the last one of the sibling's subtree, not the sibling, so a
    // sibling with children is followed down. Without such a sibling the answer is the childless
    // sibling or the parent, and for the first top-level row that parent is the invisible root.
    if (sibling && sibling != this && sibling != d_ptr->mParent && sibling->hasChildren()) {
        return sibling->deepestItem();
    }
    return d_ptr->mParent->itemAboveChild(this);
}

// Stops below the invisible root, or at the top of a detached tree, whose uppermost item has no
// parent. Called on the root itself, it returns the root.
Item *Item::topmostNonRoot()
{
    Item *item = this;
    while (item->d_ptr->mParent && item->d_ptr->mParent->type() != InvisibleRoot) {
        item = item->d_ptr->mParent;
    }
    return item;
}

bool Item::hasAncestor(const Item *item) const
{
    for (const Item *p = d_ptr->mParent; p; p = p->d_ptr->mParent) {
        if (p == item) {
            return true;
        }
    }
    return false;
}

bool Item::isViewable() const
{
    return d_ptr->mIsViewable;
}

// Sets the flag on the item and its subtree and announces the rows below each item that has
// children. The item's own row is not announced here: that is the task of the parent's insertion
// or removal. The parent pointers must already be set, because the index of each announcing item
// is found through them.
void Item::setViewable(QAbstractItemModel *model, bool viewable)
{
    // An item that already has the wanted flag is taken to have its subtree in the same state, so
    // nothing below it is visited.
    if (bool(d_ptr->mIsViewable) == viewable) {
        return;
    }
    // Most items are messages without replies: nothing to walk.
    if (!hasChildren()) {
        d_ptr->mIsViewable = viewable;
        return;
    }
    if (viewable) {
        // Parents first: each announces its children before they announce theirs.
        QVarLengthArray<Item *, 64> pending { this };
        while (!pending.empty()) {
            Item *item = pending.back();
            pending.pop_back();
            ItemPrivate *d = item->d_ptr;
            if (bool(d->mIsViewable)) {
                continue;
            }
            if (!item->hasChildren()) {
                d->mIsViewable = true;
                continue;
            }
            QList<Item *> *children = d->mChildItems;
            if (model) {
                // The model asks for the row count inside the announcement: it must still see
                // none.
                const QModelIndex index = indexOfItem(model, item);
                d->mChildItems = nullptr;
                ModelAccess::beginInsert(model, index, 0, int(children->count()) - 1);
                // The list is back before endInsertRows, because views react to that call by
                // asking for the new rows and must find them.
                d->mChildItems = children;
                d->mIsViewable = true;
                ModelAccess::endInsert(model);
            } else {
                d->mIsViewable = true;
            }
            // Pushed in reverse so that the first child is popped first and the subtrees are
            // announced in row order.
            for (auto it = children->crbegin(); it != children->crend(); ++it) {
                pending.push_back(*it);
            }
        }
        return;
    }
    // Children first, in row order, so that the deepest rows go first; the path down is kept
    // here rather than on the stack.
    struct Step
    {
        Item *item;
        qsizetype next;
    };
    QVarLengthArray<Step, 64> path;
    const auto enter = [&path](Item *item) {
        if (!bool(item->d_ptr->mIsViewable)) {
            return;
        }
        if (!item->hasChildren()) {
            item->d_ptr->mIsViewable = false;
            return;
        }
        path.push_back({ item, 0 });
    };
    enter(this);
    while (!path.empty()) {
        Step &step = path.back();
        QList<Item *> *children = step.item->d_ptr->mChildItems;
        if (step.next < children->count()) {
            // The row is read and advanced before enter runs, since enter may grow the path and so
            // move the step that the reference names. The loop then starts again and takes a new
            // reference.
            enter(children->at(step.next++));
            continue;
        }
        ItemPrivate *d = step.item->d_ptr;
        // Copied out of the step before pop_back, which ends the life of the entry that the
        // reference points to.
        Item *item = step.item;
        path.pop_back();
        if (model) {
            const QModelIndex index = indexOfItem(model, item);
            // The children stay in place during beginRemoveRows, when views may still look at the
            // rows that are about to go. They are out of sight by endRemoveRows, so that the model
            // counts none, and come back afterwards because hiding a subtree does not destroy it.
            // For A with reply B and B's reply C, C is removed below B first, then B below A.
            ModelAccess::beginRemove(model, index, 0, int(children->count()) - 1);
            d->mChildItems = nullptr;
            d->mIsViewable = false;
            ModelAccess::endRemove(model);
            d->mChildItems = children;
        } else {
            d->mIsViewable = false;
        }
    }
}

// Returns the row the child received. The child's parent pointer must be set beforehand: below a
// viewable item, a child with replies of its own announces them under an index found through that
// pointer, and without it they would be announced under the root.
int Item::appendChildItem(QAbstractItemModel *model, Item *child)
{
    if (!d_ptr->mChildItems) {
        d_ptr->mChildItems = new QList<Item *>();
    }
    const int row = int(d_ptr->mChildItems->count());
    if (!d_ptr->mIsViewable) {
        d_ptr->mChildItems->append(child);
        child->setIndexGuess(row);
        return row;
    }
    if (model) {
        ModelAccess::beginInsert(model, indexOfItem(model, this), row, row);
    }
    d_ptr->mChildItems->append(child);
    child->setIndexGuess(row);
    if (model) {
        ModelAccess::endInsert(model);
    }
    // The child's row must exist in the model before rows can be added below it, so its subtree is
    // shown only after the insertion has ended.
    child->setViewable(model, true);
    return row;
}

// Leaves the cached row and the parent pointer of the child as they are. After a bulk build,
// refreshChildIndexGuesses sets the cached rows in one pass, which spares the first lookup of each
// child a search.
void Item::appendChildItemWithoutModel(Item *child)
{
    if (!d_ptr->mChildItems) {
        d_ptr->mChildItems = new QList<Item *>();
    }
    d_ptr->mChildItems->append(child);
}

void Item::insertChildItem(QAbstractItemModel *model, Item *child, int row)
{
    if (!d_ptr->mChildItems || row >= d_ptr->mChildItems->count()) {
        appendChildItem(model, child);
        return;
    }
    // A negative row means the front: -1 becomes 0.
    row = qMax(0, row);
    const bool viewable = d_ptr->mIsViewable;
    if (model && viewable) {
        ModelAccess::beginInsert(model, indexOfItem(model, this), row, row);
    }
    d_ptr->mChildItems->insert(row, child);
    // The siblings further down keep their old guesses, now one too low. One that cached row 3 and
    // moved to row 4 is found at the first step of the search in indexOfChildItem, so they are not
    // renumbered here.
    child->setIndexGuess(row);
    if (viewable) {
        if (model) {
            ModelAccess::endInsert(model);
        }
        child->setViewable(model, true);
    }
}

// Detaches the child without deleting it; the caller owns it afterwards.
void Item::takeChildItem(QAbstractItemModel *model, Item *child)
{
    if (!d_ptr->mChildItems) {
        return;
    }
    if (!d_ptr->mIsViewable) {
        d_ptr->mChildItems->removeOne(child);
        child->setParent(nullptr);
        return;
    }
    const int row = indexOfChildItem(child);
    if (row < 0) {
        return;
    }
    // The child's subtree is withdrawn while the child still has its parent and row, because the
    // indexes for those removals are found through them. This changes nothing in this item's own
    // list, so the row found above still holds.
    child->setViewable(model, false);
    if (model) {
        ModelAccess::beginRemove(model, indexOfItem(model, this), row, row);
    }
    child->setParent(nullptr);
    d_ptr->mChildItems->removeAt(row);
    if (model) {
        ModelAccess::endRemove(model);
    }
}

void Item::killAllChildItems()
{
    if (!d_ptr->mChildItems) {
        return;
    }
    // Each item's children are taken from it before it is deleted, so that no destructor deletes
    // a subtree of its own: a thread nested thousands deep would take stack for each level. Taken
    // out here rather than by the child's destructor: a child of a preview tree may never have
    // been given its parent pointer, and must not be met again.
    QVarLengthArray<Item *, 64> doomed;
    QList<Item *> *children = std::exchange(d_ptr->mChildItems, nullptr);
    // Filled in reverse and emptied from the back, so the items go in display order. With children
    // A and B, and A1 below A, the order of deletion is A, A1, B.
    for (auto it = children->crbegin(); it != children->crend(); ++it) {
        doomed.append(*it);
    }
    delete children;
    while (!doomed.isEmpty()) {
        Item *child = doomed.back();
        doomed.removeLast();
        // Without a parent pointer the destructor skips the parent's list. This matters most for
        // deeper items: their parent has already been deleted when their turn comes, and the
        // pointer would lead to freed memory.
        child->d_ptr->mParent = nullptr;
        if (QList<Item *> *grandChildren = std::exchange(child->d_ptr->mChildItems, nullptr)) {
            for (auto it = grandChildren->crbegin(); it != grandChildren->crend(); ++it) {
                doomed.append(*it);
            }
            delete grandChildren;
        }
        delete child;
    }
}

// Refers to the item's own status, so a change made through the reference changes the item, even
// when the item is const.
Olvenda::MessageStatus &Item::status() const
{
    return d_ptr->mStatus;
}

void Item::setStatus(Olvenda::MessageStatus status)
{
    d_ptr->mStatus = status;
}

quint64 Item::size() const
{
    return d_ptr->mSize;
}

void Item::setSize(quint64 size)
{
    d_ptr->mSize = size;
}

qint64 Item::date() const
{
    return d_ptr->mDate;
}

// Leaves the max date as it was; recomputeMaxDate has to follow where the newest date of the
// subtree matters.
void Item::setDate(qint64 date)
{
    d_ptr->mDate = date;
}

qint64 Item::maxDate() const
{
    return d_ptr->mMaxDate;
}

void Item::setMaxDate(qint64 date)
{
    d_ptr->mMaxDate = date;
}

// Looks at the direct children only and trusts their stored max dates, so a changed branch is
// recomputed from the bottom up. With an own date of 100 and children at 250 and 180 the result is
// 250. False means that the value stayed the same, so the parent has nothing new to take from this
// item.
bool Item::recomputeMaxDate()
{
    qint64 newMax = d_ptr->mDate;
    if (d_ptr->mChildItems) {
        for (const Item *child : std::as_const(*d_ptr->mChildItems)) {
            newMax = qMax(newMax, child->d_ptr->mMaxDate);
        }
    }
    if (newMax == d_ptr->mMaxDate) {
        return false;
    }
    d_ptr->mMaxDate = newMax;
    return true;
}

const QString &Item::sender() const
{
    return d_ptr->mSender;
}

QString Item::displaySender() const
{
    return d_ptr->mSender;
}

void Item::setSender(const QString &sender)
{
    d_ptr->mSender = sender;
}

const QString &Item::receiver() const
{
    return d_ptr->mReceiver;
}

QString Item::displayReceiver() const
{
    return d_ptr->mReceiver;
}

void Item::setReceiver(const QString &receiver)
{
    d_ptr->mReceiver = receiver;
}

const QString &Item::senderOrReceiver() const
{
    return d_ptr->mUseReceiver ? d_ptr->mReceiver : d_ptr->mSender;
}

QString Item::displaySenderOrReceiver() const
{
    return senderOrReceiver();
}

bool Item::useReceiver() const
{
    return d_ptr->mUseReceiver;
}

const QString &Item::subject() const
{
    return d_ptr->mSubject;
}

void Item::setSubject(const QString &subject)
{
    d_ptr->mSubject = subject;
}

const QString &Item::folder() const
{
    // The method returns a reference, so an item without a folder needs an empty string that
    // outlives the call.
    static const QString none;
    return d_ptr->mFolder ? *d_ptr->mFolder : none;
}

void Item::setFolder(const QString &folder)
{
    // The comparison spares the lock and the lookup in the shared names when nothing changes. An
    // empty name given to an item that has a folder gets past it and resets the pointer to null.
    if (d_ptr->mFolder ? *d_ptr->mFolder != folder : !folder.isEmpty()) {
        d_ptr->mFolder = ItemPrivate::sharedFolderName(folder);
    }
}

qint64 Item::itemId() const
{
    return d_ptr->mItemId;
}

void Item::setItemId(qint64 id)
{
    d_ptr->mItemId = id;
}

qint64 Item::parentCollectionId() const
{
    return d_ptr->mParentCollectionId;
}

void Item::setParentCollectionId(qint64 id)
{
    d_ptr->mParentCollectionId = id;
}

Item::ExpandState Item::expandState() const
{
    return static_cast<ExpandState>(d_ptr->mInitialExpandStatus);
}

void Item::setExpandState(ExpandState state)
{
    d_ptr->mInitialExpandStatus = state;
}

void Item::initialSetup(
    qint64 date, quint64 size, const QString &sender, const QString &receiver, bool useReceiver)
{
    d_ptr->mDate = date;
    // The max date starts as the item's own date. Children attached before this call no longer
    // count in it until recomputeMaxDate runs.
    d_ptr->mMaxDate = date;
    d_ptr->mSize = size;
    d_ptr->mSender = sender;
    d_ptr->mReceiver = receiver;
    d_ptr->mUseReceiver = useReceiver;
}

void Item::setSubjectAndStatus(const QString &subject, Olvenda::MessageStatus status)
{
    d_ptr->mSubject = subject;
    d_ptr->mStatus = status;
}

// Read or Unread comes first, then each further state in the fixed order below. An unread message
// with an attachment that is also marked important gives "Unread, Has Attachment, Important"
// before translation.
QString Item::statusDescription() const
{
    const Olvenda::MessageStatus &s = d_ptr->mStatus;
    QStringList texts;
    texts << (s.isRead() ? zuvoi18nc("Status of an item", "Read")
                         : zuvoi18nc("Status of an item", "Unread"));
    if (s.hasAttachment()) {
        texts << zuvoi18nc("Status of an item", "Has Attachment");
    }
    if (s.isToAct()) {
        texts << zuvoi18nc("Status of an item", "Action Item");
    }
    if (s.isReplied()) {
        texts << zuvoi18nc("Status of an item", "Replied");
    }
    if (s.isForwarded()) {
        texts << zuvoi18nc("Status of an item", "Forwarded");
    }
    if (s.isSent()) {
        texts << zuvoi18nc("Status of an item", "Sent");
    }
    if (s.isImportant()) {
        texts << zuvoi18nc("Status of an item", "Important");
    }
    if (s.isSpam()) {
        texts << zuvoi18nc("Status of an item", "Spam");
    }
    if (s.isHam()) {
        texts << zuvoi18nc("Status of an item", "Ham");
    }
    if (s.isWatched()) {
        texts << zuvoi18nc("Status of an item", "Watched");
    }
    if (s.isIgnored()) {
        texts << zuvoi18nc("Status of an item", "Ignored");
    }
    if (s.isQueued()) {
        texts << zuvoi18nc("Status of an item", "Queued");
    }
    return texts.join(QStringLiteral(", "));
}

QString Item::formattedSize() const
{
    return ZuvoFormat().formatByteSize(double(d_ptr->mSize), 1);
}

QString Item::formattedDate() const
{
    return Internal::formatItemDate(d_ptr->mDate);
}

QString Item::formattedMaxDate() const
{
    return Internal::formatItemDate(d_ptr->mMaxDate);
}

// Counts everything below the item but not the item itself, whether viewable or not. A message
// with two replies, one of which has a reply of its own, adds 3 to the descendants. The list of
// pending items replaces recursion, so a deep thread does not use up the stack.
void Item::subtreeStats(SubtreeStats &stats) const
{
    std::vector<const Item *> pending { this };
    while (!pending.empty()) {
        const Item *item = pending.back();
        pending.pop_back();
        if (!item->d_ptr->mChildItems) {
            continue;
        }
        stats.descendants += int(item->d_ptr->mChildItems->count());
        for (const Item *child : std::as_const(*item->d_ptr->mChildItems)) {
            if (!child->status().isRead()) {
                ++stats.unreadDescendants;
            }
            // Replies without children are already counted above, so only those with children are
            // kept for a later round.
            if (child->hasChildren()) {
                pending.push_back(child);
            }
        }
    }
}

void Item::dump(const QString &prefix)
{
    qCDebug(ROSTREL_LOG).noquote()
        << QStringLiteral("%1 %2 VIEWABLE:%3")
               .arg(prefix, QString::number(quintptr(this), 16),
                   d_ptr->mIsViewable ? QStringLiteral("yes") : QStringLiteral("no"));
    if (d_ptr->mChildItems) {
        const QString childPrefix = prefix + QStringLiteral("  ");
        for (Item *child : std::as_const(*d_ptr->mChildItems)) {
            child->dump(childPrefix);
        }
    }
}

GroupHeaderItem::GroupHeaderItem(const QString &label)
    : Item(GroupHeader)
    , mLabel(label)
{ }

GroupHeaderItem::~GroupHeaderItem() = default;

const QString &GroupHeaderItem::label() const
{
    return mLabel;
}

// Stores the text only; no model is told that the row now reads differently.
void GroupHeaderItem::setLabel(const QString &label)
{
    mLabel = label;
}
