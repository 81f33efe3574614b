// Threading of the message list model: the tables by message id, references and subject, and
// the search for a message's parent.

#include "model_p.h"

#include "rostrel_debug.h"
#include "storagemodelbase.h"

#include <QHash>

#include <algorithm>

using namespace Rostrel::Core;

namespace
{
// The list tables are sorted by date, then by the store's item id: of equal dates the subject
// guess and the references match take the first, and that must be the same message on every
// load, which the items' addresses are not.
bool datedBefore(const MessageItem *a, const MessageItem *b)
{
    if (a->date() != b->date()) {
        return a->date() < b->date();
    }
    if (a->itemId() != b->itemId()) {
        return a->itemId() < b->itemId();
    }
    return std::less<const MessageItem *>()(a, b);
}

void indexInList(std::unordered_map<ThreadingKey, DatedItems, ThreadingKeyHash> &table,
    const ThreadingKey &key, MessageItem *mi)
{
    table[key].insert(mi);
}

void unindexFromList(std::unordered_map<ThreadingKey, DatedItems, ThreadingKeyHash> &table,
    const ThreadingKey &key, MessageItem *mi)
{
    auto it = table.find(key);
    if (it == table.end()) {
        return;
    }
    it->second.remove(mi);
    if (it->second.isEmpty()) {
        table.erase(it);
    }
}
}

void DatedItems::insert(MessageItem *mi)
{
    if (mSize == 0 && !mCapacity) {
        mOne = mi;
        mSize = 1;
        return;
    }
    if (mSize == mCapacity || !mCapacity) {
        const quint32 capacity = mCapacity ? mCapacity * 2 : 2;
        auto *grown = new MessageItem *[capacity];
        std::copy(begin(), end(), grown);
        if (mCapacity) {
            delete[] mMany;
        }
        mMany = grown;
        mCapacity = capacity;
    }
    MessageItem **pos = std::lower_bound(mMany, mMany + mSize, mi, datedBefore);
    std::move_backward(pos, mMany + mSize, mMany + mSize + 1);
    *pos = mi;
    ++mSize;
}

void DatedItems::remove(MessageItem *mi)
{
    if (!mCapacity) {
        if (mSize == 1 && mOne == mi) {
            mOne = nullptr;
            mSize = 0;
        }
        return;
    }
    MessageItem **last = mMany + mSize;
    MessageItem **pos = std::lower_bound(mMany, last, mi, datedBefore);
    if (pos == last || *pos != mi) {
        // The date changed behind the table's back; find it the slow way.
        pos = std::find(mMany, last, mi);
        if (pos == last) {
            return;
        }
    }
    std::move(pos + 1, last, pos);
    --mSize;
    if (mSize == 1) {
        MessageItem *const remaining = mMany[0];
        delete[] mMany;
        mOne = remaining;
        mCapacity = 0;
    }
}

bool ModelPrivate::refusesParent(const MessageItem *mi, const Item *candidate)
{
    if (candidate == mi) {
        return true;
    }
    return mi->hasChildren() && candidate->hasAncestor(mi);
}

void ModelPrivate::indexByReferences(MessageItem *mi)
{
    if (!isZero(mi->referencesKey())) {
        indexInList(itemsByReferences, mi->referencesKey(), mi);
    }
}

void ModelPrivate::unindexByReferences(MessageItem *mi)
{
    if (!isZero(mi->referencesKey())) {
        unindexFromList(itemsByReferences, mi->referencesKey(), mi);
    }
}

void ModelPrivate::indexBySubject(MessageItem *mi)
{
    if (!isZero(mi->subjectKey())) {
        indexInList(itemsBySubject, mi->subjectKey(), mi);
    }
}

void ModelPrivate::unindexBySubject(MessageItem *mi)
{
    if (!isZero(mi->subjectKey())) {
        unindexFromList(itemsBySubject, mi->subjectKey(), mi);
    }
}

ThreadingKey ModelPrivate::waitKey(const MessageItem *mi) const
{
    if (!isZero(mi->inReplyToKey()) || threading() < Aggregation::PerfectAndReferences
        || mi->referenceChain().isEmpty()) {
        return mi->inReplyToKey();
    }
    return mi->referenceChain().constLast();
}

void ModelPrivate::addWaiting(MessageItem *mi)
{
    QList<MessageItem *> &list = waitingForParent[waitKey(mi)];
    if (!list.contains(mi)) {
        list << mi;
    }
}

void ModelPrivate::removeWaiting(MessageItem *mi)
{
    auto it = waitingForParent.find(waitKey(mi));
    if (it == waitingForParent.end()) {
        return;
    }
    it->second.removeAll(mi);
    if (it->second.isEmpty()) {
        waitingForParent.erase(it);
    }
}

void ModelPrivate::leaveThreadingTables(MessageItem *mi)
{
    const Aggregation::Threading level = threading();
    if (level == Aggregation::NoThreading) {
        return;
    }
    itemsByMessageId.removeIfHeldBy(mi->messageIdKey(), mi);
    if (level >= Aggregation::PerfectAndReferences) {
        unindexByReferences(mi);
    }
    if (level == Aggregation::PerfectReferencesAndSubject) {
        unindexBySubject(mi);
    }
    // Whatever its status became since it was entered: a message that turned non-threadable can
    // still wait there, and must not be found after it is gone.
    if (!isZero(waitKey(mi))) {
        removeWaiting(mi);
    }
}

void ModelPrivate::messageArrived(MessageItem *mi)
{
    const Aggregation::Threading level = threading();
    if (level == Aggregation::NoThreading) {
        mi->setThreadingStatus(MessageItem::NonThreadable);
        if (grouping() != Aggregation::NoGrouping) {
            assignMessageToGroup(mi);
        } else {
            adoptMessage(rootItem, mi, true);
        }
        return;
    }
    if (level >= Aggregation::PerfectAndReferences) {
        indexByReferences(mi);
    }
    if (level == Aggregation::PerfectReferencesAndSubject) {
        indexBySubject(mi);
    }
    if (!isZero(mi->messageIdKey())) {
        itemsByMessageId.insert(mi->messageIdKey(), mi);
    }
    threadingCache.registerItem(mi);
    // Replies that arrived before this message and wait for it move under it whatever the
    // threading cache says of its own parent: otherwise a reload with the cache warm would leave
    // them where the first fill had moved them away from.
    bool movedViewableChild = false;
    if (!isZero(mi->messageIdKey())) {
        auto waiting = waitingForParent.find(mi->messageIdKey());
        if (waiting != waitingForParent.end()) {
            const QList<MessageItem *> children = waiting->second;
            for (auto it = children.crbegin(); it != children.crend(); ++it) {
                MessageItem *child = *it;
                if (child == mi || refusesParent(child, mi)) {
                    continue;
                }
                if (child->threadingStatus() != MessageItem::ImperfectParentFound
                    && child->threadingStatus() != MessageItem::ParentMissing) {
                    qCCritical(ROSTREL_LOG) << "Got message " << child << " with threading status"
                                            << int(child->threadingStatus());
                }
                if (child->isViewable()) {
                    movedViewableChild = true;
                }
                child->setThreadingStatus(MessageItem::PerfectParentFound);
                adoptMessage(mi, child, true);
            }
        }
    }

    qint64 cachedId = -1;
    MessageItem *cached = threadingCache.cachedParentOf(mi, cachedId);
    if (cached && !refusesParent(mi, cached)) {
        mi->setThreadingStatus(MessageItem::PerfectParentFound);
        adoptMessage(cached, mi, true);
    } else if (cachedId > 0) {
        mi->setThreadingStatus(MessageItem::ParentMissing);
        parentLookupQueue << mi;
    } else if (cachedId == 0) {
        mi->setThreadingStatus(MessageItem::NonThreadable);
        groupAttachQueue << mi;
    } else {
        placeArrivedMessage(mi);
    }
    if (movedViewableChild && !mi->isViewable()) {
        MessageItem *top = mi->topmostMessage();
        if (!top->parent()) {
            // Still queued for its own parent: grouped for now, it keeps looking.
            top->setThreadingStatus(MessageItem::ParentMissing);
        }
        assignMessageToGroup(top);
    }
}

// A message the threading cache knows nothing of: its parent by In-Reply-To when loaded, else
// queued for the parent lookup, or grouped when it has nothing to thread by.
void ModelPrivate::placeArrivedMessage(MessageItem *mi)
{
    const Aggregation::Threading level = threading();

    if (!isZero(mi->inReplyToKey())) {
        MessageItem *hit = itemsByMessageId.value(mi->inReplyToKey());
        if (hit && refusesParent(mi, hit)) {
            qCWarning(ROSTREL_LOG)
                << "Circular In-Reply-To reference loop detected in the message tree";
            parentLookupQueue << mi;
        } else if (hit) {
            mi->setThreadingStatus(MessageItem::PerfectParentFound);
            adoptMessage(hit, mi, true);
        } else {
            parentLookupQueue << mi;
        }
    } else if ((level == Aggregation::PerfectReferencesAndSubject && mi->subjectHadPrefix())
        || (level >= Aggregation::PerfectAndReferences && !isZero(mi->referencesKey()))
        || (grouping() != Aggregation::NoGrouping && threadLeaderIsMostRecent())) {
        parentLookupQueue << mi;
    } else {
        mi->setThreadingStatus(MessageItem::NonThreadable);
        assignMessageToGroup(mi);
    }
}

void ModelPrivate::lookUpParent(MessageItem *mi)
{
    if (mi->parent() && mi->threadingStatus() != MessageItem::ParentMissing) {
        if (!mi->isViewable()) {
            qCWarning(ROSTREL_LOG) << "Non viewable message " << mi << " subject " << mi->subject();
        }
        return;
    }
    qint64 cachedId = -1;
    MessageItem *cached = threadingCache.cachedParentOf(mi, cachedId);
    if (cached && !refusesParent(mi, cached)) {
        mi->setThreadingStatus(MessageItem::PerfectParentFound);
        adoptMessage(cached, mi, false);
        return;
    }
    MessageItem *parent = nullptr;
    if (cachedId > 0) {
        // The cached parent is not loaded: what the cache said is dropped, but the message stays
        // known to it, for the replies whose cached parent it is.
        threadingCache.forgetParentOf(mi);
        parent = findMessageParent(mi);
    } else if (cachedId < 0) {
        parent = findMessageParent(mi);
    }
    if (parent) {
        adoptFoundParent(parent, mi);
        return;
    }
    switch (mi->threadingStatus()) {
    case MessageItem::NonThreadable:
        groupAttachQueue << mi;
        break;
    case MessageItem::ParentMissing:
        if (threading() == Aggregation::PerfectReferencesAndSubject) {
            subjectGuessQueue << mi;
        } else {
            groupAttachQueue << mi;
        }
        break;
    default:
        qCWarning(ROSTREL_LOG)
            << "ERROR: Invalid message threading status returned by findMessageParent()!";
        break;
    }
}

// A message placed while its parent was missing took the nearest ancestor loaded then, or the
// best subject match then, or none; one loaded since may be nearer or better. Looked at again as
// the fill's last job ends, so that the tree does not depend on the order the messages came in (the
// first fill hears of them page by page as the store reads them, a reload of the whole folder
// newest first). Not after later changes: with the view connected, moving the replies of a thousand
// removed messages one by one held the list for a second.
//
// The waiting messages are looked at on every job's end while the list loads; a reply known only
// by its subject waits in no table and is guessed again once every message is in (`settle`): the
// guess it got while a page was missing may be worse than one loaded since, or none. Both go
// oldest first, then by item id, so that the loop test sees the same tree on every load.
bool ModelPrivate::rethreadWaitingMessages(bool settle)
{
    if (threading() < Aggregation::PerfectAndReferences) {
        return false;
    }
    const auto unsettled = [](const MessageItem *mi) {
        const MessageItem::ThreadingStatus status = mi->threadingStatus();
        return mi->parent()
            && (status == MessageItem::ImperfectParentFound
                || status == MessageItem::ParentMissing);
    };
    std::vector<MessageItem *> looked;
    for (const auto &entry : waitingForParent) {
        for (MessageItem *mi : entry.second) {
            if (unsettled(mi)) {
                looked.push_back(mi);
            }
        }
    }
    const bool bySubject = threading() == Aggregation::PerfectReferencesAndSubject;
    if (settle && bySubject) {
        for (const auto &entry : itemsBySubject) {
            for (MessageItem *mi : entry.second) {
                if (mi->subjectHadPrefix() && isZero(waitKey(mi)) && unsettled(mi)) {
                    looked.push_back(mi);
                }
            }
        }
    }
    if (looked.empty()) {
        return false;
    }
    std::sort(looked.begin(), looked.end(), datedBefore);
    bool disconnected = false;
    for (MessageItem *mi : looked) {
        const MessageItem::ThreadingStatus status = mi->threadingStatus();
        Item *was = mi->parent();
        MessageItem *parent = findMessageParent(mi);
        if (!parent && bySubject && mi->subjectHadPrefix()) {
            parent = guessParentBySubject(mi);
        }
        if (!parent || parent == was) {
            mi->setThreadingStatus(status);
            continue;
        }
        if (viewConnected()) {
            // Told as one layout change, not a row at a time.
            disconnectView();
            disconnected = true;
        }
        adoptFoundParent(parent, mi);
    }
    return disconnected;
}

MessageItem *ModelPrivate::findMessageParent(MessageItem *mi)
{
    const Aggregation::Threading level = threading();
    bool keyPresent = false;
    if (!isZero(mi->inReplyToKey())) {
        keyPresent = true;
        if (MessageItem *hit = itemsByMessageId.value(mi->inReplyToKey())) {
            if (!refusesParent(mi, hit)) {
                mi->setThreadingStatus(MessageItem::PerfectParentFound);
                return hit;
            }
            qCWarning(ROSTREL_LOG)
                << "Circular In-Reply-To reference loop detected in the message tree";
            mi->setThreadingStatus(MessageItem::NonThreadable);
            return nullptr;
        }
    }
    if (level == Aggregation::PerfectOnly) {
        mi->setThreadingStatus(
            keyPresent ? MessageItem::ParentMissing : MessageItem::NonThreadable);
        return nullptr;
    }
    // References lists the ancestors oldest first, the parent last: the nearest one loaded is
    // the best parent there is. Without In-Reply-To the last id is the parent itself.
    const QList<ThreadingKey> &chain = mi->referenceChain();
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        MessageItem *hit = itemsByMessageId.value(chain.at(i));
        if (!hit || refusesParent(mi, hit)) {
            continue;
        }
        const bool parentItself = i == chain.size() - 1 && isZero(mi->inReplyToKey());
        mi->setThreadingStatus(
            parentItself ? MessageItem::PerfectParentFound : MessageItem::ImperfectParentFound);
        return hit;
    }
    if (!isZero(mi->referencesKey())) {
        if (MessageItem *hit = itemsByMessageId.value(mi->referencesKey())) {
            if (!refusesParent(mi, hit)) {
                mi->setThreadingStatus(MessageItem::ImperfectParentFound);
                return hit;
            }
            qCWarning(ROSTREL_LOG) << "Circular reference loop detected in the message tree";
            mi->setThreadingStatus(MessageItem::NonThreadable);
            return nullptr;
        }
        keyPresent = true;
        auto list = itemsByReferences.find(mi->referencesKey());
        if (list != itemsByReferences.end() && !list->second.isEmpty()) {
            MessageItem *oldest = list->second.first();
            if (!refusesParent(mi, oldest)) {
                mi->setThreadingStatus(MessageItem::ImperfectParentFound);
                return oldest;
            }
        }
    }
    if (level == Aggregation::PerfectAndReferences) {
        mi->setThreadingStatus(
            keyPresent ? MessageItem::ParentMissing : MessageItem::NonThreadable);
        return nullptr;
    }
    mi->setThreadingStatus(keyPresent || mi->subjectHadPrefix() ? MessageItem::ParentMissing
                                                                : MessageItem::NonThreadable);
    return nullptr;
}

MessageItem *ModelPrivate::guessParentBySubject(MessageItem *mi)
{
    if (isZero(mi->subjectKey())) {
        return nullptr;
    }
    auto list = itemsBySubject.find(mi->subjectKey());
    if (list == itemsBySubject.end() || list->second.isEmpty()) {
        return nullptr;
    }
    // The list runs oldest first: the best is the most recent candidate at least two minutes
    // older than the message and at most 42 days and 98 seconds, of equal dates the first in
    // list order that is not below the message. Found from the newest end of that window, so
    // that a long list of one subject is not walked from its start for every guess.
    // 64 bits: dates past 2038 and the unknown date must not wrap around.
    const qint64 date = mi->date();
    // A candidate below the message cannot be its parent. In a thread of one subject as deep as
    // the folder (a reference cycle broken at this message) every candidate lies below it, and a
    // walk up from each to the top was one walk of the thread for every candidate: what each walk
    // learns of the items it passes (below the message or not) is kept for the next one.
    QHash<const Item *, bool> below;
    const auto liesBelow = [mi, &below](const Item *candidate) {
        return hasAncestorWhere(candidate, below, [mi](const Item *up) { return up == mi; });
    };
    MessageItem *const *first = list->second.begin();
    MessageItem *const *end = std::partition_point(first, list->second.end(),
        [date](const MessageItem *candidate) { return date - candidate->date() >= 120; });
    while (end != first) {
        const qint64 groupDate = (*(end - 1))->date();
        if (groupDate <= 0 || date - groupDate > 3628898) {
            break;
        }
        MessageItem *const *group = std::partition_point(first, end,
            [groupDate](const MessageItem *candidate) { return candidate->date() < groupDate; });
        for (MessageItem *const *it = group; it != end; ++it) {
            if (!(mi->hasChildren() && liesBelow(*it))) {
                mi->setThreadingStatus(MessageItem::ImperfectParentFound);
                return *it;
            }
        }
        end = group;
    }
    return nullptr;
}

// A shown message moved under a parent the view does not show yet would drop out of the list:
// the parent's thread is then marked as missing its own parent and placed in a group now.
void ModelPrivate::adoptFoundParent(MessageItem *parent, MessageItem *mi)
{
    const bool wasViewable = mi->isViewable();
    adoptMessage(parent, mi, true);
    if (wasViewable && !parent->isViewable()) {
        MessageItem *top = parent->topmostMessage();
        top->setThreadingStatus(MessageItem::ParentMissing);
        assignMessageToGroup(top);
    }
}

void ModelPrivate::adoptMessage(Item *parent, MessageItem *mi, bool recordInCache)
{
    bool sameParent = false;
    if (Item *oldParent = mi->parent()) {
        if (mi->isViewable() && mi->hasChildren() && viewConnected()
            && view->isExpanded(q->indexForItem(mi, 0))) {
            rememberExpandedSubtree(mi);
        }
        oldParent->takeChildItem(notificationTarget, mi);
        if (oldParent == parent) {
            sameParent = true;
        } else if (oldParent != rootItem) {
            shrinkAncestorMaxDates(oldParent, mi);
        }
    }
    if (!sameParent) {
        switch (mi->threadingStatus()) {
        case MessageItem::ImperfectParentFound:
        case MessageItem::ParentMissing:
            if (!isZero(waitKey(mi))) {
                addWaiting(mi);
            }
            break;
        case MessageItem::PerfectParentFound:
            if (!isZero(waitKey(mi))) {
                removeWaiting(mi);
            }
            if (recordInCache && parent->type() == Item::Message) {
                threadingCache.recordParent(mi, static_cast<MessageItem *>(parent));
            }
            break;
        case MessageItem::NonThreadable:
            break;
        }
    }
    mi->setParent(parent);
    if (parent->type() == Item::Message && (parent->status().toQInt32() & watchedOrIgnoredBits)) {
        Olvenda::MessageStatus status = mi->status();
        if (parent->status().isWatched()) {
            status.setWatched(true);
        } else {
            status.setIgnored(true);
        }
        // Only a real change is written: re-threading a folder must not rewrite every reply.
        if (status.toQInt32() != mi->status().toQInt32()) {
            mi->setStatus(status);
            const int row = rowMapper->storageRowOf(mi);
            if (storageModel && row >= 0) {
                storageModel->setMessageItemStatus(mi, row, status);
            }
        }
    }
    insertChildSorted(parent, mi);
    applyThreadExpandPolicy(parent, mi);
    if (mi->isViewable() && filter && viewConnected()) {
        if (applyFilterToSubtree(mi, q->indexForItem(parent, 0))) {
            view->expandAncestorsOf(mi);
        }
    } else if (filter && !viewConnected()) {
        filterPending.insert(mi);
    }
    if (parent != rootItem && !sameParent) {
        if (!viewConnected() && parent->type() == Item::Message && !raisingDeferredMaxDates) {
            // Raised when the view is told, or before a thread is grouped by its newest date.
            maxDatesToRaise.push_back(mi);
        } else {
            raiseAncestorMaxDates(mi);
        }
    }
}
