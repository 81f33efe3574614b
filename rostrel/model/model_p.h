// Private to Rostrel: not installed, not part of its API (tests may include it).
// Private part of the message list model: the item tree, the fill-job queue and its pass queues,
// and the threading and grouping tables. Not part of the API; tests include it.
#pragma once

#include "model.h"

#include "aggregation.h"
#include "item_p.h"
#include "messageitem.h"
#include "modelinvariantrowmapper.h"
#include "sortorder.h"
#include "threadingcache.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Rostrel
{
namespace Core
{
class GroupHeaderItem;
class StorageModel;

// One queued unit of fill work; the meaning of its indexes depends on the pass it is in.
class ViewFillJob
{
public:
    enum Pass
    {
        Fill = 0,
        Cleanup = 1,
        Update = 2,
        ParentLookup = 3,
        SubjectGuess = 4,
        GroupAttach = 5,
        GroupUpdate = 6,
    };

    ViewFillJob(int firstIndex, int lastIndex, int chunkTimeMs, int idleTimeMs, int checkEvery,
        Pass pass, bool disconnectView, QList<ModelInvariantIndex *> *invariants = nullptr)
        : firstIndex(firstIndex)
        , currentIndex(firstIndex)
        , lastIndex(lastIndex)
        , invariants(invariants)
        , chunkTimeMs(chunkTimeMs)
        , idleTimeMs(idleTimeMs)
        , checkEvery(checkEvery)
        , pass(pass)
        , disconnectView(disconnectView)
    { }
    ~ViewFillJob() { delete invariants; }
    Q_DISABLE_COPY(ViewFillJob)

    int firstIndex;
    int currentIndex;
    int lastIndex;
    QList<ModelInvariantIndex *> *invariants;
    int chunkTimeMs;
    int idleTimeMs;
    int checkEvery;
    Pass pass;
    bool disconnectView;
};

struct ThreadingKeyHash
{
    size_t operator()(const ThreadingKey &key) const noexcept
    {
        quint64 a;
        quint64 b;
        memcpy(&a, key.data(), 8);
        memcpy(&b, key.data() + 8, 8);
        return qHash(a) ^ qHash(b);
    }
};

// An unset key is all zero bytes: the message carries no such id.
inline bool isZero(const ThreadingKey &key)
{
    for (quint8 byte : key) {
        if (byte) {
            return false;
        }
    }
    return true;
}

// The message of each Message-ID, in an open hash table: a node of its own for every message
// cost a 48-byte heap block and a bucket pointer a message.
class MessageIdTable
{
public:
    // None for an id that is not in the table.
    [[nodiscard]] MessageItem *value(const ThreadingKey &key) const
    {
        return mItems.value({ key });
    }
    void insert(const ThreadingKey &key, MessageItem *mi) { mItems.insert({ key }, mi); }
    // Only while the message is the one of its id: a later one with the same id took it over.
    void removeIfHeldBy(const ThreadingKey &key, const MessageItem *mi)
    {
        const auto it = mItems.constFind({ key });
        if (it != mItems.cend() && it.value() == mi) {
            mItems.erase(it);
        }
    }
    void reserve(qsizetype size) { mItems.reserve(size); }
    void clear() { mItems.clear(); }

private:
    struct Key
    {
        ThreadingKey key;
        friend bool operator==(const Key &a, const Key &b) { return a.key == b.key; }
        friend size_t qHash(const Key &k, size_t seed) noexcept
        {
            return qHashBits(k.key.data(), k.key.size(), seed);
        }
    };
    QHash<Key, MessageItem *> mItems;
};

// The messages under one key of a threading table, oldest first (by date, then by identity). Most
// keys name a single message, held in place; an array is made only once a second one shares the
// key. A list in every key made each node 16 bytes larger and cost an array block of its own.
class DatedItems
{
public:
    DatedItems() = default;
    ~DatedItems()
    {
        if (mCapacity) {
            delete[] mMany;
        }
    }
    Q_DISABLE_COPY(DatedItems)

    [[nodiscard]] bool isEmpty() const { return mSize == 0; }
    [[nodiscard]] MessageItem *first() const { return *begin(); }
    [[nodiscard]] MessageItem *const *begin() const { return mCapacity ? mMany : &mOne; }
    [[nodiscard]] MessageItem *const *end() const { return begin() + mSize; }
    void insert(MessageItem *mi);
    void remove(MessageItem *mi);

private:
    union {
        // While the capacity is zero: at most one message.
        MessageItem *mOne = nullptr;
        MessageItem **mMany;
    };
    quint32 mSize = 0;
    quint32 mCapacity = 0;
};

// What changed in an item, for the check whether it still stands in sort order.
enum ItemChangeFlag
{
    ChangeDate = 1,
    ChangeMaxDate = 2,
    ChangeActionItem = 4,
    ChangeUnread = 8,
    ChangeImportant = 16,
    ChangeAttachment = 32,
};

class ModelPrivate
{
public:
    ModelPrivate(Model *owner, ModelViewInterface *view);
    ~ModelPrivate();

    // Binding and reset.
    void clear();
    void clearPassQueues();
    void deleteDetachedQueued();
    void retireTree();
    void reapRetiredItems();
    void onStorageHeaderDataChanged();
    void checkDate();

    // Filter.
    void applyFilterToTree();
    bool applyFilterToSubtree(Item *item, const QModelIndex &parentIndex);
    // One row of applyFilterToSubtree(), its children done: whether it stays shown. A row too
    // deep (at least MaxOpenedDepth below the root) is not opened for a match below it.
    bool filterRow(Item *item, const QModelIndex &index, const QModelIndex &parentIndex,
        bool hadChildren, bool childMatches, bool tooDeep);

    // Fill jobs.
    void planFill();
    void runFillStep();
    // What follows a step: the view's geometry, the current row kept in place, the next step
    // planned or the fill ended.
    void finishFillStep();
    bool stepJobs();
    // The view hears of what follows as one layout change, sent by reconnectView().
    void disconnectView();
    void reconnectView();
    // reconnectView(), then the expansions that waited for the view.
    void reconnectViewAndExpand();
    void applyPendingFilter();
    bool runJobPasses(ViewFillJob *job, QElapsedTimer &clock);
    bool fillPass(ViewFillJob *job, QElapsedTimer &clock);
    bool cleanupPass(ViewFillJob *job, QElapsedTimer &clock);
    bool updatePass(ViewFillJob *job, QElapsedTimer &clock);
    bool parentLookupPass(ViewFillJob *job, QElapsedTimer &clock);
    bool subjectGuessPass(ViewFillJob *job, QElapsedTimer &clock);
    bool groupAttachPass(ViewFillJob *job, QElapsedTimer &clock);
    bool groupUpdatePass(ViewFillJob *job, QElapsedTimer &clock);
    [[nodiscard]] bool shouldYield(int handled, const QElapsedTimer &clock) const;
    [[nodiscard]] QString progressText(const ViewFillJob *job) const;
    void forgetRemovedItem(MessageItem *item);

    void onStorageRowsInserted(const QModelIndex &parent, int first, int last);
    void onStorageRowsRemoved(const QModelIndex &parent, int first, int last);
    void onStorageDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void onStorageLayoutChanged();

    // Threading.
    void messageArrived(MessageItem *mi);
    void placeArrivedMessage(MessageItem *mi);
    // True when it disconnected the view to move messages: the caller reconnects it.
    bool rethreadWaitingMessages(bool settle);
    void settleThreadsAtFillEnd();
    void lookUpParent(MessageItem *mi);
    MessageItem *findMessageParent(MessageItem *mi);
    MessageItem *guessParentBySubject(MessageItem *mi);
    void adoptMessage(Item *parent, MessageItem *mi, bool recordInCache);
    // Adopts under a parent that threading found (recorded in the cache), keeping the message
    // shown.
    void adoptFoundParent(MessageItem *parent, MessageItem *mi);
    [[nodiscard]] static bool refusesParent(const MessageItem *mi, const Item *candidate);
    void indexByReferences(MessageItem *mi);
    void unindexByReferences(MessageItem *mi);
    void indexBySubject(MessageItem *mi);
    void unindexBySubject(MessageItem *mi);
    // The id a message waits for when its parent is not loaded: its In-Reply-To, else (threading
    // by references) the last id of its References, which names the message it answers.
    [[nodiscard]] ThreadingKey waitKey(const MessageItem *mi) const;
    void addWaiting(MessageItem *mi);
    void removeWaiting(MessageItem *mi);
    void leaveThreadingTables(MessageItem *mi);

    // Grouping.
    void assignMessageToGroup(MessageItem *mi);
    void recordThreadRoot(MessageItem *mi);
    void positionGroupHeader(GroupHeaderItem *header);
    void updateGroupHeader(GroupHeaderItem *header);
    [[nodiscard]] QString dateGroupLabel(qint64 groupDate);
    [[nodiscard]] QString dateGroupLabelOf(QDate date);

    // Sorted insertion and expansion.
    int insertChildSorted(Item *parent, Item *child);
    int insertGroupHeaderSorted(Item *header);
    [[nodiscard]] bool needsRepositioning(Item *parent, Item *child) const;
    [[nodiscard]] bool groupHeaderNeedsRepositioning(Item *header) const;
    bool checkOrderAfterChange(int flags, Item *parent, Item *item);
    void raiseAncestorMaxDates(Item *item);
    // The raises put off while the view was disconnected, newest first.
    void raiseDeferredMaxDates();
    void shrinkAncestorMaxDates(Item *oldParent, Item *item);
    void applyPendingExpansion(Item *item);
    void rememberExpandedSubtree(Item *item);
    void expandInView(Item *item);
    // expandInView() of an item known to lie above the depth the list opens by itself.
    void openInView(Item *item);
    void applyThreadExpandPolicy(Item *parent, MessageItem *mi);
    // The pending item and its ancestors made pending, while the view is disconnected.
    void markPathPending(Item *pending);

    [[nodiscard]] bool viewConnected() const { return notificationTarget != nullptr; }
    [[nodiscard]] Aggregation::Threading threading() const
    {
        return aggregation ? aggregation->threading() : Aggregation::NoThreading;
    }
    [[nodiscard]] Aggregation::Grouping grouping() const
    {
        return aggregation ? aggregation->grouping() : Aggregation::NoGrouping;
    }
    [[nodiscard]] bool threadLeaderIsMostRecent() const
    {
        return aggregation && aggregation->threadLeader() == Aggregation::MostRecentMessage;
    }

    Model *const q;
    StorageModel *storageModel = nullptr;
    const Aggregation *aggregation = nullptr;
    const Theme *theme = nullptr;
    const SortOrder *sortOrder = nullptr;
    const Filter *filter = nullptr;
    ModelViewInterface *const view;
    Item *rootItem = nullptr;
    ModelInvariantRowMapper *rowMapper = nullptr;
    ThreadingCache threadingCache;
    QAbstractItemModel *notificationTarget = nullptr;
    QTimer fillTimer;
    // The end of a step that reconnected the view waits for a turn of its own (see runFillStep).
    struct StepEnd
    {
        Item *entry = nullptr;
        int entryTop = 0;
        int edge = 0;
        bool more = false;
    };
    std::optional<StepEnd> stepEnd;
    QTimer stepEndTimer;
    bool viewReconnectedInStep = false;
    bool geometriesPending = false;
    bool readyPending = false;
    bool fillEndWaited = false;
    // The items of a tree that a reset took down, deleted a slice at a time: freeing a large
    // folder's items at once held the event loop for a third of a second on a folder change.
    QList<Item *> retiredItems;
    QTimer reapTimer;
    QList<ViewFillJob *> fillJobs;
    int chunkTimeMs = 100;
    int idleTimeMs = 10;
    int checkEvery = 10;
    QList<MessageItem *> parentLookupQueue;
    QList<MessageItem *> subjectGuessQueue;
    QList<MessageItem *> groupAttachQueue;
    QHash<MessageItem *, MessageItem *> orphanedChildren;
    MessageIdTable itemsByMessageId;
    // Oldest first; the item that waited longest is met last.
    std::unordered_map<ThreadingKey, QList<MessageItem *>, ThreadingKeyHash> waitingForParent;
    std::unordered_map<ThreadingKey, DatedItems, ThreadingKeyHash> itemsByReferences;
    std::unordered_map<ThreadingKey, DatedItems, ThreadingKeyHash> itemsBySubject;
    QHash<QString, GroupHeaderItem *> groupHeadersByLabel;
    // Kept in the order headers entered, with a set against doubles.
    QList<GroupHeaderItem *> groupHeadersToUpdate;
    QSet<GroupHeaderItem *> groupHeadersToUpdateSet;
    QHash<int, QString> dayNameCache;
    QHash<int, QString> monthNameCache;
    QDate todayDate;
    // The label of each local day met since the last reset, by the day's first second.
    struct LocalDayLabel
    {
        qint64 end;
        QString label;
    };
    std::map<qint64, LocalDayLabel> labelByLocalDay;
    // Set when the filter hid a row; the view forgets hidden rows when it is reset.
    bool rowsMayBeHidden = false;
    qint64 stepStartTime = 0;
    QString todayLabel;
    QString yesterdayLabel;
    QString unknownLabel;
    QString lastWeekLabel;
    QString twoWeeksAgoLabel;
    QString threeWeeksAgoLabel;
    QString fourWeeksAgoLabel;
    QString fiveWeeksAgoLabel;
    qint32 watchedOrIgnoredBits = 0;
    bool loading = false;
    bool filterOverWholeTree = false;
    Item *currentItemToRestore = nullptr;
    PreSelectionMode preSelectionMode = PreSelectNone;
    MessageItem *oldestItem = nullptr;
    MessageItem *newestItem = nullptr;
    MessageItem *preSelectedItem = nullptr;
    MessageItemSetManager *itemSetManager = nullptr;
    bool useReceiver = false;
    QList<QMetaObject::Connection> storageConnections;
    QMetaObject::Connection filterConnection;
    int bindDepth = 0;
    // The indexes the view kept when a job disconnected it, and the items deleted since (their
    // indexes must reach neither them nor a new item born at the same address).
    QModelIndexList disconnectedPersistent;
    QSet<Item *> disconnectedGone;
    // Messages and group headers placed while a step of a filtered fill had the view
    // disconnected: the filter is applied to them once it is connected again.
    QSet<Item *> filterPending;
    // Messages adopted under a message while the view was disconnected, whose ancestors' max
    // dates are still to be raised (raiseDeferredMaxDates). In a thread read oldest first every
    // new reply is the newest of all its ancestors: raised on each arrival, a thread as deep as
    // the folder cost a walk of the whole thread per message.
    std::vector<MessageItem *> maxDatesToRaise;
    bool raisingDeferredMaxDates = false;
    // While the view is disconnected: pending items whose every ancestor is pending too. No expand
    // state leaves pending until the view is connected again, so the walk that makes a path pending
    // stops at the first of them; emptied when that no longer holds (see applyThreadExpandPolicy).
    QSet<const Item *> pendingPaths;
    // A message item left over by a storage row that could not be read.
    MessageItem *spareItem = nullptr;
};
}
}
