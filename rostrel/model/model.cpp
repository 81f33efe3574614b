// The message list model: its face to the view (rows, columns, data, flags, drag data), the
// choice of storage, aggregation, theme and sort order, and the selection kept across fills.

#include "model.h"
#include "model_p.h"

#include "filter.h"
#include "manager.h"
#include "rostrel_debug.h"
#include "storagemodelbase.h"
#include "theme.h"

#include <medulo/core/dateformatter.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMimeData>

#include <vector>

using namespace Rostrel::Core;

namespace
{
// The one timer of the process that looks for a change of the calendar day.
QTimer *dateChangeTimer()
{
    // Built on the first call and shared by every later one. As a child of the application object
    // it is deleted with it. A tick every 60000 ms means a new day is noticed about a minute after
    // midnight at the latest, as long as the event loop runs.
    static QTimer *timer = [] {
        auto *t = new QTimer(QCoreApplication::instance());
        t->setInterval(60000);
        return t;
    }();
    return timer;
}
}

ModelPrivate::ModelPrivate(Model *owner, ModelViewInterface *view)
    : q(owner)
    , view(view)
{ }

// The queues are settled first because deleteDetachedQueued asks each queued message for its
// parent, so the tree must still be alive then. Retired items hang from no tree any more and need
// a deletion of their own besides that of rootItem.
ModelPrivate::~ModelPrivate()
{
    qDeleteAll(fillJobs);
    fillJobs.clear();
    notificationTarget = q;
    oldestItem = nullptr;
    newestItem = nullptr;
    preSelectedItem = nullptr;
    currentItemToRestore = nullptr;
    deleteDetachedQueued();
    reapTimer.stop();
    qDeleteAll(retiredItems);
    delete itemSetManager;
    delete rowMapper;
    delete rootItem;
}

namespace
{
// Takes the children out of an item, for deletion one by one: none is met again through it.
void detachChildren(Item *item, QList<Item *> &into)
{
    QList<Item *> *children = item->childItems();
    if (!children) {
        return;
    }
    for (Item *child : std::as_const(*children)) {
        child->setParent(nullptr);
    }
    into.append(*children);
    children->clear();
}
}

// Empties the tree at a cost that grows with its top-level items only: their subtrees stay
// attached to them and are taken apart later by reapRetiredItems. The timer with no delay puts
// that work in a later turn of the event loop.
void ModelPrivate::retireTree()
{
    detachChildren(rootItem, retiredItems);
    rootItem->killAllChildItems();
    if (!retiredItems.isEmpty() && !reapTimer.isActive()) {
        reapTimer.start(0);
    }
}

// Uses the list as a stack: each item hands its children to the list before it is deleted, so even
// a thread thousands of levels deep is freed without recursion.
void ModelPrivate::reapRetiredItems()
{
    // Nothing outside this list knows the retired items since the reset (the queues, maps, row
    // handles and the view's indexes were all let go of), so they go in any order.
    QElapsedTimer clock;
    clock.start();
    int deleted = 0;
    while (!retiredItems.isEmpty()) {
        Item *item = retiredItems.takeLast();
        detachChildren(item, retiredItems);
        delete item;
        // The clock is read only after every 256 deletions, to keep its cost down. If 4 ms have
        // passed at 256 the loop goes on; if 11 ms have passed at 512 it re-arms the timer and
        // leaves the rest for another turn.
        if (++deleted % 256 == 0 && clock.elapsed() >= 10) {
            reapTimer.start(0);
            return;
        }
    }
}

// Deletes, once each, every queued or orphaned message that no tree owns, and empties the queues:
// a message can wait in several of them at once.
void ModelPrivate::deleteDetachedQueued()
{
    // The set is what keeps a message found in two queues from being deleted twice. A message with
    // a parent is left alone, since it goes with that parent.
    QSet<MessageItem *> detached;
    auto collect = [&detached](const QList<MessageItem *> &queue) {
        for (MessageItem *mi : queue) {
            if (!mi->parent()) {
                detached.insert(mi);
            }
        }
    };
    collect(parentLookupQueue);
    collect(subjectGuessQueue);
    collect(groupAttachQueue);
    for (auto it = orphanedChildren.cbegin(); it != orphanedChildren.cend(); ++it) {
        if (!it.key()->parent()) {
            detached.insert(it.key());
        }
    }
    parentLookupQueue.clear();
    subjectGuessQueue.clear();
    groupAttachQueue.clear();
    orphanedChildren.clear();
    qDeleteAll(detached);
    // An item that fillPass could not initialize is kept here for its next row, and it is in no
    // queue and no tree, so it has to be freed separately. It may be null.
    delete spareItem;
    spareItem = nullptr;
}

// Brings the model back to an empty list within one model reset. The storage model stays bound, so
// setStorageModel can compare the old with the new one afterwards, and onStorageRowsRemoved can
// use this when the last row goes.
void ModelPrivate::clear()
{
    // The tree goes: nothing of it is raised or re-sorted first.
    maxDatesToRaise.clear();
    if (!notificationTarget) {
        // A job that disconnected the view opened a layout change; it is closed before the reset.
        reconnectView();
    }
    q->beginResetModel();
    fillTimer.stop();
    // The items the waiting end of a step names go with the tree.
    stepEndTimer.stop();
    // runFillStep suspended the view's selection updates and left it to finishFillStep to resume
    // them. With that end dropped, they must be resumed here or the view would stay suspended.
    if (stepEnd) {
        stepEnd.reset();
        view->suspendSelectionUpdates(false);
    }
    geometriesPending = false;
    readyPending = false;
    fillEndWaited = false;
    preSelectionMode = PreSelectNone;
    oldestItem = nullptr;
    newestItem = nullptr;
    preSelectedItem = nullptr;
    rowMapper->storageReset();
    qDeleteAll(fillJobs);
    fillJobs.clear();
    notificationTarget = q;
    // Must run before retireTree: that call takes the parent away from the top-level items, and a
    // queued one among them would then look unowned, be deleted here and be deleted again by the
    // reaper.
    deleteDetachedQueued();
    filterPending.clear();
    groupHeadersByLabel.clear();
    groupHeadersToUpdate.clear();
    groupHeadersToUpdateSet.clear();
    itemsByMessageId.clear();
    waitingForParent.clear();
    itemsByReferences.clear();
    itemsBySubject.clear();
    threadingCache.clearLoadedItems();
    // These values hold until stepJobs takes over those of a job. The idle time matters before
    // that, as it is the delay with which a change in the storage starts the fill timer.
    chunkTimeMs = 100;
    idleTimeMs = 10;
    checkEvery = 10;
    // Persistent sets do not outlive a reset. Until a new set is created, a reference from before
    // gives an empty list, and deleting it does nothing.
    delete itemSetManager;
    itemSetManager = nullptr;
    currentItemToRestore = nullptr;
    todayDate = QDate::currentDate();
    labelByLocalDay.clear();
    rowsMayBeHidden = false;
    retireTree();
    q->endResetModel();
    if (QItemSelectionModel *selection = view->selectionModel()) {
        selection->clearSelection();
    }
}

// Switches the column title between sender and receiver when the folder's kind changes. Messages
// already placed are not read again here.
void ModelPrivate::onStorageHeaderDataChanged()
{
    if (!storageModel) {
        return;
    }
    const bool outbound = storageModel->containsOutboundMessages();
    if (outbound != useReceiver) {
        useReceiver = outbound;
        Q_EMIT q->headerDataChanged(Qt::Horizontal, 0, q->columnCount() - 1);
    }
}

// Runs on every tick of the shared timer and rebuilds the whole list when the day has changed.
// During a fill it does nothing, but todayDate keeps the old day then, so a later tick tries
// again; the rebinding sets the new day through clear().
void ModelPrivate::checkDate()
{
    if (!storageModel || loading || !fillJobs.isEmpty() || todayDate == QDate::currentDate()) {
        return;
    }
    if (Manager *manager = Manager::instance()) {
        manager->dateFormatter()->invalidateReferenceDate();
    }
    q->setStorageModel(storageModel, PreSelectLastSelected);
}

// Filters every top-level subtree anew. It runs when a filter is set or removed, when the filter
// reports that it has finished, and at the end of a loading fill.
void ModelPrivate::applyFilterToTree()
{
    if (!rootItem->childItems()) {
        return;
    }
    // Without a filter the walk only shows rows again; when none was hidden since the view was
    // reset it would visit every row of a large folder for nothing, at the end of every fill.
    if (!filter && !rowsMayBeHidden) {
        return;
    }
    // Tells filterRow to hide rows that do not match even if they are on screen now; outside such
    // a pass they would stay visible.
    filterOverWholeTree = true;
    // The override cursor needs a GUI application, so it is left out when the process runs with a
    // plain QCoreApplication.
    const bool cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    const QList<Item *> children = *rootItem->childItems();
    for (Item *child : children) {
        applyFilterToSubtree(child, QModelIndex());
    }
    if (cursor) {
        QApplication::restoreOverrideCursor();
    }
    filterOverWholeTree = false;
    // From here on, calls without a filter return early until filterRow hides a row again.
    if (!filter) {
        rowsMayBeHidden = false;
    }
}

// Returns whether the item's row ends up shown, which callers use to decide about its ancestors.
// With the view disconnected no row can be addressed, so nothing is changed and the answer is
// true.
bool ModelPrivate::applyFilterToSubtree(Item *item, const QModelIndex &parentIndex)
{
    if (!viewConnected()) {
        qCWarning(ROSTREL_LOG) << "Cannot apply filter, the UI must be not disconnected.";
        return true;
    }
    if (!item->hasChildren()) {
        return filterRow(item, q->indexForItem(item, 0), parentIndex, false, false, false);
    }
    // Children before their parent, the path down kept here rather than on the stack: a thread
    // may be nested thousands of levels deep.
    struct Step
    {
        Item *item;
        QModelIndex index;
        QModelIndex parentIndex;
        QList<Item *> children;
        qsizetype next;
        bool childMatches;
        // Below the depth the list opens by itself; carried down the walk, not counted again
        // up to a thousand parents for each row.
        bool tooDeep;
    };
    std::vector<Step> path;
    const auto enter = [this, &path](
                           Item *entered, const QModelIndex &enteredParent, bool tooDeep) {
        Step step { entered, q->indexForItem(entered, 0), enteredParent, {}, 0, false, tooDeep };
        if (entered->hasChildren()) {
            step.children = *entered->childItems();
        }
        path.push_back(std::move(step));
    };
    const int depth = nestingDepth(item, MaxOpenedDepth);
    enter(item, parentIndex, depth >= MaxOpenedDepth);
    for (;;) {
        Step &step = path.back();
        if (step.next < step.children.size()) {
            Item *child = step.children.at(step.next++);
            const QModelIndex index = step.index;
            // The path holds the ancestors up to the current item, so its size is the child's
            // distance from the start: with only the start item on it, the child lies at depth +
            // 1. The call may reallocate the vector, so the step reference must not be used after
            // it.
            enter(child, index, step.tooDeep || depth + int(path.size()) >= MaxOpenedDepth);
            continue;
        }
        const bool shown = filterRow(step.item, step.index, step.parentIndex,
            !step.children.isEmpty(), step.childMatches, step.tooDeep);
        path.pop_back();
        if (path.empty()) {
            return shown;
        }
        // A shown child keeps its whole chain visible. In a thread A, B, C where only C matches, C
        // marks B, B is then shown and marks A, although neither A nor B matches.
        if (shown) {
            path.back().childMatches = true;
        }
    }
}

// Decides about one row once its children are done. Without a filter it is shown; with a shown
// child it is shown and opened, unless it lies too deep; otherwise it depends on the row itself.
bool ModelPrivate::filterRow(Item *item, const QModelIndex &index, const QModelIndex &parentIndex,
    bool hadChildren, bool childMatches, bool tooDeep)
{
    const int row = index.row();
    if (hadChildren) {
        if (!filter) {
            view->setRowHidden(row, parentIndex, false);
            return true;
        }
        if (childMatches) {
            view->setRowHidden(row, parentIndex, false);
            if (!tooDeep && !view->isExpanded(index)) {
                // Animation is switched off around the expansion, since one pass may open a great
                // many rows, and then put back to what it was.
                const bool animated = view->isAnimated();
                view->setAnimated(false);
                view->expand(index);
                view->setAnimated(animated);
            }
            return true;
        }
    }
    if (!filter) {
        view->setRowHidden(row, parentIndex, false);
        return true;
    }
    // A group header is never matched itself: with no shown child it is hidden.
    if (item->type() != Item::Message) {
        rowsMayBeHidden = true;
        view->setRowHidden(row, parentIndex, true);
        return false;
    }
    if (filter->match(static_cast<MessageItem *>(item))) {
        view->setRowHidden(row, parentIndex, false);
        return true;
    }
    // A message on screen that stops matching stays there until the next pass over the whole tree.
    // With a filter on unread messages, for example, reading one does not make it vanish at once;
    // a row already hidden stays hidden.
    if (filterOverWholeTree || view->isRowHidden(row, parentIndex)) {
        rowsMayBeHidden = true;
        view->setRowHidden(row, parentIndex, true);
        return false;
    }
    view->setRowHidden(row, parentIndex, false);
    return true;
}

Model::Model(ModelViewInterface *modelViewInterface, QObject *parent)
    : QAbstractItemModel(parent)
    , d(new ModelPrivate(this, modelViewInterface))
{
    d->rootItem = new Item(Item::InvisibleRoot);
    // index() and rowCount() give nothing below an item that is not viewable, so the root has to
    // be viewable from the start for top-level rows to appear.
    d->rootItem->setViewable(nullptr, true);
    // All three timers fire once for each start, so a fill step, the end of a step and a reaping
    // slice each have to ask for their successor.
    d->fillTimer.setSingleShot(true);
    connect(&d->fillTimer, &QTimer::timeout, this, [this] { d->runFillStep(); });
    d->stepEndTimer.setSingleShot(true);
    connect(&d->stepEndTimer, &QTimer::timeout, this, [this] { d->finishFillStep(); });
    d->reapTimer.setSingleShot(true);
    connect(&d->reapTimer, &QTimer::timeout, this, [this] { d->reapRetiredItems(); });
    d->rowMapper = new ModelInvariantRowMapper();
    d->notificationTarget = this;
    d->todayLabel = zuvoi18n("Today");
    d->yesterdayLabel = zuvoi18n("Yesterday");
    d->unknownLabel = zuvoi18nc("Unknown date", "Unknown");
    d->lastWeekLabel = zuvoi18n("Last Week");
    d->twoWeeksAgoLabel = zuvoi18n("Two Weeks Ago");
    d->threeWeeksAgoLabel = zuvoi18n("Three Weeks Ago");
    d->fourWeeksAgoLabel = zuvoi18n("Four Weeks Ago");
    d->fiveWeeksAgoLabel = zuvoi18n("Five Weeks Ago");
    d->watchedOrIgnoredBits = Olvenda::MessageStatus::statusIgnored().toQInt32()
        | Olvenda::MessageStatus::statusWatched().toQInt32();
    // Every model connects its own check to the one timer, and the first model starts it. With
    // this model as the context, the connection ends when the model is destroyed.
    QTimer *timer = dateChangeTimer();
    connect(timer, &QTimer::timeout, this, [this] { d->checkDate(); });
    if (!timer->isActive()) {
        timer->start();
    }
}

Model::~Model()
{
    d->fillTimer.stop();
    d->stepEndTimer.stop();
}

// Binds by clearing everything, swapping the connections and caches, then planning a new fill,
// even when the storage is the same one. A nested call, such as one caused by a layout change
// signalled during the binding, finds bindDepth at 1, puts it back to 1 and is dropped.
void Model::setStorageModel(StorageModel *storageModel, PreSelectionMode preSelectionMode)
{
    if (d->bindDepth++ != 0) {
        --d->bindDepth;
        return;
    }
    d->clear();
    // A fill cut short by this binding never ends: the flag is the new binding's to set.
    d->loading = false;
    if (d->storageModel) {
        // Needed also when the same storage is bound again: with two sets of connections each
        // inserted row would be handled twice.
        for (const QMetaObject::Connection &c : std::as_const(d->storageConnections)) {
            disconnect(c);
        }
        d->storageConnections.clear();
    }
    StorageModel *old = d->storageModel;
    d->storageModel = storageModel;
    if (storageModel) {
        // The same cache object serves one folder after another, so the old content is saved
        // before load() below replaces it.
        if (storageModel != old && d->threadingCache.isEnabled()) {
            d->threadingCache.save();
        } else if (storageModel == old) {
            qCDebug(ROSTREL_LOG) << "Identical folder reloaded, not saving old threading cache";
        } else {
            qCDebug(ROSTREL_LOG)
                << "Threading disabled in previous folder, not saving threading cache";
        }
        if (d->threading() != Aggregation::NoThreading) {
            d->threadingCache.setEnabled(true);
            d->threadingCache.load(storageModel->id(), d->aggregation);
        } else {
            d->threadingCache.setEnabled(false);
            qCDebug(ROSTREL_LOG) << "Threading disabled in folder" << storageModel->id()
                                 << ", not using threading cache";
        }
        // Set only after clear(), which resets the mode to none. The receiver flag has to be right
        // before the first step, because fillPass hands it to each message it initializes.
        d->preSelectionMode = preSelectionMode;
        d->useReceiver = storageModel->containsOutboundMessages();
        d->storageConnections << connect(storageModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &p, int f, int l) { d->onStorageRowsInserted(p, f, l); });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &p, int f, int l) { d->onStorageRowsRemoved(p, f, l); });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::layoutChanged, this,
            [this] { d->onStorageLayoutChanged(); });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::modelReset, this,
            [this] { d->onStorageLayoutChanged(); });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::dataChanged, this,
            [this](
                const QModelIndex &tl, const QModelIndex &br) { d->onStorageDataChanged(tl, br); });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::headerDataChanged, this,
            [this] { d->onStorageHeaderDataChanged(); });
        // With no job queued and no timer running, nothing else would end the fill. A step with an
        // empty queue settles the waiting threads and finishes the loading; otherwise the steps
        // still to come do this themselves.
        d->storageConnections << connect(storageModel, &StorageModel::populated, this, [this] {
            if (d->loading && d->fillJobs.isEmpty() && !d->fillTimer.isActive()) {
                d->runFillStep();
            }
        });
        // The first step runs right here, so part of the list is placed before the call returns.
        // The loading flag is set before it because a small folder can finish within that step,
        // and the view is told of the end only while loading. An empty folder that is not being
        // populated gets no step at all.
        if (storageModel->rowCount(QModelIndex()) > 0) {
            d->planFill();
            d->loading = true;
            d->runFillStep();
        } else if (storageModel->isPopulating()) {
            // The folder's rows are on their way: the list loads until they are placed.
            d->loading = true;
        }
    }
    --d->bindDepth;
}

StorageModel *Model::storageModel() const
{
    return d->storageModel;
}

// Only stores the pointer; the list is threaded and grouped by it at the next binding. The root is
// decorated only when threads themselves stand at the top level, that is with threading but
// without grouping.
void Model::setAggregation(const Aggregation *aggregation)
{
    d->aggregation = aggregation;
    const bool decorate = aggregation && aggregation->grouping() == Aggregation::NoGrouping
        && aggregation->threading() != Aggregation::NoThreading;
    d->view->setRootIsDecorated(decorate);
}

// Emits no signal, although columnCount() and headerData() read the theme at once; the reset of
// the next binding is what tells the view.
void Model::setTheme(const Theme *theme)
{
    d->theme = theme;
}

void Model::setSortOrder(const SortOrder *sortOrder)
{
    d->sortOrder = sortOrder;
}

const SortOrder *Model::sortOrder() const
{
    return d->sortOrder;
}

// The filter is applied at once and again whenever it signals that it has finished. Passing null
// shows the hidden rows again.
void Model::setFilter(const Filter *filter)
{
    if (d->filterConnection) {
        disconnect(d->filterConnection);
    }
    d->filter = filter;
    if (filter) {
        d->filterConnection
            = connect(filter, &Filter::finished, this, [this] { d->applyFilterToTree(); });
    }
    d->applyFilterToTree();
}

// Overrides the mode given at the binding and forgets the message noted for the old one. A later
// setStorageModel sets the mode anew.
void Model::setPreSelectionMode(PreSelectionMode mode)
{
    d->preSelectionMode = mode;
    d->preSelectedItem = nullptr;
}

Item *Model::rootItem() const
{
    return d->rootItem;
}

bool Model::isLoading() const
{
    return d->loading;
}

MessageItem *Model::messageItemForStorageRow(int row) const
{
    if (!d->storageModel) {
        return nullptr;
    }
    // The cast holds because fillPass enters only message items in the row mapper.
    return static_cast<MessageItem *>(d->rowMapper->invariantAtStorageRow(row));
}

// Looks the row up in the parent at the time of the call, so the index is good only until rows
// move. The root and detached items have no parent and give an invalid index, as does every item
// while the view is disconnected.
QModelIndex Model::indexForItem(Item *item, int column) const
{
    if (!d->viewConnected() || !item || !item->parent()) {
        return {};
    }
    const int row = item->parent()->indexOfChildItem(item);
    if (row < 0) {
        return {};
    }
    return createIndex(row, column, item);
}

MessageItemSetReference Model::createPersistentSet(const QList<MessageItem *> &items)
{
    if (!d->itemSetManager) {
        d->itemSetManager = new MessageItemSetManager();
    }
    const MessageItemSetReference ref = d->itemSetManager->createSet();
    for (MessageItem *mi : items) {
        d->itemSetManager->addMessageItem(ref, mi);
    }
    return ref;
}

QList<MessageItem *> Model::persistentSetCurrentMessageItemList(MessageItemSetReference ref)
{
    if (!d->itemSetManager) {
        return {};
    }
    return d->itemSetManager->messageItems(ref);
}

void Model::deletePersistentSet(MessageItemSetReference ref)
{
    if (!d->itemSetManager) {
        return;
    }
    d->itemSetManager->removeSet(ref);
    // The manager exists only while there are sets: with two sets, deleting one keeps it, deleting
    // the other frees it, and createPersistentSet makes a new one on demand.
    if (d->itemSetManager->setCount() <= 0) {
        delete d->itemSetManager;
        d->itemSetManager = nullptr;
    }
}

// Each index carries its item as a raw pointer, which the other methods cast back without a check,
// so an item may be deleted only once no index to it is left. A parent in column 1 has a column
// count of 0, so children hang from column 0 alone.
QModelIndex Model::index(int row, int column, const QModelIndex &parent) const
{
    if (!d->viewConnected() || row < 0 || column < 0 || column >= columnCount(parent)) {
        return {};
    }
    Item *parentItem
        = parent.isValid() ? static_cast<Item *>(parent.internalPointer()) : d->rootItem;
    if (!parentItem || !parentItem->isViewable()) {
        return {};
    }
    Item *child = parentItem->childItem(row);
    if (!child) {
        return {};
    }
    return createIndex(row, column, child);
}

QModelIndex Model::parent(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return {};
    }
    auto *item = static_cast<Item *>(index.internalPointer());
    if (!item || !item->parent()) {
        return {};
    }
    // For a top-level item this asks for the root's index, which is invalid, and that is how Qt
    // expects a row without a parent to answer.
    return indexForItem(item->parent(), 0);
}

int Model::rowCount(const QModelIndex &parent) const
{
    // While a fill job has the view disconnected the model claims to be empty, so a view that asks
    // meanwhile cannot walk into a tree being rebuilt.
    if (!d->viewConnected()) {
        return 0;
    }
    if (parent.isValid() && parent.column() > 0) {
        return 0;
    }
    Item *item = parent.isValid() ? static_cast<Item *>(parent.internalPointer()) : d->rootItem;
    if (!item || !item->isViewable()) {
        return 0;
    }
    return item->childItemCount();
}

int Model::columnCount(const QModelIndex &parent) const
{
    // An invalid parent has column -1, so the top level and the children of column 0 get the
    // theme's columns, and other columns get none.
    if (d->theme && parent.column() <= 0) {
        return int(d->theme->columns().count());
    }
    return 0;
}

QVariant Model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    auto *item = static_cast<Item *>(index.internalPointer());
    // Only accessible text and three custom roles are answered: the storage id, the storage item
    // and the MIME type, each for messages only. Other roles, the display role included, give an
    // empty value.
    switch (role) {
    case Qt::AccessibleTextRole:
        if (item->type() == Item::Message) {
            return static_cast<MessageItem *>(item)->accessibleText(d->theme, index.column());
        }
        if (item->type() == Item::GroupHeader) {
            return index.column() <= 0 ? static_cast<GroupHeaderItem *>(item)->label() : QString();
        }
        return QString();
    case Qt::UserRole + 1:
        if (item->type() == Item::Message) {
            return QVariant::fromValue<qint64>(static_cast<MessageItem *>(item)->storageItemId());
        }
        return {};
    case Qt::UserRole + 2:
        if (item->type() == Item::Message) {
            return QVariant::fromValue(static_cast<MessageItem *>(item)->storageItem());
        }
        return {};
    case Qt::UserRole + 3:
        if (item->type() == Item::Message) {
            return QStringLiteral("message/rfc822");
        }
        return {};
    default:
        return {};
    }
}

QVariant Model::headerData(int section, Qt::Orientation, int role) const
{
    if (!d->theme) {
        return {};
    }
    const Theme::Column *column = d->theme->column(section);
    if (!column) {
        return {};
    }
    // Comes before the icon rules, so this column shows its text title even if it has an icon.
    // Without a storage model it falls back to the theme's label.
    if (d->storageModel && role == Qt::DisplayRole && column->isSenderOrReceiver()) {
        return d->useReceiver ? zuvoi18n("Receiver") : zuvoi18n("Sender");
    }
    // A column with an icon shows that icon in the header and moves its label to the tooltip.
    const bool hasPixmap = !column->pixmapName().isEmpty();
    if ((role == Qt::DisplayRole && !hasPixmap) || (role == Qt::ToolTipRole && hasPixmap)) {
        return column->label();
    }
    if (role == Qt::DecorationRole && hasPixmap) {
        return QIcon::fromTheme(column->pixmapName());
    }
    return {};
}

Qt::ItemFlags Model::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    auto *item = static_cast<Item *>(index.internalPointer());
    if (item->type() == Item::GroupHeader) {
        return Qt::ItemIsEnabled;
    }
    auto *mi = static_cast<MessageItem *>(item);
    // A message that is going away takes no part in selection any more, even while its row is
    // still in the list.
    if (!mi->isValid() || mi->aboutToBeRemoved() || mi->status().isDeleted()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QMimeData *Model::mimeData(const QModelIndexList &indexes) const
{
    if (!d->storageModel) {
        return nullptr;
    }
    QList<MessageItem *> items;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid()) {
            continue;
        }
        auto *item = static_cast<Item *>(index.internalPointer());
        if (item->type() == Item::Message) {
            items << static_cast<MessageItem *>(item);
        }
    }
    // Group headers among the indexes have been skipped, so a selection of headers alone passes on
    // an empty list.
    return d->storageModel->mimeData(items);
}
