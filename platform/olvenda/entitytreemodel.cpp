/*
 * Builds a tree of nodes, one per folder or item, and serves it through the Qt item model
 * interface. The constructor connects the monitor's signals and starts a folder fetch; its result
 * creates the folder nodes and then starts one item fetch per folder, whose pages are appended as
 * they arrive. Both sources end in the same add, change, move and remove helpers, which find nodes
 * by id in two hashes and wrap structural changes in the matching begin and end calls. Indexes
 * carry a node pointer, and removals leave row numbers stale until one is asked for.
 */
#include "entitytreemodel.h"

#include "olvenda/collectionfetchjob.h"
#include "olvenda/collectionfetchscope.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemfetchjob_p.h"
#include "olvenda/itemfetchscope.h"
#include "olvenda/messageflags.h"
#include "olvenda/monitor.h"

#include "zuvomime/message.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <vector>

using namespace Olvenda;

namespace
{
struct Node;

// The children of a node, in a buffer with a gap where the last removal was: a burst of removals
// from a large folder (a thousand messages deleted, in row order) moves only the rows between
// two removals each time, instead of every row after each one.
class ChildList
{
public:
    size_t size() const { return mSlots.size() - mGap; }
    bool empty() const { return size() == 0; }
    // Positions count live entries only; those at or after the gap are shifted past it. With a gap
    // of 2 at position 1, entry 0 is slot 0 and entry 1 is slot 3.
    std::unique_ptr<Node> &operator[](size_t i) { return mSlots[i < mGapAt ? i : i + mGap]; }
    const std::unique_ptr<Node> &operator[](size_t i) const
    {
        return mSlots[i < mGapAt ? i : i + mGap];
    }
    // Grows by at least half again: messages that arrive one at a time each asked for one more
    // row, and a buffer of exactly that size was copied whole for every message.
    void reserve(size_t n)
    {
        close();
        if (n > mSlots.capacity()) {
            mSlots.reserve(std::max(n, mSlots.capacity() + mSlots.capacity() / 2));
        }
    }
    void push_back(std::unique_ptr<Node> node)
    {
        close();
        mSlots.push_back(std::move(node));
    }
    void insert(size_t at, std::unique_ptr<Node> node)
    {
        close();
        mSlots.insert(mSlots.begin() + qsizetype(at), std::move(node));
    }
    // Removes the entry at the position and hands it over.
    std::unique_ptr<Node> take(size_t at)
    {
        // With five entries, take(1) opens the gap at slot 1. A second take(1) finds the gap
        // already in place, moves nothing and takes slot 2, so the gap is then two slots wide.
        moveGapTo(at);
        std::unique_ptr<Node> taken = std::move(mSlots[mGapAt + mGap]);
        ++mGap;
        return taken;
    }

private:
    // Shifts only the entries between the old and the new gap position, so the cost is the
    // distance between two removals. The gap keeps its width.
    void moveGapTo(size_t at)
    {
        // Without a gap nothing has to move, and the position may take any value, because an
        // offset of zero makes every lookup direct.
        if (mGap == 0) {
            mGapAt = at;
            return;
        }
        if (at < mGapAt) {
            // The ranges can overlap. Entries moving towards the end are copied from the back so
            // that none is overwritten before it has moved; the other branch moves them forwards
            // for the same reason.
            std::move_backward(mSlots.begin() + qsizetype(at), mSlots.begin() + qsizetype(mGapAt),
                mSlots.begin() + qsizetype(mGapAt + mGap));
        } else {
            std::move(mSlots.begin() + qsizetype(mGapAt + mGap),
                mSlots.begin() + qsizetype(at + mGap), mSlots.begin() + qsizetype(mGapAt));
        }
        mGapAt = at;
    }
    // Closes the gap before the buffer grows.
    void close()
    {
        if (mGap == 0) {
            return;
        }
        // With the gap at the end, the resize cuts off only emptied slots and the live entries
        // become contiguous. Insertion and appending rely on this, since they use positions as
        // plain vector offsets.
        moveGapTo(size());
        mSlots.resize(size());
        mGap = 0;
    }

    // Owns the child nodes. Slots inside the gap hold null pointers until they are overwritten or
    // cut off.
    std::vector<std::unique_ptr<Node>> mSlots;
    size_t mGapAt = 0;
    size_t mGap = 0;
};

struct Node
{
    // What only a folder has. Most nodes are items (a folder holds thousands of messages), and
    // an item's node stays small without it.
    struct Folder
    {
        ChildList children;
        // The rows of the children from here on are stale: a burst of removals from a large
        // folder renumbers them once, when a row is next asked for, not once per removal.
        size_t staleFrom = SIZE_MAX;
        Collection collection;
    };

    // The constructor used decides which union member exists for the node's whole life, and
    // isCollection records it. Reading the other member is undefined, so check isCollection before
    // touching folder or item.
    explicit Node(std::unique_ptr<Folder> folder)
        : isCollection(true)
        , folder(std::move(folder))
    { }
    explicit Node(const Item &item)
        : isCollection(false)
        , item(item)
    { }
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    // The compiler does not destroy union members by itself, so the one that was constructed is
    // destroyed by hand.
    ~Node()
    {
        if (isCollection) {
            folder.~unique_ptr<Folder>();
        } else {
            item.~Item();
        }
    }

    size_t childCount() const { return isCollection ? folder->children.size() : 0; }
    qint64 id() const { return isCollection ? folder->collection.id() : item.id(); }

    // May be out of date after a removal; read it through rowOf().
    int row = 0;
    const bool isCollection;
    Node *parent = nullptr;
    // A folder's node holds the folder, an item's node the item: one word in each of the many
    // thousand nodes of a folder's messages, not a pointer and an item.
    union {
        std::unique_ptr<Folder> folder;
        Item item;
    };
};

using MessagePtr = std::shared_ptr<ZuvoMime::Message>;
}

// Holds the tree and the id lookups. Nodes are owned by their parent's child list, while the
// hashes and the model indexes hold bare pointers, so a node must leave the hashes before it is
// destroyed.
class Olvenda::EntityTreeModelPrivate
{
public:
    explicit EntityTreeModelPrivate(EntityTreeModel *q)
        : q(q)
    {
        root.folder->collection = Collection::root();
        // Registered under id 0, so a folder whose parent id is 0 finds the invisible root as its
        // parent.
        collections.insert(0, &root);
    }

    QModelIndex indexOf(const Node *node) const
    {
        // The root has no row of its own; Qt stands for it with the invalid index, and nodeOf()
        // turns that back into the root.
        if (!node || node == &root) {
            return QModelIndex();
        }
        return q->createIndex(rowOf(node), 0, const_cast<Node *>(node));
    }
    Node *nodeOf(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<Node *>(index.internalPointer())
                               : const_cast<Node *>(&root);
    }
    // After an insertion: every row from there on is set at once (folders are inserted rarely,
    // items go at the end).
    static void renumber(Node *parent, size_t from)
    {
        // Starts at the stale mark when that lies lower, because clearing the mark afterwards
        // declares every row correct.
        for (size_t i = std::min(from, parent->folder->staleFrom);
             i < parent->folder->children.size(); ++i) {
            parent->folder->children[i]->row = int(i);
        }
        parent->folder->staleFrom = SIZE_MAX;
    }
    // After a removal the rows after it are only marked stale. A stale row is never below the
    // true one (removals only move rows down), so a row under the mark is right.
    static void markStale(Node *parent, size_t from)
    {
        parent->folder->staleFrom = std::min(parent->folder->staleFrom, from);
    }
    // Renumbers the stale rows up to the node only: removals in row order (how a selection is
    // deleted) renumber each row once in all.
    static int rowOf(const Node *node)
    {
        Node *parent = node->parent;
        // The root has no parent and keeps row 0.
        if (!parent || size_t(node->row) < parent->folder->staleFrom) {
            return node->row;
        }
        // Take five children and remove row 1: the mark is 1 and the others still say 0, 2, 3, 4.
        // Asking for the one that says 2 sets it to 1 and moves the mark to 2, leaving the last
        // two for later.
        size_t i = parent->folder->staleFrom;
        for (; i < parent->folder->children.size(); ++i) {
            parent->folder->children[i]->row = int(i);
            if (parent->folder->children[i].get() == node) {
                break;
            }
        }
        parent->folder->staleFrom = i + 1 < parent->folder->children.size() ? i + 1 : SIZE_MAX;
        return node->row;
    }
    // Takes the node and everything below it out of the hashes without freeing anything. It walks
    // the children, so it has to run while the subtree is still intact.
    void forget(Node *node)
    {
        for (size_t i = 0; i < node->childCount(); ++i) {
            forget(node->folder->children[i].get());
        }
        if (node->isCollection) {
            collections.remove(node->id());
        } else {
            items.remove(node->id());
        }
    }
    // Folders go before the items of their parent.
    size_t insertionRow(Node *parent, bool isCollection) const
    {
        if (!isCollection) {
            return parent->folder->children.size();
        }
        size_t row = 0;
        while (
            row < parent->folder->children.size() && parent->folder->children[row]->isCollection) {
            ++row;
        }
        return row;
    }
    void insert(Node *parent, std::unique_ptr<Node> node)
    {
        const size_t row = insertionRow(parent, node->isCollection);
        // Qt requires the announcement before the list changes, and the parent's index and the row
        // must describe the tree as it is at that moment.
        q->beginInsertRows(indexOf(parent), int(row), int(row));
        node->parent = parent;
        // Kept because the pointer in node is empty once the list has taken it over.
        Node *raw = node.get();
        parent->folder->children.insert(row, std::move(node));
        renumber(parent, row);
        (raw->isCollection ? collections : items).insert(raw->id(), raw);
        q->endInsertRows();
    }
    // Destroys the node and its whole subtree, so callers must read what they need from it
    // beforehand. The root has no parent and must not be passed.
    void remove(Node *node)
    {
        Node *parent = node->parent;
        const int row = rowOf(node);
        q->beginRemoveRows(indexOf(parent), row, row);
        forget(node);
        // The returned owner is dropped at once, which frees the subtree here, after forget() has
        // cleared the hashes.
        parent->folder->children.take(size_t(row));
        markStale(parent, size_t(row));
        q->endRemoveRows();
    }
    void changed(Node *node)
    {
        const QModelIndex index = indexOf(node);
        Q_EMIT q->dataChanged(index, index);
    }

    void addCollection(const Collection &collection)
    {
        // A folder that is already known is updated in its row, so a folder reported by both the
        // fetch and the monitor appears once.
        if (Node *existing = collections.value(collection.id())) {
            existing->folder->collection = collection;
            changed(existing);
            return;
        }
        Node *parent = collections.value(collection.parentCollection().id());
        // A folder with an unknown parent is left out, so parents have to be added before their
        // sub-folders.
        if (!parent) {
            return;
        }
        auto node = std::make_unique<Node>(std::make_unique<Node::Folder>());
        node->folder->collection = collection;
        insert(parent, std::move(node));
    }
    void addItem(const Item &item, const Collection &collection)
    {
        addItems(Item::List { item }, collection.id());
    }
    // New items go at the end of their folder, a page of a folder's fetch as one insertion;
    // items already shown are changed where they are.
    void addItems(const Item::List &batch, Collection::Id folderId)
    {
        if (!withItems) {
            return;
        }
        std::vector<std::unique_ptr<Node>> fresh;
        fresh.reserve(size_t(batch.size()));
        for (const Item &item : batch) {
            // The fetch and the monitor can report the same item. The lookup turns the second
            // report into a change, and the row stays in the folder where it already is.
            if (Node *existing = items.value(item.id())) {
                existing->item = item;
                changed(existing);
                continue;
            }
            fresh.push_back(std::make_unique<Node>(item));
        }
        Node *parent = collections.value(folderId);
        // An empty insertion must not be announced, as its last row would lie before its first.
        // Items are shown only below a real folder, not directly under the root.
        if (fresh.empty() || !parent || parent == &root) {
            return;
        }
        const size_t first = parent->folder->children.size();
        // The last row is inclusive: 50 new items in a folder of 100 children are announced as
        // rows 100 to 149.
        q->beginInsertRows(indexOf(parent), int(first), int(first + fresh.size() - 1));
        parent->folder->children.reserve(first + fresh.size());
        for (auto &node : fresh) {
            node->parent = parent;
            // Set before the append, when the size is still the new entry's position. No other row
            // shifts, so nothing needs renumbering.
            node->row = int(parent->folder->children.size());
            items.insert(node->id(), node.get());
            parent->folder->children.push_back(std::move(node));
        }
        q->endInsertRows();
    }
    void moveItem(const Item &item, const Collection &to)
    {
        Node *node = items.value(item.id());
        Node *target = collections.value(to.id());
        // An item not shown so far is treated as a new arrival in the target folder.
        if (!node) {
            addItem(item, to);
            return;
        }
        // A move to a folder that is not shown looks to the views like a removal.
        if (!target || target == &root) {
            remove(node);
            return;
        }
        Node *source = node->parent;
        // Qt does not allow moving a row to its own place or the one just after it, and there is
        // nothing to move here, so only the data is updated.
        if (source == target) {
            node->item = item;
            changed(node);
            return;
        }
        const int from = rowOf(node);
        const int destination = int(target->folder->children.size());
        // The destination is the row before which the item lands, so the target's current child
        // count means its end. Views keep their selection and persistent indexes across a move,
        // which a removal and insertion would lose.
        q->beginMoveRows(indexOf(source), from, from, indexOf(target), destination);
        // The node itself changes owner, so its entry in the items hash stays valid.
        std::unique_ptr<Node> owned = source->folder->children.take(size_t(from));
        markStale(source, size_t(from));
        owned->parent = target;
        owned->item = item;
        target->folder->children.push_back(std::move(owned));
        renumber(target, size_t(destination));
        q->endMoveRows();
    }
    // The unread count is computed from the child items on request, so a change among them has to
    // be announced for the folder's row too.
    void refreshUnread(Collection::Id id)
    {
        if (Node *folder = collections.value(id); folder && folder != &root) {
            changed(folder);
        }
    }

    void fetchTree();
    void fetchItems(const Collection::List &folders);

    EntityTreeModel *const q;
    QPointer<Monitor> monitor;
    Node root { std::make_unique<Node::Folder>() };
    QHash<qint64, Node *> collections;
    QHash<qint64, Node *> items;
    int pendingFolders = 0;
    // The folders whose items are still being read from the store.
    QSet<qint64> fetchingFolders;
    bool treeFetched = false;
    bool populated = false;
    bool withItems = true;
};

void EntityTreeModelPrivate::fetchTree()
{
    auto *job = new CollectionFetchJob(Collection::root(), CollectionFetchJob::Recursive, q);
    job->fetchScope().setIncludeStatistics(true);
    if (monitor) {
        job->fetchScope().setContentMimeTypes(monitor->collectionFetchScope().contentMimeTypes());
    }
    // The model is the context object, so the connection ends with it.
    QObject::connect(job, &ZuvoJob::result, q, [this](ZuvoJob *j) {
        auto *fetch = static_cast<CollectionFetchJob *>(j);
        const Collection::List folders = fetch->collections();
        for (const Collection &collection : folders) {
            addCollection(collection);
        }
        treeFetched = true;
        Q_EMIT q->collectionTreeFetched(folders);
        fetchItems(folders);
    });
}

void EntityTreeModelPrivate::fetchItems(const Collection::List &folders)
{
    // Set to the full count before any job is started; each finished job takes one off. With no
    // folders, or with items switched off, the model is complete at once.
    pendingFolders = withItems ? int(folders.size()) : 0;
    if (pendingFolders == 0) {
        populated = true;
        Q_EMIT q->fullyPopulated();
        return;
    }
    for (const Collection &folder : folders) {
        auto *job = new ItemFetchJob(folder, q);
        // The pages come through itemsReceived; the model asks for nothing at the end.
        ItemFetchJobPrivate::get(job)->keepItems = false;
        if (monitor) {
            job->setFetchScope(monitor->itemFetchScope());
        }
        const Collection::Id id = folder.id();
        fetchingFolders.insert(id);
        QObject::connect(job, &ItemFetchJob::itemsReceived, q,
            [this, id](const Item::List &batch) { addItems(batch, id); });
        QObject::connect(job, &ZuvoJob::result, q, [this, id](ZuvoJob *j) {
            fetchingFolders.remove(id);
            // A failed fetch skips the folder's signal but still counts down, so one failure does
            // not hold back fullyPopulated.
            if (!j->error()) {
                Q_EMIT q->collectionPopulated(id);
            }
            if (--pendingFolders == 0) {
                populated = true;
                Q_EMIT q->fullyPopulated();
            }
        });
    }
}

// A null monitor is accepted: the tree is then filled once and receives no later updates.
EntityTreeModel::EntityTreeModel(Monitor *monitor, QObject *parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<EntityTreeModelPrivate>(this))
{
    d->monitor = monitor;
    if (monitor) {
        connect(monitor, &Monitor::collectionAdded, this,
            [this](const Collection &c) { d->addCollection(c); });
        connect(monitor, &Monitor::collectionChanged, this, [this](const Collection &c) {
            if (Node *node = d->collections.value(c.id()); node && node != &d->root) {
                // Without statistics in the monitor's scope, keep the ones the row had.
                const CollectionStatistics statistics = node->folder->collection.statistics();
                node->folder->collection = c;
                // The incoming folder replaces the stored one completely, statistics included, so
                // the saved ones are put back unless the monitor delivers its own.
                if (!d->monitor || !d->monitor->collectionFetchScope().includeStatistics()) {
                    node->folder->collection.setStatistics(statistics);
                }
                d->changed(node);
            }
        });
        connect(monitor, &Monitor::collectionRemoved, this, [this](const Collection &c) {
            // The root is not in any child list and cannot be removed.
            if (Node *node = d->collections.value(c.id()); node && node != &d->root) {
                d->remove(node);
            }
        });
        connect(monitor, &Monitor::itemAdded, this, [this](const Item &item, const Collection &c) {
            d->addItem(item, c);
            d->refreshUnread(c.id());
        });
        connect(monitor, &Monitor::itemChanged, this, [this](const Item &item) {
            if (Node *node = d->items.value(item.id())) {
                node->item = item;
                d->changed(node);
                d->refreshUnread(node->parent->id());
            }
        });
        connect(monitor, &Monitor::itemMoved, this,
            [this](const Item &item, const Collection &from, const Collection &to) {
                d->moveItem(item, to);
                d->refreshUnread(from.id());
                d->refreshUnread(to.id());
            });
        connect(monitor, &Monitor::itemRemoved, this, [this](const Item &item) {
            if (Node *node = d->items.value(item.id())) {
                // Read first, because remove() frees the node.
                const Collection::Id folder = node->parent->id();
                d->remove(node);
                d->refreshUnread(folder);
            }
        });
    }
    d->fetchTree();
}

// Defined here because the private class has to be complete where its unique_ptr is destroyed.
EntityTreeModel::~EntityTreeModel() = default;

Monitor *EntityTreeModel::monitor() const
{
    // Becomes null when the monitor is deleted before the model.
    return d->monitor;
}

void EntityTreeModel::setItemPopulation(bool items)
{
    d->withItems = items;
}

bool EntityTreeModel::isFullyPopulated() const
{
    return d->populated;
}

bool EntityTreeModel::isCollectionPopulated(Collection::Id id) const
{
    // The set is filled only after the folder tree has arrived, so an empty set alone would not
    // show that reading is finished.
    return d->treeFetched && !d->fetchingFolders.contains(id);
}

QModelIndex EntityTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Also rejects item parents, whose row count is 0, so the folder member is read only on folder
    // nodes.
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    Node *node = d->nodeOf(parent);
    return createIndex(row, column, node->folder->children[size_t(row)].get());
}

QModelIndex EntityTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid()) {
        return QModelIndex();
    }
    return d->indexOf(d->nodeOf(child)->parent);
}

int EntityTreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only the first column has children.
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return int(d->nodeOf(parent)->childCount());
}

int EntityTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool EntityTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant EntityTreeModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return QVariant();
    }
    const Node *node = d->nodeOf(index);
    if (node->isCollection) {
        const Collection &c = node->folder->collection;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return c.displayName();
        case CollectionRole:
            return QVariant::fromValue(c);
        case CollectionIdRole:
            return c.id();
        case ParentCollectionRole:
            // For a top-level folder this is the root collection.
            return QVariant::fromValue(node->parent->folder->collection);
        case MimeTypeRole:
            return Collection::mimeType();
        case RemoteIdRole:
            return c.remoteId();
        // Counts the folder's own items without the Seen flag, not those in sub-folders: three
        // messages, one of them seen, give 2. It walks all children on every request.
        case UnreadCountRole: {
            qint64 unread = 0;
            for (size_t i = 0; i < node->folder->children.size(); ++i) {
                const Node *child = node->folder->children[i].get();
                if (!child->isCollection && !child->item.hasFlag(MessageFlags::Seen)) {
                    ++unread;
                }
            }
            return unread;
        }
        default:
            return QVariant();
        }
    }
    const Item &item = node->item;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The payload type is tested before it is read, and both the message and its subject may
        // be null. The title then falls back to the remote id, or to the number: item 42 without a
        // remote id shows "42".
        if (item.hasPayload<MessagePtr>() && item.payload<MessagePtr>()) {
            if (const auto *subject = item.payload<MessagePtr>()->subject(false)) {
                return subject->asUnicodeString();
            }
        }
        return item.remoteId().isEmpty() ? QString::number(item.id()) : item.remoteId();
    case ItemRole:
        return QVariant::fromValue(item);
    case ItemIdRole:
        return item.id();
    case MimeTypeRole:
        return item.mimeType();
    case RemoteIdRole:
        return item.remoteId();
    // An item answers the folder roles with the folder that holds it, which is why a search by
    // folder id also hits item rows.
    case CollectionRole:
    case ParentCollectionRole:
        return QVariant::fromValue(node->parent->folder->collection);
    case CollectionIdRole:
        return node->parent->id();
    default:
        return QVariant();
    }
}

QVariant EntityTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return QStringLiteral("Name");
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags EntityTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (d->nodeOf(index)->isCollection) {
        flags |= Qt::ItemIsDropEnabled;
    } else {
        // Tells views that they need not ask for children or draw an expander.
        flags |= Qt::ItemNeverHasChildren;
    }
    return flags;
}

QHash<int, QByteArray> EntityTreeModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    // Added to Qt's default names so that QML delegates can use these roles by name.
    names.insert(ItemIdRole, "itemId");
    names.insert(ItemRole, "item");
    names.insert(MimeTypeRole, "mimeType");
    names.insert(CollectionIdRole, "collectionId");
    names.insert(CollectionRole, "collection");
    return names;
}

QModelIndex EntityTreeModel::modelIndexForCollection(
    const QAbstractItemModel *model, const Collection &collection)
{
    // With no rows there is no first index for the search to start from.
    if (!model || !collection.isValid() || model->rowCount() == 0) {
        return QModelIndex();
    }
    // Item rows answer CollectionIdRole with their folder; only folder rows have no item id.
    const QModelIndexList found = model->match(model->index(0, 0), CollectionIdRole,
        QVariant::fromValue(collection.id()), -1, Qt::MatchExactly | Qt::MatchRecursive);
    // All hits are collected, since any of them may be an item. A proxy that shows only a folder's
    // items yields no folder row, and the result is then invalid.
    for (const QModelIndex &index : found) {
        if (!index.data(ItemRole).value<Item>().isValid()) {
            return index;
        }
    }
    return QModelIndex();
}

QModelIndexList EntityTreeModel::modelIndexesForItem(
    const QAbstractItemModel *model, const Item &item)
{
    if (!model || !item.isValid() || model->rowCount() == 0) {
        return {};
    }
    // Folder rows return an empty value for this role and do not match. This model holds at most
    // one row per item hash entry, but a proxy may show an item several times or not at all.
    return model->match(model->index(0, 0), ItemIdRole, QVariant::fromValue(item.id()), -1,
        Qt::MatchExactly | Qt::MatchRecursive);
}
