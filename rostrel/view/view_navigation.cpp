// Navigation and selection in the message list view: the searches for the message after or
// before a row, the one move that every select and focus function makes, expanding and
// collapsing threads and groups, and the selection handed to the owning widget.

#include "view.h"
#include "view_p.h"

#include "rostrel/model/aggregation.h"
#include "rostrel/model/item_p.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/rostrel_debug.h"
#include "widget.h"

#include <QVarLengthArray>

#include <vector>

using namespace Rostrel::Core;

// Gives null when nothing is current or a group header is. With selectIfNeeded this getter also
// changes the selection, which can run slotSelectionChanged before it returns, so code that only
// wants to look must pass false.
MessageItem *View::currentMessageItem(bool selectIfNeeded) const
{
    Item *it = itemOf(currentIndex());
    if (!it || it->type() != Item::Message) {
        return nullptr;
    }
    if (selectIfNeeded && !selectionModel()->isSelected(currentIndex())) {
        selectionModel()->select(currentIndex(),
            QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    }
    return static_cast<MessageItem *>(it);
}

void View::setCurrentMessageItem(MessageItem *it, bool center)
{
    if (!it) {
        selectionModel()->setCurrentIndex(
            QModelIndex(), QItemSelectionModel::Clear | QItemSelectionModel::Current);
        return;
    }
    qCDebug(ROSTREL_LOG) << "Setting current message to" << it->subject();
    const QModelIndex index = d->mModel->indexForItem(it, 0);
    selectionModel()->setCurrentIndex(index,
        QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    if (center) {
        scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
}

// Tells whether the row has a place in the open tree, not whether it is scrolled into view. The
// root and items outside the tree have no parent and count as not displayed.
bool View::isDisplayed(Item *it) const
{
    if (!it || !it->parent()) {
        return false;
    }
    const QModelIndex idx = d->mModel->indexForItem(it, 0);
    if (!idx.isValid() || isRowHidden(idx.row(), idx.parent())) {
        return false;
    }
    // One closed ancestor is enough to take the row off the screen, however many others are open.
    // The invisible root has no row of its own and ends the climb.
    for (Item *p = it->parent(); p && p->type() != Item::InvisibleRoot; p = p->parent()) {
        if (!isExpanded(d->mModel->indexForItem(p, 0))) {
            return false;
        }
    }
    return true;
}

// Follows the last child through each open level and so finds the lowest row drawn beneath the
// item. A closed or childless item returns itself, while the root always counts as open. The item
// must not be null.
Item *View::deepestExpandedDescendant(Item *it) const
{
    while (it->hasChildren()
        && (it->type() == Item::InvisibleRoot || isExpanded(d->mModel->indexForItem(it, 0)))) {
        it = it->childItem(it->childItemCount() - 1);
    }
    return it;
}

namespace
{
bool statusMatches(Item *it, MessageTypeFilter filter)
{
    return filter == AnyMessage || (filter == UnreadMessagesOnly && !it->status().isRead());
}
}

// Both searches ask this before they return a message. Hidden rows, and rows whose flags make them
// disabled or not selectable, are stepped over, so a move never stops on one of them.
bool ViewPrivate::canLandOn(Item *it) const
{
    const QModelIndex idx = mModel->indexForItem(it, 0);
    const Qt::ItemFlags f = mModel->flags(idx);
    return idx.isValid() && !q->isRowHidden(idx.row(), idx.parent()) && (f & Qt::ItemIsSelectable)
        && (f & Qt::ItemIsEnabled);
}

// Walks the tree downwards, each parent before its children. For AnyMessage it enters only
// expanded items; with another filter it enters closed threads as well, so an unread reply in a
// closed thread is found and moveToMessage then calls expandAncestorsOf for it.
MessageItem *View::messageItemAfter(
    Item *referenceItem, MessageTypeFilter messageTypeFilter, bool loop)
{
    if (!d->mModel->storageModel()) {
        return nullptr;
    }
    Item *root = d->mModel->rootItem();
    auto descends = [&](Item *it) {
        return it->hasChildren()
            && (messageTypeFilter != AnyMessage || isExpanded(d->mModel->indexForItem(it, 0)));
    };
    // One step of the walk: into the first child where that is allowed, otherwise to whatever the
    // parent names as the item below. Null means the end of the list.
    auto nextOf = [&](Item *it) -> Item * {
        if (descends(it)) {
            return it->firstChildItem();
        }
        return it->parent() ? it->parent()->itemBelowChild(it) : nullptr;
    };
    Item *below = nullptr;
    bool wrapped = false;
    if (referenceItem) {
        below = nextOf(referenceItem);
        if (!below) {
            if (!loop) {
                return nullptr;
            }
            below = root->firstChildItem();
            wrapped = true;
            // Wrapping has led straight back to the start, so there is no other row to try.
            if (below == referenceItem) {
                return nullptr;
            }
        }
    } else {
        below = root->firstChildItem();
    }
    // Meeting the reference item again completes the round, so it is never returned as its own
    // successor.
    while (below && below != referenceItem) {
        if (below->type() == Item::Message && statusMatches(below, messageTypeFilter)
            && d->canLandOn(below)) {
            return static_cast<MessageItem *>(below);
        }
        below = nextOf(below);
        if (!below) {
            // Only one wrap is allowed. The reference item may lie inside a closed thread that
            // this walk does not enter, and then the loop condition never sees it again; without
            // the flag a search that finds nothing would circle for ever.
            if (!loop || !referenceItem || wrapped) {
                return nullptr;
            }
            wrapped = true;
            below = root->firstChildItem();
        }
    }
    return nullptr;
}

MessageItem *View::messageItemBefore(
    Item *referenceItem, MessageTypeFilter messageTypeFilter, bool loop)
{
    if (!d->mModel->storageModel()) {
        return nullptr;
    }
    Item *root = d->mModel->rootItem();
    Item *above = nullptr;
    bool wrapped = false;
    if (referenceItem) {
        Item *parent = referenceItem->parent();
        if (!parent) {
            return nullptr;
        }
        Item *sibling = parent->itemAboveChild(referenceItem);
        if (sibling && sibling != parent && sibling != referenceItem && sibling->hasChildren()
            && (messageTypeFilter != AnyMessage
                || isExpanded(d->mModel->indexForItem(sibling, 0)))) {
            above = deepestExpandedDescendant(sibling);
        } else {
            above = sibling;
        }
        // Null or the root means that the reference item was the first row, which leaves only
        // wrapping to the end.
        if (!above || above == root) {
            if (!loop) {
                return nullptr;
            }
            above = root->deepestItem();
            wrapped = true;
            if (above == referenceItem) {
                return nullptr;
            }
        }
    } else {
        above = root->deepestItem();
        // Getting the root back as its own deepest item means the list has no rows.
        if (!above->parent() || above == root) {
            return nullptr;
        }
    }
    while (above && above != referenceItem) {
        if (!above->parent()) {
            return nullptr;
        }
        if (above->type() == Item::Message) {
            // Closed threads are dealt with candidate by candidate here: for AnyMessage a message
            // beneath a closed ancestor is passed over, while an unread one is accepted wherever
            // it lies.
            const bool match = (messageTypeFilter == AnyMessage && isDisplayed(above))
                || (messageTypeFilter == UnreadMessagesOnly && !above->status().isRead());
            if (match && d->canLandOn(above)) {
                return static_cast<MessageItem *>(above);
            }
        }
        above = above->itemAbove();
        if (!above || above == root) {
            // Stops like messageItemAfter: a single wrap, and none at all without a reference
            // item.
            if (!loop || !referenceItem || wrapped) {
                return nullptr;
            }
            wrapped = true;
            above = root->deepestItem();
        }
    }
    return nullptr;
}

// Clears the way to an item: its own row and each ancestor's row are unhidden, and the ancestors
// are opened as far as the depth limit allows. An item nested deeper than that may still sit in a
// closed branch afterwards.
void View::expandAncestorsOf(Item *it)
{
    if (!it || !it->parent()) {
        return;
    }
    const QModelIndex idx = d->mModel->indexForItem(it, 0);
    if (idx.isValid() && isRowHidden(idx.row(), idx.parent())) {
        setRowHidden(idx.row(), idx.parent(), false);
    }
    QVarLengthArray<Item *, 16> ancestors;
    for (Item *p = it->parent(); p && p->type() != Item::InvisibleRoot; p = p->parent()) {
        ancestors.append(p);
    }
    // The topmost last: the one at `i` lies size - i levels below the root, and only those above
    // the depth the list opens by itself are opened.
    for (qsizetype i = 0; i < ancestors.size(); ++i) {
        const QModelIndex pidx = d->mModel->indexForItem(ancestors.at(i), 0);
        if (isRowHidden(pidx.row(), pidx.parent())) {
            setRowHidden(pidx.row(), pidx.parent(), false);
        }
        // With five ancestors the direct parent, at i = 0, lies on level 5 and the topmost, at i =
        // 4, on level 1. A limit of 4 would open levels 1 to 3 and leave 4 and 5 as they are.
        if (ancestors.size() - i < MaxOpenedDepth && !isExpanded(pidx)) {
            expand(pidx);
        }
    }
}

// Compares positions on screen instead of row numbers, because rows are counted from 0 again
// beneath each parent and a selection may span several threads. The new row has to be laid out
// already, so moveToMessage opens its ancestors first.
void ViewPrivate::growOrShrinkExistingSelection(const QModelIndex &newSelectedIndex, bool movingUp)
{
    const int y = q->visualRect(newSelectedIndex).top();
    const QItemSelection sel = q->selectionModel()->selection();
    QModelIndex top;
    QModelIndex bottom;
    // Finds the highest and lowest selected rows over all ranges. If one end of a range has no
    // valid index, the other end stands in for both.
    for (const QItemSelectionRange &range : sel) {
        QModelIndex t = q->model()->index(range.top(), 0, range.parent());
        QModelIndex b = q->model()->index(range.bottom(), 0, range.parent());
        if (!t.isValid()) {
            t = b;
        }
        if (!b.isValid()) {
            b = t;
        }
        if (!t.isValid()) {
            continue;
        }
        if (!top.isValid() || q->visualRect(t).top() < q->visualRect(top).top()) {
            top = t;
        }
        if (!bottom.isValid() || q->visualRect(b).top() > q->visualRect(bottom).top()) {
            bottom = b;
        }
    }
    const auto selectRows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // There is no selection to measure against, so the new row simply starts one.
    if (sel.isEmpty() || !top.isValid() || !bottom.isValid()) {
        q->selectionModel()->select(newSelectedIndex, selectRows);
        return;
    }
    // With rows selected at heights 20, 40 and 60, moving up to 0 passes the top edge and adds
    // that row. Moving up from 60 to 40 stays inside and falls through to the loop below, which
    // deselects the row at 60.
    if (movingUp) {
        if (y < q->visualRect(top).top()) {
            q->selectionModel()->select(newSelectedIndex, selectRows);
            return;
        }
    } else if (y > q->visualRect(bottom).top()) {
        q->selectionModel()->select(newSelectedIndex, selectRows);
        return;
    }
    // The returned list is a copy, so deselecting rows inside the loop does not disturb the
    // iteration.
    const QModelIndexList selected = q->selectionModel()->selectedRows(0);
    for (const QModelIndex &idx : selected) {
        const int top2 = q->visualRect(idx).top();
        if (movingUp ? top2 > y : top2 < y) {
            q->selectionModel()->select(
                idx, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
}

// Unlike currentMessageItem it never touches the selection. On a group header it gives null, so a
// move from there starts at the first row going down or at the last going up.
MessageItem *ViewPrivate::currentNavigationItem() const
{
    Item *it = itemOf(q->currentIndex());
    return it && it->type() == Item::Message ? static_cast<MessageItem *>(it) : nullptr;
}

// Searches, opens the way to the target, makes it current, adjusts the selection and finally
// scrolls. Without a target it returns false before anything has changed.
bool ViewPrivate::moveToMessage(MoveDirection direction, MessageItem *from,
    MessageTypeFilter filter, MoveSelection selection, bool center, bool loop)
{
    const bool up = direction == MoveDirection::Up;
    MessageItem *target
        = up ? q->messageItemBefore(from, filter, loop) : q->messageItemAfter(from, filter, loop);
    if (!target) {
        return false;
    }
    // Safe for every target: the searches skip hidden rows, so for a top-level message this
    // changes nothing.
    q->expandAncestorsOf(target);
    const QModelIndex idx = mModel->indexForItem(target, 0);
    switch (selection) {
    // NoUpdate moves the current row and leaves the selected rows alone, so the two may differ
    // until selectFocusedMessageItem is called.
    case MoveSelection::FocusOnly:
        q->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        break;
    // The current row moves first, because select runs slotSelectionChanged, which reads
    // currentIndex. In the opposite order it would judge and report the old row.
    case MoveSelection::Expand:
        q->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        q->selectionModel()->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        break;
    case MoveSelection::GrowOrShrink:
        q->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        growOrShrinkExistingSelection(idx, up);
        break;
    case MoveSelection::Clear:
        // The view's own function lets QAbstractItemView choose the selection command that fits
        // its selection mode, whereas the other cases name theirs.
        q->setCurrentIndex(idx);
        break;
    }
    if (center) {
        q->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    return true;
}

namespace
{
ViewPrivate::MoveSelection moveSelectionFor(ExistingSelectionBehaviour behaviour)
{
    switch (behaviour) {
    case ExpandExistingSelection:
        return ViewPrivate::MoveSelection::Expand;
    case GrowOrShrinkExistingSelection:
        return ViewPrivate::MoveSelection::GrowOrShrink;
    default:
        return ViewPrivate::MoveSelection::Clear;
    }
}
}

bool View::selectNextMessageItem(MessageTypeFilter messageTypeFilter,
    ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    return d->moveToMessage(ViewPrivate::MoveDirection::Down, d->currentNavigationItem(),
        messageTypeFilter, moveSelectionFor(existingSelectionBehaviour), centerItem, loop);
}

bool View::selectPreviousMessageItem(MessageTypeFilter messageTypeFilter,
    ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    return d->moveToMessage(ViewPrivate::MoveDirection::Up, d->currentNavigationItem(),
        messageTypeFilter, moveSelectionFor(existingSelectionBehaviour), centerItem, loop);
}

bool View::focusNextMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    return d->moveToMessage(ViewPrivate::MoveDirection::Down, d->currentNavigationItem(),
        messageTypeFilter, ViewPrivate::MoveSelection::FocusOnly, centerItem, loop);
}

bool View::focusPreviousMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    return d->moveToMessage(ViewPrivate::MoveDirection::Up, d->currentNavigationItem(),
        messageTypeFilter, ViewPrivate::MoveSelection::FocusOnly, centerItem, loop);
}

// Starting from null ignores the current row, so the first match in the whole list is taken even
// if the current message would match too.
bool View::selectFirstMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem)
{
    return d->moveToMessage(ViewPrivate::MoveDirection::Down, nullptr, messageTypeFilter,
        ViewPrivate::MoveSelection::Clear, centerItem, false);
}

bool View::selectLastMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem)
{
    return d->moveToMessage(ViewPrivate::MoveDirection::Up, nullptr, messageTypeFilter,
        ViewPrivate::MoveSelection::Clear, centerItem, false);
}

// Completes a move made by focusNextMessageItem or focusPreviousMessageItem by adding the current
// row to the selection. If it is selected already nothing happens, not even the centring.
void View::selectFocusedMessageItem(bool centerItem)
{
    const QModelIndex idx = currentIndex();
    if (!idx.isValid() || selectionModel()->isSelected(idx)) {
        return;
    }
    selectionModel()->select(idx,
        QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);
    if (centerItem) {
        scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
}

void View::setChildrenExpanded(const Item *parent, bool expand)
{
    // Walked without a call for each level, and opened only down to the depth the list opens by
    // itself: a thread may be nested thousands deep.
    int parentDepth = 0;
    // The root has depth 0 and its children depth 1. Counting from the root makes the limit mean
    // the same level whichever item the walk starts from.
    for (const Item *up = parent; up && up->parent(); up = up->parent()) {
        ++parentDepth;
    }
    // One open level of the walk: an item, its depth below the root and the position of the child
    // to visit next.
    struct Step
    {
        const Item *item;
        int depth;
        qsizetype next;
    };
    std::vector<Step> path { { parent, parentDepth, 0 } };
    while (!path.empty()) {
        Step &step = path.back();
        const QList<Item *> *children = step.item->childItems();
        if (children && step.next < children->size()) {
            // The position is advanced before anything is pushed. A push_back may move the
            // vector's storage and leave the reference to the step dangling, which is why both
            // branches go straight on to the next round.
            Item *child = children->at(step.next++);
            const int depth = step.depth + 1;
            if (!expand) {
                // Closed after the rows below it, deepest first.
                path.push_back({ child, depth, 0 });
            } else if (child->hasChildren() && depth < MaxOpenedDepth) {
                // A message without replies has nothing to open. Marked expanded, it would be
                // one more persistent index of the view, and every change of the list walks them
                // all: half of a large threaded folder is such messages.
                setExpanded(d->mModel->indexForItem(child, 0), true);
                path.push_back({ child, depth, 0 });
            }
            continue;
        }
        // The item is copied out because pop_back destroys the step it is read from.
        auto *done = const_cast<Item *>(step.item);
        path.pop_back();
        // An empty path means that the item just finished is the parent the caller passed in, and
        // that one keeps its state.
        if (!expand && !path.empty()) {
            setExpanded(d->mModel->indexForItem(done, 0), false);
        }
    }
}

// Opens the whole thread only when the index is its top message. For a reply the rows are left
// alone, but the owner is told of the expansion in either case.
void ViewPrivate::expandFullThread(const QModelIndex &index)
{
    Item *item = itemOf(index);
    if (!item || item->type() != Item::Message) {
        return;
    }
    if (!item->parent() || item->parent()->type() != Item::Message) {
        q->setChildrenExpanded(item, true);
    }
    mWidget->viewMessageExpanded(static_cast<MessageItem *>(item));
}

void View::setCurrentThreadExpanded(bool expand)
{
    Item *it = itemOf(currentIndex());
    if (!it) {
        return;
    }
    // A group header is opened or closed by itself; the threads beneath it keep their state.
    if (it->type() == Item::GroupHeader) {
        setExpanded(currentIndex(), expand);
        return;
    }
    if (it->type() != Item::Message) {
        return;
    }
    // Climbs to the top message, so the call acts on the whole thread from any reply. A group
    // header or the root above it ends the climb.
    while (it->parent() && it->parent()->type() == Item::Message) {
        it = it->parent();
    }
    const QModelIndex idx = d->mModel->indexForItem(it, 0);
    if (expand) {
        setExpanded(idx, true);
        setChildrenExpanded(it, true);
    } else {
        // The replies are closed as well, so opening the thread again shows just its first level.
        // The top message needs its own call, since setChildrenExpanded leaves it out.
        setChildrenExpanded(it, false);
        setExpanded(idx, false);
    }
}

void View::setAllThreadsExpanded(bool expand)
{
    // While a layout is pending, QTreeView only records which rows are open or closed and lays
    // them out once afterwards, instead of doing so for each row.
    scheduleDelayedItemsLayout();
    Item *root = d->mModel->rootItem();
    // Without grouping the threads hang directly below the root. With grouping they hang below the
    // group headers, which are passed as parents and so keep their own state.
    if (!d->mAggregation || d->mAggregation->grouping() == Aggregation::NoGrouping) {
        setChildrenExpanded(root, expand);
        return;
    }
    if (const QList<Item *> *children = root->childItems()) {
        for (Item *group : *children) {
            setChildrenExpanded(group, expand);
        }
    }
}

void View::setAllGroupsExpanded(bool expand)
{
    // Without groups the children of the root are the threads themselves, and going on would open
    // or close those instead.
    if (!d->mAggregation || d->mAggregation->grouping() == Aggregation::NoGrouping) {
        return;
    }
    const QList<Item *> *children = d->mModel->rootItem()->childItems();
    if (!children || children->isEmpty()) {
        return;
    }
    scheduleDelayedItemsLayout();
    for (Item *group : *children) {
        const QModelIndex idx = d->mModel->indexForItem(group, 0);
        if (isExpanded(idx) != expand) {
            setExpanded(idx, expand);
        }
    }
}

bool View::selectionEmpty() const
{
    return selectionModel()->selectedRows().isEmpty();
}

// Goes through the selected rows and skips group headers and messages that are not valid. The
// result is empty if nothing else is selected.
QList<MessageItem *> View::selectionAsMessageItemList(bool includeCollapsedChildren) const
{
    QList<MessageItem *> selectedMessages;
    const QModelIndexList lSelected = selectionModel()->selectedRows();
    for (const QModelIndex &idx : lSelected) {
        Item *it = itemOf(idx);
        if (!it || it->type() != Item::Message) {
            continue;
        }
        auto *mi = static_cast<MessageItem *>(it);
        if (!mi->isValid()) {
            continue;
        }
        // A closed message stands for the replies it hides. Once it is open the replies can be
        // selected on their own, so only the message itself is added.
        if (includeCollapsedChildren && mi->hasChildren() && !isExpanded(idx)) {
            mi->collectSubtree(selectedMessages);
        } else {
            selectedMessages.append(mi);
        }
    }
    return selectedMessages;
}

// Climbs to the topmost message first, so any message of a thread yields the same list. It also
// selects the current row if that was not selected yet.
QList<MessageItem *> View::currentThreadAsMessageItemList() const
{
    QList<MessageItem *> list;
    MessageItem *mi = currentMessageItem(true);
    if (!mi) {
        return list;
    }
    mi->topmostMessage()->collectSubtree(list);
    return list;
}

// Before marking, it checks whether everything selected is about to go, and if so moves the
// selection to a message that stays. Unmarking only clears the flag and repaints.
void View::markMessageItemsAsAboutToBeRemoved(const QList<MessageItem *> &items, bool bMark)
{
    if (!bMark) {
        for (MessageItem *mi : items) {
            if (mi->isValid()) {
                mi->setAboutToBeRemoved(false);
            }
        }
        viewport()->update();
        return;
    }
    const QModelIndexList selected = selectionModel()->selectedRows();
    // A list shorter than the selection cannot cover it, so the row by row comparison is left out.
    // Group headers in the selection do not count against the match.
    if (items.count() >= selected.count() && !items.isEmpty()) {
        bool allSelectedInList = true;
        for (const QModelIndex &idx : selected) {
            Item *it = itemOf(idx);
            if (it && it->type() == Item::Message
                && !items.contains(static_cast<MessageItem *>(it))) {
                allSelectedInList = false;
                break;
            }
        }
        if (allSelectedInList) {
            // Looks below the last item first and above the first item only if nothing is left
            // there. In a flat list of ten, removing rows 4 to 6 selects row 7, and removing rows
            // 8 to 10 also ends on row 7, this time from below. Looping is off, so each search
            // ends in null at the edge of the list.
            MessageItem *candidate = items.last();
            do {
                candidate = messageItemAfter(candidate, AnyMessage, false);
            } while (candidate && items.contains(candidate));
            if (!candidate) {
                candidate = items.first();
                do {
                    candidate = messageItemBefore(candidate, AnyMessage, false);
                } while (candidate && items.contains(candidate));
            }
            if (candidate) {
                const QModelIndex idx = d->mModel->indexForItem(candidate, 0);
                selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
                selectionModel()->select(
                    idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
        }
    }
    // Comes after the new selection is in place. If the items were deselected first and the
    // selection ran empty, slotSelectionChanged would select the current row again, which may be
    // one of those leaving.
    for (MessageItem *mi : items) {
        mi->setAboutToBeRemoved(true);
        const QModelIndex idx = d->mModel->indexForItem(mi, 0);
        if (idx.isValid() && selectionModel()->isSelected(idx)) {
            selectionModel()->select(
                idx, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
    viewport()->update();
}

MessageItemSetReference View::createPersistentSet(const QList<MessageItem *> &items)
{
    return d->mModel->createPersistentSet(items);
}

QList<MessageItem *> View::persistentSetCurrentMessageItemList(MessageItemSetReference ref)
{
    return d->mModel->persistentSetCurrentMessageItemList(ref);
}

void View::deletePersistentSet(MessageItemSetReference ref)
{
    d->mModel->deletePersistentSet(ref);
}

// Stops both the reports to the owner and the painting. Changes made in the meantime are not
// reported on resuming, which only connects the slot again.
void View::suspendSelectionUpdates(bool suspend)
{
    if (suspend) {
        disconnect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &View::slotSelectionChanged);
        viewport()->setUpdatesEnabled(false);
    } else {
        // UniqueConnection keeps a second resume from connecting the slot twice, which would
        // report each change twice.
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &View::slotSelectionChanged, Qt::UniqueConnection);
        viewport()->setUpdatesEnabled(true);
    }
}

void View::collapseIndex(const QModelIndex &index)
{
    if (index.isValid()) {
        collapse(index);
    }
}

void View::expandIndex(const QModelIndex &index)
{
    if (index.isValid()) {
        expand(index);
    }
}

void View::setRowHidden(int row, const QModelIndex &parent, bool hide)
{
    const QModelIndex rowModelIndex = d->mModel->index(row, 0, parent);
    Item *rowItem = itemOf(rowModelIndex);
    if (rowItem && isRowHidden(row, parent) != hide) {
        // Asked with false, because the default would select the row at the very moment its
        // visibility changes.
        if (currentMessageItem(false) == rowItem) {
            selectionModel()->clear();
            selectionModel()->clearCurrentIndex();
        }
    }
    QTreeView::setRowHidden(row, parent, hide);
}

// Turns changes of the selection into calls to the owner. viewMessageSelected follows the current
// row and is sent only when the message differs from the last one reported, while
// viewSelectionChanged follows the set of selected rows.
void View::slotSelectionChanged(const QItemSelection &, const QItemSelection &)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        d->mLastCurrentItem = nullptr;
        d->mWidget->viewMessageSelected(nullptr);
        d->mWidget->viewSelectionChanged();
        return;
    }
    // If nothing at all is selected, the current row is selected here; that emits the signal
    // again, and the nested call does the reporting. If other rows are selected, as after a
    // Ctrl+click that deselects the current one, the selection is left as it is.
    if (!selectionModel()->isSelected(current)) {
        if (selectionModel()->selectedRows().isEmpty()) {
            selectionModel()->select(
                current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return;
    }
    Item *it = itemOf(current);
    if (!it) {
        return;
    }
    if (it->type() == Item::Message) {
        // Extending the selection around the same current message does not report that message
        // again.
        if (d->mLastCurrentItem != it) {
            qCDebug(ROSTREL_LOG) << "View message selected [" << it->subject() << "]";
            d->mLastCurrentItem = it;
            d->mWidget->viewMessageSelected(static_cast<MessageItem *>(it));
        }
    } else if (it->type() == Item::GroupHeader && d->mLastCurrentItem) {
        // Moving from a message to a group header reports null once; going on to further headers
        // does not repeat it.
        d->mLastCurrentItem = nullptr;
        d->mWidget->viewMessageSelected(nullptr);
    }
    d->mWidget->viewSelectionChanged();
}

void View::slotCollapseAllGroups()
{
    setAllGroupsExpanded(false);
}

void View::slotExpandAllGroups()
{
    setAllGroupsExpanded(true);
}

void View::slotExpandCurrentItem()
{
    setCurrentThreadExpanded(true);
}

// On a reply this closes the whole thread and not just the branch below it; on a group header it
// closes that group.
void View::slotCollapseCurrentItem()
{
    setCurrentThreadExpanded(false);
}

void View::slotExpandAllThreads()
{
    setAllThreadsExpanded(true);
}

// Group headers are not closed with the threads, so with grouping on, the top messages stay listed
// in those groups that are open.
void View::slotCollapseAllThreads()
{
    setAllThreadsExpanded(false);
}
