// The fill passes of the message list model: the fill-job queue, its timed steps and passes, and
// the answers to changes of the storage model.

#include "model_p.h"

#include "rostrel_debug.h"
#include "storagemodelbase.h"

#include <zuvoi18n/zuvoi18n.h>

#include <QDateTime>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

using namespace Rostrel::Core;

namespace
{
constexpr int SelectRows = 0x22;

// How long one fill step may run, the pause before the next and how many elements pass between
// two looks at the clock.
struct FillSlices
{
    int chunkTimeMs;
    int idleTimeMs;
    int checkEvery;
};

// The jobs a fill is planned as, by the aggregation's fill strategy. A large folder whose view
// cannot be disconnected for the whole fill puts its newest thousand rows on screen first (the
// newest job, which disconnects the view unless a filter is set) and then the rest with the view
// connected; any other folder is filled by one job.
struct FillPlan
{
    Aggregation::FillViewStrategy strategy;
    bool splitsLargeFolders;
    FillSlices newest;
    FillSlices rest;
    FillSlices whole;
};

constexpr FillPlan FillPlans[] = {
    { Aggregation::FavorInteractivity, true, { 200, 20, 100 }, { 100, 50, 10 }, { 150, 30, 30 } },
    { Aggregation::FavorSpeed, true, { 250, 0, 100 }, { 200, 0, 10 }, { 250, 0, 100 } },
    { Aggregation::BatchNoInteractivity, false, {}, {}, { 60000, 0, 100000 } },
};

// A folder of more rows than this is split into its newest thousand rows and the rest.
constexpr int SplitAbove = 3000;
constexpr int NewestRows = 1000;

// The jobs queued for changes the storage model reports after the fill was planned.
constexpr FillSlices ChangeSlices { 100, 50, 10 };

ViewFillJob *fillJob(int first, int last, const FillSlices &slices, ViewFillJob::Pass pass,
    bool disconnectView, QList<ModelInvariantIndex *> *invariants = nullptr)
{
    return new ViewFillJob(first, last, slices.chunkTimeMs, slices.idleTimeMs, slices.checkEvery,
        pass, disconnectView, invariants);
}
}

void ModelPrivate::planFill()
{
    const int n = storageModel->rowCount(QModelIndex());
    if (threading() != Aggregation::NoThreading) {
        itemsByMessageId.reserve(n);
    }
    bool canDisconnect = false;
    if (!filter && aggregation) {
        const auto policy = aggregation->threadExpandPolicy();
        canDisconnect = aggregation->threading() == Aggregation::NoThreading
            || policy == Aggregation::NeverExpandThreads
            || (policy != Aggregation::AlwaysExpandThreads
                && storageModel->initialUnreadRowCountGuess() < 1000);
    }
    const auto strategy
        = aggregation ? aggregation->fillViewStrategy() : Aggregation::FavorInteractivity;
    const auto plan = std::find_if(std::cbegin(FillPlans), std::cend(FillPlans),
        [strategy](const FillPlan &p) { return p.strategy == strategy; });
    if (plan == std::cend(FillPlans)) {
        qCWarning(ROSTREL_LOG) << "Unrecognized fill view strategy";
        return;
    }
    if (plan->splitsLargeFolders && n > SplitAbove && !canDisconnect) {
        fillJobs << fillJob(n - NewestRows, n - 1, plan->newest, ViewFillJob::Fill, !filter);
        fillJobs << fillJob(0, n - NewestRows - 1, plan->rest, ViewFillJob::Fill, false);
    } else {
        fillJobs << fillJob(0, n - 1, plan->whole, ViewFillJob::Fill, canDisconnect);
    }
}

void ModelPrivate::runFillStep()
{
    if (stepEnd) {
        // The last step's end still waited for its turn: it comes first.
        finishFillStep();
    }
    stepStartTime = QDateTime::currentSecsSinceEpoch();
    fillTimer.stop();
    if (!storageModel) {
        return;
    }
    const QModelIndex entryIndex = view->currentIndex();
    Item *entry
        = entryIndex.isValid() ? static_cast<Item *>(entryIndex.internalPointer()) : nullptr;
    currentItemToRestore = entry;
    const int edge = view->newestItemsScrollEdge();
    int entryTop = 0;
    if (entry && edge == 0) {
        entryTop = view->visualRect(q->indexForItem(entry, 0)).top();
    }
    view->suspendSelectionUpdates(true);
    viewReconnectedInStep = false;
    const bool more = stepJobs();
    stepEnd = StepEnd { entry, entryTop, edge, more };
    if (viewReconnectedInStep) {
        // The view heard of the step as one layout change and lays the whole list out again
        // before it can answer where a row is: in a large folder that costs as much as the step
        // itself. It, and what needs it (the current row kept in place, the end of the fill),
        // come in a turn of their own, after the input events that waited for this step.
        stepEndTimer.start(0);
        return;
    }
    finishFillStep();
}

void ModelPrivate::finishFillStep()
{
    stepEndTimer.stop();
    if (!stepEnd) {
        return;
    }
    const auto [entry, entryTop, edge, stepHadMore] = *std::exchange(stepEnd, std::nullopt);
    // Rows heard of after the step, while its end waited for this turn, are work for the fill
    // too: it goes on rather than ending before they are placed.
    const bool more = stepHadMore || !fillJobs.isEmpty();
    if (geometriesPending) {
        geometriesPending = false;
        view->updateGeometries();
    }
    if (!more && loading && filter && storageModel && !storageModel->isPopulating()
        && !fillEndWaited) {
        // With a quick search the fill ends by filtering the whole tree, a pass over every row
        // as long as the view's layout that may have just run in this same turn: it waits for
        // the next one.
        fillEndWaited = true;
        stepEnd = StepEnd { entry, entryTop, edge, more };
        stepEndTimer.start(0);
        return;
    }
    fillEndWaited = false;
    if (std::exchange(readyPending, false) && !more) {
        Q_EMIT q->statusMessage(zuvoi18nc("@info:status Finished view fill", "Ready"));
    }
    if (!storageModel) {
        view->suspendSelectionUpdates(false);
        return;
    }
    if (more) {
        fillTimer.start(idleTimeMs);
    } else if (loading && storageModel->isPopulating()) {
        // Every row so far is placed but more are being read in: the fill goes on as they
        // arrive and ends with the last of them, so "loaded" never means a partial list.
    } else {
        storageModel->fillFinished();
        if (loading) {
            loading = false;
            view->modelFinishedLoading();
            applyFilterToTree();
        }
        if (preSelectionMode != PreSelectNone) {
            view->suspendSelectionUpdates(false);
            switch (preSelectionMode) {
            case PreSelectFirstUnreadCentered:
                if (view->selectFirstMessageItem(UnreadMessagesOnly, true)) {
                    preSelectedItem = nullptr;
                    preSelectionMode = PreSelectNone;
                    return;
                }
                break;
            case PreSelectNewestCentered:
                view->setCurrentMessageItem(newestItem, true);
                preSelectedItem = nullptr;
                preSelectionMode = PreSelectNone;
                return;
            case PreSelectOldestCentered:
                view->setCurrentMessageItem(oldestItem, true);
                preSelectedItem = nullptr;
                preSelectionMode = PreSelectNone;
                return;
            case PreSelectLastSelected:
            case PreSelectNone:
                break;
            default:
                qCWarning(ROSTREL_LOG)
                    << "ERROR: Unrecognized pre-selection mode " << int(preSelectionMode);
                break;
            }
            if (preSelectedItem) {
                view->setCurrentMessageItem(preSelectedItem, false);
                preSelectedItem = nullptr;
                preSelectionMode = PreSelectNone;
                return;
            }
        }
    }
    bool resumeSelection = true;
    if (viewConnected()) {
        if (!currentItemToRestore) {
            view->suspendSelectionUpdates(false);
            if (entry) {
                view->selectionChanged(QItemSelection(), QItemSelection());
            }
            return;
        }
        const QModelIndex current = view->currentIndex();
        Item *now = current.isValid() ? static_cast<Item *>(current.internalPointer()) : nullptr;
        const QModelIndex restoreIndex = q->indexForItem(currentItemToRestore, 0);
        if (now == currentItemToRestore) {
            if (now != entry && view->selectionModel() && !view->selectionModel()->hasSelection()) {
                view->suspendSelectionUpdates(false);
                resumeSelection = false;
                qCDebug(ROSTREL_LOG)
                    << "Gonna restore selection here" << currentItemToRestore->subject();
                view->selectionModel()->select(
                    restoreIndex, QItemSelectionModel::SelectionFlags(SelectRows));
            }
        } else {
            if (currentItemToRestore != entry) {
                view->suspendSelectionUpdates(false);
                resumeSelection = false;
            }
            qCDebug(ROSTREL_LOG) << "Gonna restore current here" << currentItemToRestore->subject();
            view->setCurrentIndex(restoreIndex);
        }
        if (edge == 0 && entry) {
            const int top = view->visualRect(restoreIndex).top();
            if (top != entryTop) {
                if (QScrollBar *bar = view->verticalScrollBar()) {
                    bar->setValue(bar->value() + top - entryTop);
                }
            }
        }
    }
    if (resumeSelection) {
        view->suspendSelectionUpdates(false);
    }
}

bool ModelPrivate::stepJobs()
{
    QElapsedTimer clock;
    clock.start();
    if (fillJobs.isEmpty()) {
        // The store told that its last rows are in after the list had placed them all.
        settleThreadsAtFillEnd();
    }
    while (!fillJobs.isEmpty()) {
        ViewFillJob *job = fillJobs.first();
        chunkTimeMs = job->chunkTimeMs;
        idleTimeMs = job->idleTimeMs;
        checkEvery = qMax(1, job->checkEvery);
        // A job that keeps the view connected still tells it of one step as one layout change:
        // every row notification makes the item model visit each persistent index the view keeps
        // (one per expanded thread, and with a filter one per hidden row), which made large
        // folders fill in quadratic time. Between steps the view is connected and up to date:
        // what the step placed is filtered then, as it would have been while connected.
        const bool stepDisconnected = !job->disconnectView && notificationTarget;
        if (job->disconnectView) {
            if (notificationTarget) {
                // The view hears of the whole job as one layout change when it ends.
                disconnectView();
            }
        } else {
            if (stepDisconnected) {
                disconnectView();
            }
            view->setIgnoreUpdateGeometries(true);
        }
        const bool yielded = runJobPasses(job, clock);
        // A job whose passes spent the slice ends in the next step: telling the view of all it
        // placed (one layout change over the whole list, and the expansion of what it placed)
        // is about a slice of work of its own in a large folder. Its passes have nothing left
        // then and it ends at once.
        const bool endsNextStep = !yielded && (job->disconnectView || stepDisconnected)
            && clock.elapsed() > job->chunkTimeMs;
        if (yielded || endsNextStep) {
            if (stepDisconnected) {
                reconnectViewAndExpand();
                applyPendingFilter();
            }
            Q_EMIT q->statusMessage(progressText(job));
            if (!job->disconnectView) {
                view->setIgnoreUpdateGeometries(false);
                geometriesPending = true;
            }
            return true;
        }
        if (loading && fillJobs.size() == 1) {
            // With the view still disconnected, when that is how the job ran: moving messages
            // with it connected told it of each move, a row at a time.
            if (rethreadWaitingMessages(storageModel && !storageModel->isPopulating())
                && !job->disconnectView && !stepDisconnected) {
                reconnectViewAndExpand();
            }
        }
        if (job->disconnectView || stepDisconnected) {
            reconnectViewAndExpand();
            if (loading && fillJobs.size() == 1) {
                // The fill ends with this job, and its end filters the whole tree in this same
                // step: filtering what the job placed first would walk most of it twice (the last
                // pass moves every group header, and a moved header is filtered with its group).
                filterPending.clear();
            } else {
                applyPendingFilter();
            }
        }
        if (!job->disconnectView) {
            view->setIgnoreUpdateGeometries(false);
            geometriesPending = true;
        }
        fillJobs.removeFirst();
        const int jobChunk = job->chunkTimeMs;
        delete job;
        const qint64 elapsed = clock.elapsed();
        if ((elapsed > jobChunk || elapsed < 0) && !fillJobs.isEmpty()) {
            return true;
        }
    }
    // Said once the step's end is through too: whoever waits for it sees the list as it is.
    readyPending = true;
    return false;
}

// The view is told of the moves as one layout change, and only when something moves: most
// fills end with every reply where it was.
void ModelPrivate::settleThreadsAtFillEnd()
{
    if (!loading || !storageModel || storageModel->isPopulating() || !viewConnected()) {
        return;
    }
    if (rethreadWaitingMessages(true)) {
        reconnectViewAndExpand();
        // The fill ends in this step and filters the whole tree then.
        filterPending.clear();
    }
}

void ModelPrivate::disconnectView()
{
    // The indexes the view keeps are moved to their items' new places when it is reconnected.
    Q_EMIT q->layoutAboutToBeChanged();
    disconnectedPersistent = q->persistentIndexList();
    disconnectedGone.clear();
    pendingPaths.clear();
    notificationTarget = nullptr;
}

void ModelPrivate::reconnectView()
{
    // Still disconnected: the moves of the re-sorted threads are part of the one layout change.
    raiseDeferredMaxDates();
    pendingPaths.clear();
    notificationTarget = q;
    view->modelAboutToEmitLayoutChanged();
    // Rows moved by many insertions at once: the cached rows of the kept items' siblings are set
    // once per parent, instead of each being searched for from a row that is far off. The view
    // keeps an index per open thread (tens of thousands in a large folder): each is looked at
    // once, and only the few items deleted meanwhile are looked up in a table.
    const qsizetype kept = disconnectedPersistent.size();
    std::vector<Item *> items(size_t(kept), nullptr);
    QSet<Item *> parents;
    Item *lastParent = nullptr;
    for (qsizetype i = 0; i < kept; ++i) {
        auto *item = static_cast<Item *>(disconnectedPersistent.at(i).internalPointer());
        if (disconnectedGone.contains(item)) {
            continue;
        }
        items[size_t(i)] = item;
        Item *parent = item->parent();
        if (parent && parent != lastParent) {
            parents.insert(parent);
            lastParent = parent;
        }
    }
    for (Item *parent : std::as_const(parents)) {
        parent->refreshChildIndexGuesses();
    }
    QModelIndexList to;
    to.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i) {
        Item *item = items[size_t(i)];
        to << (item ? q->indexForItem(item, disconnectedPersistent.at(i).column()) : QModelIndex());
    }
    q->changePersistentIndexList(disconnectedPersistent, to);
    disconnectedPersistent.clear();
    disconnectedGone.clear();
    Q_EMIT q->layoutChanged();
    view->modelEmittedLayoutChanged();
    // A row the view had open keeps its place in the view's eyes, and the moves of the fill may
    // have carried it far below the depth the list opens by itself (a thread read newest first
    // grows at its top): closed again, so that no chain of open rows grows deeper than that.
    for (const QModelIndex &index : std::as_const(to)) {
        if (index.isValid() && index.column() == 0
            && isNestedAtLeast(static_cast<Item *>(index.internalPointer()), MaxOpenedDepth)
            && view->isExpanded(index)) {
            view->collapse(index);
        }
    }
    viewReconnectedInStep = true;
}

void ModelPrivate::reconnectViewAndExpand()
{
    reconnectView();
    if (rootItem->childItems()) {
        const QList<Item *> children = *rootItem->childItems();
        rootItem->refreshChildIndexGuesses();
        for (Item *child : children) {
            if (child->expandState() == Item::ExpandPending) {
                applyPendingExpansion(child);
            }
        }
    }
}

void ModelPrivate::applyPendingFilter()
{
    const QSet<Item *> pending = std::exchange(filterPending, {});
    if (!filter || !viewConnected()) {
        return;
    }
    // An item below another pending one is filtered with that one's subtree (filtering a row
    // twice gives what filtering it once gives): the replies of a thread read newest first each
    // take the thread so far along when they move under their parent, and filtering each of
    // them with its subtree walked a deep thread once for every message. Whether an ancestor is
    // pending is remembered for each item met on the way up, so no path is walked twice.
    QHash<const Item *, bool> belowPending;
    const auto coveredByAncestor = [&](const Item *item) {
        return hasAncestorWhere(item, belowPending,
            [&](const Item *up) { return pending.contains(const_cast<Item *>(up)); });
    };
    for (Item *item : pending) {
        if (!item->parent() || !item->isViewable() || coveredByAncestor(item)) {
            continue;
        }
        if (item->type() != Item::Message) {
            applyFilterToSubtree(item, QModelIndex());
        } else if (applyFilterToSubtree(item, q->indexForItem(item->parent(), 0))) {
            view->expandAncestorsOf(item);
        }
    }
}

QString ModelPrivate::progressText(const ViewFillJob *job) const
{
    const int done = job->currentIndex - job->firstIndex;
    const int total = job->lastIndex - job->firstIndex + 1;
    switch (job->pass) {
    case ViewFillJob::Fill:
    case ViewFillJob::Cleanup:
    case ViewFillJob::Update:
        return zuvoi18np("Processed 1 Message of %2", "Processed %1 Messages of %2", done, total);
    case ViewFillJob::ParentLookup:
    case ViewFillJob::SubjectGuess:
        return zuvoi18np("Threaded 1 Message of %2", "Threaded %1 Messages of %2", done, total);
    case ViewFillJob::GroupAttach:
        return zuvoi18np("Grouped 1 Thread of %2", "Grouped %1 Threads of %2", done, total);
    case ViewFillJob::GroupUpdate:
        return zuvoi18np("Updated 1 Group of %2", "Updated %1 Groups of %2", done, total);
    }
    return {};
}

bool ModelPrivate::shouldYield(int handled, const QElapsedTimer &clock) const
{
    return handled % checkEvery == 0 && clock.elapsed() > chunkTimeMs;
}

bool ModelPrivate::runJobPasses(ViewFillJob *job, QElapsedTimer &clock)
{
    while (true) {
        bool yielded = false;
        if (job->pass != ViewFillJob::Fill && job->pass != ViewFillJob::ParentLookup
            && job->pass != ViewFillJob::SubjectGuess) {
            // What follows removes messages, reads their changed dates or groups and sorts the
            // threads by their newest date.
            raiseDeferredMaxDates();
        }
        switch (job->pass) {
        case ViewFillJob::Fill:
            yielded = fillPass(job, clock);
            break;
        case ViewFillJob::Cleanup:
            yielded = cleanupPass(job, clock);
            break;
        case ViewFillJob::Update:
            yielded = updatePass(job, clock);
            break;
        case ViewFillJob::ParentLookup:
            yielded = parentLookupPass(job, clock);
            break;
        case ViewFillJob::SubjectGuess:
            yielded = subjectGuessPass(job, clock);
            break;
        case ViewFillJob::GroupAttach:
            yielded = groupAttachPass(job, clock);
            break;
        case ViewFillJob::GroupUpdate:
            yielded = groupUpdatePass(job, clock);
            break;
        }
        if (yielded) {
            return true;
        }
        int next = 0;
        switch (job->pass) {
        case ViewFillJob::Fill:
        case ViewFillJob::Cleanup:
            job->pass = ViewFillJob::ParentLookup;
            next = int(parentLookupQueue.count());
            break;
        case ViewFillJob::ParentLookup:
            job->pass = ViewFillJob::SubjectGuess;
            next = int(subjectGuessQueue.count());
            break;
        case ViewFillJob::SubjectGuess:
            job->pass = ViewFillJob::GroupAttach;
            next = int(groupAttachQueue.count());
            break;
        case ViewFillJob::GroupAttach:
        case ViewFillJob::Update:
            job->pass = ViewFillJob::GroupUpdate;
            next = int(groupHeadersToUpdate.count());
            break;
        case ViewFillJob::GroupUpdate:
            return false;
        }
        job->firstIndex = 0;
        job->currentIndex = 0;
        job->lastIndex = next - 1;
        if (clock.elapsed() > chunkTimeMs) {
            return true;
        }
    }
}

bool ModelPrivate::fillPass(ViewFillJob *job, QElapsedTimer &clock)
{
    qint64 pendingId = preSelectionMode == PreSelectLastSelected
        ? qint64(storageModel->preSelectedMessage())
        : 0;
    const Aggregation::Threading threadingLevel = threading();
    while (job->currentIndex <= job->lastIndex) {
        const int row = job->currentIndex;
        MessageItem *mi = spareItem ? spareItem : new MessageItem();
        spareItem = nullptr;
        if (!storageModel->initializeMessageItem(mi, row, useReceiver)) {
            qCWarning(ROSTREL_LOG)
                << "Fill of the MessageItem at storage row index " << row << " failed";
            spareItem = mi;
        } else {
            if (pendingId && pendingId == mi->storageItemId()) {
                preSelectedItem = mi;
                pendingId = 0;
            }
            if (mi->date() != UnknownDate) {
                if (!oldestItem || mi->date() < oldestItem->date()) {
                    oldestItem = mi;
                }
                if (!newestItem || mi->date() > newestItem->date()) {
                    newestItem = mi;
                }
            }
            rowMapper->createModelInvariantIndex(row, mi);
            if (threadingLevel != Aggregation::NoThreading) {
                storageModel->fillMessageItemThreadingData(
                    mi, row, StorageModel::ThreadingDataSubset(threadingLevel - 1));
            }
            messageArrived(mi);
        }
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    delete spareItem;
    spareItem = nullptr;
    return false;
}

// Everything the model remembers of a message that is about to be deleted.
void ModelPrivate::forgetRemovedItem(MessageItem *mi)
{
    if (mi == preSelectedItem) {
        preSelectedItem = nullptr;
        preSelectionMode = PreSelectNone;
    }
    if (itemSetManager) {
        itemSetManager->removeMessageItemFromAllSets(mi);
        if (itemSetManager->setCount() <= 0) {
            delete itemSetManager;
            itemSetManager = nullptr;
        }
    }
    threadingCache.forgetItem(mi);
    if (mi == newestItem) {
        newestItem = nullptr;
    }
    if (mi == oldestItem) {
        oldestItem = nullptr;
    }
}

bool ModelPrivate::cleanupPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex) {
        auto *mi = static_cast<MessageItem *>(job->invariants->at(job->currentIndex));
        forgetRemovedItem(mi);
        if (Item *parent = mi->parent()) {
            if (mi == currentItemToRestore) {
                currentItemToRestore = view->messageItemAfter(mi, AnyMessage, false);
                if (!currentItemToRestore) {
                    currentItemToRestore = view->messageItemBefore(mi, AnyMessage, false);
                }
            }
            if (mi->isViewable() && mi->hasChildren() && viewConnected()
                && view->isExpanded(q->indexForItem(mi, 0))) {
                rememberExpandedSubtree(mi);
            }
            parent->takeChildItem(notificationTarget, mi);
            if (parent != rootItem) {
                shrinkAncestorMaxDates(parent, mi);
            }
        }
        orphanedChildren.remove(mi);
        // Queued messages are handled before any cleanup runs, but a message must never be met
        // again after it is gone.
        parentLookupQueue.removeAll(mi);
        subjectGuessQueue.removeAll(mi);
        groupAttachQueue.removeAll(mi);
        leaveThreadingTables(mi);
        while (Item *child = mi->firstChildItem()) {
            auto *cmi = static_cast<MessageItem *>(child);
            mi->takeChildItem(notificationTarget, cmi);
            if (threading() != Aggregation::NoThreading
                && cmi->threadingStatus() == MessageItem::PerfectParentFound
                && !isZero(waitKey(cmi))) {
                addWaiting(cmi);
            }
            cmi->setThreadingStatus(MessageItem::ParentMissing);
            if (currentItemToRestore
                && (cmi == currentItemToRestore || currentItemToRestore->hasAncestor(cmi))) {
                assignMessageToGroup(cmi);
            }
            orphanedChildren.insert(cmi, cmi);
        }
        if (mi == currentItemToRestore) {
            currentItemToRestore = nullptr;
        }
        // A fill step may run with the view disconnected: its kept indexes must not reach a
        // message that is gone (nor a new one born at the same address).
        if (!viewConnected()) {
            disconnectedGone.insert(mi);
        }
        filterPending.remove(mi);
        pendingPaths.remove(mi);
        delete mi;
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    int moved = 0;
    while (!orphanedChildren.isEmpty()) {
        auto it = orphanedChildren.begin();
        parentLookupQueue << it.key();
        orphanedChildren.erase(it);
        ++moved;
        if (!orphanedChildren.isEmpty() && shouldYield(moved, clock)) {
            return true;
        }
    }
    return false;
}

bool ModelPrivate::updatePass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex) {
        auto *mi = static_cast<MessageItem *>(job->invariants->at(job->currentIndex));
        ++job->currentIndex;
        const int row = rowMapper->storageRowOf(mi);
        if (row < 0) {
            continue;
        }
        const qint64 date = mi->date();
        const qint64 maxDate = mi->maxDate();
        const bool toAct = mi->status().isToAct();
        const bool read = mi->status().isRead();
        const bool important = mi->status().isImportant();
        const bool attachment = mi->status().hasAttachment();
        const Aggregation::Threading level = threading();
        if (level >= Aggregation::PerfectAndReferences) {
            unindexByReferences(mi);
        }
        if (level == Aggregation::PerfectReferencesAndSubject) {
            unindexBySubject(mi);
        }
        storageModel->updateMessageItemData(mi, row);
        const QModelIndex index = q->indexForItem(mi, 0);
        if (index.isValid()) {
            Q_EMIT q->dataChanged(index, index);
        }
        if (level >= Aggregation::PerfectAndReferences) {
            indexByReferences(mi);
        }
        if (level == Aggregation::PerfectReferencesAndSubject) {
            indexBySubject(mi);
        }
        int flags = 0;
        if (date != mi->date()) {
            flags |= ChangeDate;
        }
        if (maxDate != mi->maxDate()) {
            flags |= ChangeMaxDate;
        }
        if (toAct != mi->status().isToAct()) {
            flags |= ChangeActionItem;
        }
        if (read != mi->status().isRead()) {
            flags |= ChangeUnread;
        }
        if (important != mi->status().isImportant()) {
            flags |= ChangeImportant;
        }
        if (attachment != mi->status().hasAttachment()) {
            flags |= ChangeAttachment;
        }
        // Top-level messages are checked too: without grouping a changed state must still move
        // the message when the list is sorted by it.
        if (flags && mi->parent()) {
            if (checkOrderAfterChange(flags, mi->parent(), mi)) {
                raiseAncestorMaxDates(mi);
            }
        }
        if (filter && mi->isViewable()) {
            if (viewConnected()) {
                applyFilterToSubtree(mi->topmostNonRoot(), QModelIndex());
            } else {
                filterPending.insert(mi->topmostNonRoot());
            }
        }
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    return false;
}

bool ModelPrivate::parentLookupPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex && job->currentIndex < parentLookupQueue.count()) {
        lookUpParent(parentLookupQueue.at(job->currentIndex));
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    parentLookupQueue.clear();
    return false;
}

bool ModelPrivate::subjectGuessPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex && job->currentIndex < subjectGuessQueue.count()) {
        MessageItem *mi = subjectGuessQueue.at(job->currentIndex);
        bool adopted = false;
        if ((!mi->parent() || mi->threadingStatus() == MessageItem::ParentMissing)
            && mi->subjectHadPrefix()) {
            if (MessageItem *parent = guessParentBySubject(mi)) {
                adoptFoundParent(parent, mi);
                adopted = true;
            }
        }
        if (!adopted) {
            groupAttachQueue << mi;
        }
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    subjectGuessQueue.clear();
    return false;
}

bool ModelPrivate::groupAttachPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex && job->currentIndex < groupAttachQueue.count()) {
        MessageItem *mi = groupAttachQueue.at(job->currentIndex);
        if (!mi->parent()) {
            assignMessageToGroup(mi);
        }
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    groupAttachQueue.clear();
    return false;
}

bool ModelPrivate::groupUpdatePass(ViewFillJob *job, QElapsedTimer &clock)
{
    int handled = 0;
    while (!groupHeadersToUpdate.isEmpty()) {
        GroupHeaderItem *header = groupHeadersToUpdate.takeFirst();
        groupHeadersToUpdateSet.remove(header);
        updateGroupHeader(header);
        ++handled;
        ++job->currentIndex;
        if (!groupHeadersToUpdate.isEmpty() && shouldYield(handled, clock)) {
            return true;
        }
    }
    return false;
}

void ModelPrivate::onStorageRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const int count = last - first + 1;
    rowMapper->storageRowsInserted(first, count);
    for (int i = 0; i < fillJobs.count(); ++i) {
        ViewFillJob *job = fillJobs.at(i);
        if (job->pass != ViewFillJob::Fill || job->currentIndex > job->lastIndex
            || first > job->lastIndex) {
            continue;
        }
        if (first <= job->currentIndex) {
            job->currentIndex += count;
            job->lastIndex += count;
        } else {
            fillJobs.insert(i + 1,
                new ViewFillJob(last + 1, job->lastIndex + count, job->chunkTimeMs, job->idleTimeMs,
                    job->checkEvery, ViewFillJob::Fill, false));
            job->lastIndex = first - 1;
            ++i;
        }
    }
    ViewFillJob *lastJob = fillJobs.isEmpty() ? nullptr : fillJobs.last();
    if (lastJob && lastJob->pass == ViewFillJob::Fill && lastJob->currentIndex <= lastJob->lastIndex
        && lastJob->lastIndex == first - 1) {
        lastJob->lastIndex = last;
    } else {
        fillJobs << fillJob(first, last, ChangeSlices, ViewFillJob::Fill, false);
    }
    if (!fillTimer.isActive()) {
        fillTimer.start(idleTimeMs);
    }
}

void ModelPrivate::onStorageRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    if (fillJobs.isEmpty() && storageModel->rowCount(QModelIndex()) == 0) {
        clear();
        return;
    }
    const int count = last - first + 1;
    for (int i = 0; i < fillJobs.count(); ++i) {
        ViewFillJob *job = fillJobs.at(i);
        if (job->pass != ViewFillJob::Fill || job->currentIndex > job->lastIndex
            || first > job->lastIndex) {
            continue;
        }
        if (first > job->currentIndex) {
            const int oldLast = job->lastIndex;
            job->lastIndex = first - 1;
            if (last < oldLast) {
                fillJobs.insert(i + 1,
                    new ViewFillJob(first, oldLast - count, job->chunkTimeMs, job->idleTimeMs,
                        job->checkEvery, ViewFillJob::Fill, false));
                ++i;
            }
        } else if (last >= job->lastIndex) {
            job->currentIndex = job->lastIndex + 1;
        } else if (last < job->currentIndex) {
            job->currentIndex -= count;
            job->lastIndex -= count;
        } else {
            job->currentIndex = first;
            job->lastIndex -= count;
        }
    }
    QList<ModelInvariantIndex *> *removed = rowMapper->storageRowsRemoved(first, count);
    if (!removed) {
        return;
    }
    ViewFillJob *lastJob = fillJobs.isEmpty() ? nullptr : fillJobs.last();
    if (lastJob && lastJob->pass == ViewFillJob::Cleanup
        && lastJob->currentIndex <= lastJob->lastIndex && lastJob->invariants) {
        lastJob->invariants->append(*removed);
        lastJob->lastIndex += int(removed->count());
        delete removed;
    } else {
        fillJobs << fillJob(
            0, int(removed->count()) - 1, ChangeSlices, ViewFillJob::Cleanup, false, removed);
    }
    if (!fillTimer.isActive()) {
        fillTimer.start(idleTimeMs);
    }
}

void ModelPrivate::onStorageDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    QList<ModelInvariantIndex *> *changed
        = rowMapper->invariantsInStorageRows(topLeft.row(), bottomRight.row() - topLeft.row() + 1);
    if (!changed) {
        return;
    }
    ViewFillJob *lastJob = fillJobs.isEmpty() ? nullptr : fillJobs.last();
    if (lastJob && lastJob->pass == ViewFillJob::Update
        && lastJob->currentIndex <= lastJob->lastIndex && lastJob->invariants) {
        lastJob->invariants->append(*changed);
        lastJob->lastIndex += int(changed->count());
        delete changed;
    } else {
        fillJobs << fillJob(
            0, int(changed->count()) - 1, ChangeSlices, ViewFillJob::Update, false, changed);
    }
    if (!fillTimer.isActive()) {
        fillTimer.start(idleTimeMs);
    }
}

void ModelPrivate::onStorageLayoutChanged()
{
    qCDebug(ROSTREL_LOG) << "Storage model layout changed";
    q->setStorageModel(storageModel, PreSelectLastSelected);
    qCDebug(ROSTREL_LOG) << "Storage model layout changed done";
}
