// Private to Olvenda: not installed, not part of its API (tests may include it).
// The in-process service: the folder tree, the items and tags, and the queue of change
// notifications for monitors. One instance per process, used from the GUI thread only. Jobs and
// the test fixture call it; nothing else does.
//
// The records in memory are the truth, and every change is written through to the database first
// (StoreDatabase), through one queue of writes (StoreWriter). A call that changes the store checks
// its arguments against the records in memory, writes, and changes the records once the write is
// committed. Most calls wait for their write; the `...Later` ones return once the change is
// checked and queued, the write runs off the GUI thread, and the records change on a later turn
// of the event loop (in the order of the writes): their jobs hear of the outcome after that, and
// monitors after their jobs.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/collectionfetchscope.h"
#include "olvenda/interned_p.h"
#include "olvenda/item.h"
#include "olvenda/item_p.h"
#include "olvenda/itemfetchscope.h"
#include "olvenda/searchindex_p.h"
#include "olvenda/tag.h"
#include "olvenda/tagfetchscope.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace Olvenda
{
class Monitor;
class StoreDatabase;
class StoreWriter;

struct CollectionRecord
{
    Collection::Id id = -1;
    Collection::Id parent = -1;
    QString name;
    QString remoteId;
    QString resource;
    bool isVirtual = false;
    Collection::Rights rights = Collection::AllRights;
    QStringList contentMimeTypes;
    CachePolicy cachePolicy;
    QMap<QByteArray, QByteArray> attributes;
};

// What an item record rarely holds: its payload's bytes while they are not only on disk (being
// written, or in a store without a file), a payload no serializer knows as the object itself,
// and its tags. Nearly every record of a store loaded from disk holds none of them, so this is
// one pointer until it holds something, not bytes, an object and a list in each of the many
// thousand records of a folder. Copies are copies of what it holds.
class RareFields
{
public:
    const QByteArray &bytes() const { return d ? d->bytes : none().bytes; }
    const PayloadPointer &object() const { return d ? d->object : none().object; }
    const QList<Tag::Id> &tags() const { return d ? d->tags : none().tags; }
    void setBytes(const QByteArray &bytes)
    {
        if (d || !bytes.isNull()) {
            data().bytes = bytes;
            dropWhenEmpty();
        }
    }
    void setObject(const PayloadPointer &object)
    {
        if (d || object) {
            data().object = object;
            dropWhenEmpty();
        }
    }
    void clearPayload()
    {
        setBytes(QByteArray());
        setObject(PayloadPointer());
    }
    void setTags(const QList<Tag::Id> &tags)
    {
        if (d || !tags.isEmpty()) {
            data().tags = tags.isEmpty() ? QList<Tag::Id>() : tags;
            dropWhenEmpty();
        }
    }
    void removeTag(Tag::Id tag)
    {
        if (tags().contains(tag)) {
            data().tags.removeAll(tag);
            dropWhenEmpty();
        }
    }

private:
    struct Data : public QSharedData
    {
        QByteArray bytes;
        PayloadPointer object;
        QList<Tag::Id> tags;
    };
    static const Data &none()
    {
        static const Data empty;
        return empty;
    }
    Data &data()
    {
        if (!d) {
            d = new Data;
        }
        return *d;
    }
    void dropWhenEmpty()
    {
        if (d->bytes.isNull() && !d->object && d->tags.isEmpty()) {
            d.reset();
        }
    }

    QSharedDataPointer<Data> d;
};

struct ItemRecord
{
    Item::Id id = -1;
    Collection::Id collection = -1;
    QString remoteId;
    Interned<QString> mimeType;
    int revision = 0;
    // The bytes are in the database and not held here (they are read when a fetch wants them).
    // Next to the revision, where it fills what would be padding in every record.
    bool payloadOnDisk = false;
    Item::Flags flags;
    // With a serializer the payload is kept as bytes under the serializer's name; a payload no
    // serializer knows is kept as the object itself.
    Interned<QByteArray> payloadFormat;
    // The payload in memory and the tags.
    RareFields rare;
    qint64 size = 0;
    QMap<QByteArray, QByteArray> attributes;

    bool hasPayload() const { return !payloadFormat.isEmpty() || rare.object() != nullptr; }
};

struct TagRecord
{
    Tag::Id id = -1;
    QString name;
    QByteArray gid;
    QByteArray remoteId;
    QMap<QByteArray, QByteArray> attributes;
};

struct Notification
{
    enum Type
    {
        ItemAdded,
        ItemChanged,
        ItemRemoved,
        ItemMoved,
        CollectionAdded,
        CollectionChanged,
        CollectionRemoved,
        TagAdded,
        TagChanged,
        TagRemoved,
    };
    Type type = ItemAdded;
    // Snapshots taken when the change happened: later changes do not leak into earlier
    // notifications, and removed entities can still be described.
    ItemRecord item;
    CollectionRecord collection;
    TagRecord tag;
    Collection::Id from = -1;
    Collection::Id to = -1;
    QSet<QByteArray> parts;
    // Made by a write that ran off the GUI thread: delivered once its job heard of it (see
    // StoreBackend::writeLater()).
    quint64 hold = 0;
};

// What went wrong, with the error code of Olvenda::Job and a text for the user. A result that
// is let go is a failure nobody hears of: the compiler asks for each one to be looked at.
struct [[nodiscard]] StoreResult
{
    int error = 0;
    QString text;
    bool ok() const { return error == 0; }
};

// A note of the database written in the transaction of a change (see StoreDatabase::setNote()).
struct StoreNote
{
    QString key;
    QByteArray value;
    // Every note whose key begins with this is removed first (none when empty).
    QString clearPrefix;
    // The value written is the id of the first item stored with it (8 bytes, big-endian), then
    // `value`: the items of one call have ids that follow each other.
    bool withFirstId = false;
};

struct JobPlan
{
    QByteArray className;
    int error = 0;
    QString text;
    int delay = 0;
};

class StoreBackend : public QObject
{
    Q_OBJECT
public:
    static StoreBackend *self();

    // Back to an empty store in memory with the root folder only; pending notifications and job
    // plans are dropped.
    void reset();

    // Opens the store kept in that SQLite file (made when missing) and loads it; ":memory:" for a
    // store that lives as long as the process. What was open before is closed. On failure the
    // store is empty and every job reports why.
    StoreResult open(const QString &path);
    // Called as the process ends (registered by open()): the store is closed as destroying it
    // would close it, which folds the database's write-ahead log into the file, so that the
    // file alone (copied, or on media made read-only) holds every change. Later jobs are
    // refused.
    static void closeAtExit();
    // The database under the user's data folder, opened on first use when nobody chose another.
    static QString defaultPath();
    QString path() const;
    // Why the store cannot be used now; ok when it can.
    StoreResult ready() const;
    StoreDatabase *database() const { return mDb.get(); }
    // Opened for reading only (read-only media): every change is refused.
    bool isReadOnly() const;
    SearchIndex *searchIndex() const;
    // The full-text index misses changes it could not write (a full disk). It catches up from
    // the store after the next change that was stored and on a timer, until a commit works.
    bool isSearchIndexBehind() const;
    void catchUpSearchIndex();
    // Stores many new items in one transaction: all or none, the note with them when one is
    // given. Notifications as for createItem.
    StoreResult createItems(const Item::List &items, const Collection &collection, Item::List *out,
        const StoreNote *note = nullptr);
    // The same for records made off the GUI thread (describeItem(), without tags) and the index
    // documents of their messages (empty for an item without one), the note always: checked at
    // once, stored later; `done` tells the outcome once the records in memory have it.
    StoreResult createItemsLater(std::vector<ItemRecord> records,
        std::vector<IndexDocument> documents, const Collection &collection, const StoreNote &note,
        std::function<void(const StoreResult &)> done);
    // What the store keeps of a new item but its id, folder and tags; safe on any thread.
    // `stored`, when not null, is the payload's stored form, which the caller has already (the
    // bytes a message was read from, when its serializer would give exactly those).
    static StoreResult describeItem(
        const Item &item, ItemRecord *record, const QByteArray &stored = QByteArray());
    // A note written with items; empty when there is none.
    StoreResult note(const QString &key, QByteArray *out) const;
    // The notes whose keys begin with `prefix`, by key.
    StoreResult notes(const QString &prefix, QMap<QString, QByteArray> *out) const;
    // The folder of a stored item; -1 when there is no such item.
    Collection::Id collectionOf(Item::Id id) const;
    // What tells this store from another one whose ids are the same (ids start at 1 in every
    // new store): made once and kept in the database. Empty for a store on read-only media that
    // never had one.
    QByteArray identity();

    // Jobs.
    StoreResult fetchItems(
        const Item::List &items, const ItemFetchScope &scope, Item::List *out) const;
    StoreResult fetchCollectionItems(
        const Collection &collection, const ItemFetchScope &scope, Item::List *out) const;
    // One page of a folder: at most `limit` items with ids above `after`, in id order; `*more`
    // says whether items remain after them.
    StoreResult fetchCollectionItems(const Collection &collection, const ItemFetchScope &scope,
        Item::Id after, int limit, Item::List *out, bool *more) const;
    // Every item of that MIME type (compared as it stands), in id order, with what the scope asks
    // for. The ids of a type are found by the first call and kept from then on as items come and
    // go, so that a later call costs what the items of that type cost, not what the store holds
    // (contacts among a hundred thousand messages).
    StoreResult fetchItemsOfMimeType(
        const QString &mimeType, const ItemFetchScope &scope, Item::List *out) const;
    // Changes whenever the records in memory are replaced (reset, open): an item id and
    // revision of one generation say nothing of an item of another.
    quint64 generation() const { return mGeneration; }
    // How often an item of that type was added, changed or removed since the first
    // fetchItemsOfMimeType() for it in this generation: the same count, the same items.
    quint64 changesOf(const QString &mimeType) const { return mChangesByMimeType.value(mimeType); }
    // The payload of a stored item in the bytes it was stored as (for a message what goes out on
    // the wire, untouched by a parse and a new assemble); empty when it has none.
    StoreResult storedPayloadBytes(Item::Id id, QByteArray *out) const;
    StoreResult createItem(const Item &item, const Collection &collection, Item *out);
    StoreResult modifyItem(const Item &item, bool revisionCheck, bool ignorePayload, Item *out);
    StoreResult deleteItems(const Item::List &items, Item::List *out);
    // Checked at once, removed later: `done` has the outcome and the items as they were.
    StoreResult deleteItemsLater(const Item::List &items,
        std::function<void(const StoreResult &, const Item::List &deleted)> done);
    StoreResult moveItems(const Item::List &items, const Collection &destination, Item::List *out);
    StoreResult copyItems(const Item::List &items, const Collection &destination, Item::List *out);
    enum FetchDepth
    {
        Base = 0,
        FirstLevel = 1,
        Recursive = 2
    };
    StoreResult fetchCollections(const Collection::List &bases, FetchDepth depth,
        const CollectionFetchScope &scope, Collection::List *out) const;
    StoreResult modifyCollection(const Collection &collection, Collection *out);
    StoreResult fetchTags(
        const Tag::List &tags, bool all, const TagFetchScope &scope, Tag::List *out) const;

    // Fixture and special folders.
    StoreResult createCollection(const Collection &collection, Collection *out);
    StoreResult removeCollection(const Collection &collection);
    StoreResult createTag(const Tag &tag, Tag *out);
    StoreResult modifyTag(const Tag &tag, Tag *out);
    StoreResult removeTag(const Tag &tag);
    void setSpecialCollection(int type, Collection::Id id);
    Collection::Id specialCollection(int type) const;

    // Caps the database at that many pages, so that tests meet a full disk.
    bool setMaxPageCount(int pages);
    // The largest row the database writes, in bytes; 0 when the store is not open. A message's
    // row holds its bytes, its header again and the item's other columns (fitsInRow()).
    qint64 maxRowSize() const;
    static bool fitsInRow(const QByteArray &message, qint64 rowSize);
    static constexpr qint64 OtherColumnsSize = 64 * 1024;
    // Lowers the database's largest value, so that tests meet it with a small message.
    bool setMaxRowSize(qint64 bytes);

    void addJobPlan(const JobPlan &plan);
    // The first plan for the class (or for any class), removed from the list.
    JobPlan takeJobPlan(const QByteArray &className);

    // Building values from records.
    // `head`: the header bytes when the caller read them already (for a fetch of the full
    // payload, the stored payload bytes it read already); `parent`: the item's folder
    // when the caller built it already; `headToParse`: where the head goes when the caller
    // parses it itself (else it is parsed here); `read`, when given, is set to the failure of
    // a read of the bytes the scope asks for (the item is then made without them).
    Item makeItem(const ItemRecord &record, const ItemFetchScope &scope,
        const QByteArray *head = nullptr, const Collection *parent = nullptr,
        std::optional<QByteArray> *headToParse = nullptr, StoreResult *read = nullptr) const;
    Collection makeCollection(
        const CollectionRecord &record, int ancestorDepth, bool statistics) const;
    Collection makeCollection(Collection::Id id, int ancestorDepth) const;
    Tag makeTag(const TagRecord &record, const TagFetchScope &scope) const;
    bool collectionExists(Collection::Id id) const
    {
        ensureOpen();
        return mCollections.count(id) > 0;
    }

    void registerMonitor(Monitor *monitor);
    void unregisterMonitor(Monitor *monitor);

Q_SIGNALS:
    void searchIndexBehindChanged(bool behind);

private:
    StoreBackend();
    ~StoreBackend() override;
    void addRoot();
    void queue(Notification notification);
    void scheduleDispatch();
    void dispatch();
    const CollectionRecord *collectionRecord(Collection::Id id) const;
    QList<Collection::Id> childrenOf(Collection::Id id) const;
    void collectDescendants(Collection::Id id, QList<Collection::Id> *out) const;
    StoreResult resolveTags(const Tag::List &tags, QList<Tag::Id> *out) const;
    StoreResult checkItemsExist(const Item::List &items) const;
    StoreResult checkDeletable(const Item::List &items) const;
    void forgetItems(const Item::List &items, Item::List *out);
    // Ids for new items, and back when they were not stored and none was given out after them.
    Item::Id reserveIds(qsizetype count);
    void releaseIds(Item::Id first, qsizetype count);
    // Mirrors stored new items in memory (the index has their messages); `items`, when given,
    // are what they were made from, and `out` gets them as stored.
    void remember(std::vector<ItemRecord> &records, const Item::List *items, Item::List *out);
    StoreResult destinationFor(const Collection &destination, const CollectionRecord **out) const;
    static void storePayload(
        const Item &item, ItemRecord *record, const QByteArray &stored = QByteArray());
    // The failure says why the bytes cannot be read from disk.
    StoreResult storedPayload(const ItemRecord &record, QByteArray *out) const;
    StoreResult prepareItem(const Item &item, const CollectionRecord *folder, ItemRecord *record);
    void clearMemory();
    // Runs the statements in one transaction after every write asked for before, and waits for
    // it; nothing is written when one of them fails. The statements run off the GUI thread (see
    // StoreWriter::Write): they use what the caller made for them, not the records in memory.
    StoreResult write(const QString &what, std::function<bool(StoreDatabase &)> statements);
    // Queues the write and returns. Once it ran, `apply` changes the records in memory (GUI
    // thread, in the order of the writes, committed or not), and `done` tells the job on a later
    // turn of the event loop; what `apply` queued for monitors waits for that. `removesRows`: as
    // StoreWriter::Write has it.
    void writeLater(const QString &what, std::function<bool(StoreDatabase &)> statements,
        bool removesRows, std::function<void(const StoreResult &)> apply,
        std::function<void(const StoreResult &)> done);
    void catchUpAfterWrite();
    void indexEveryMessage();
    void rebuildSearchIndex();
    void ensureOpen() const;

    std::map<Collection::Id, CollectionRecord> mCollections;
    std::map<Item::Id, ItemRecord> mItems;
    // The ids of the items of each MIME type asked for by fetchItemsOfMimeType(); kept up to date
    // by queue(), which every addition and removal of an item passes.
    mutable QHash<QString, std::set<Item::Id>> mIdsByMimeType;
    QHash<QString, quint64> mChangesByMimeType;
    quint64 mGeneration = 0;
    std::map<Tag::Id, TagRecord> mTags;
    QHash<int, Collection::Id> mSpecial;
    Collection::Id mNextCollectionId = 1;
    Item::Id mNextItemId = 1;
    Tag::Id mNextTagId = 1;
    QByteArray mIdentity;
    QList<JobPlan> mJobPlans;
    QList<Notification> mPending;
    bool mDispatchScheduled = false;
    // Notifications are held by the write that made them until its job heard of it: the holds
    // given out, the one of the write being applied, and the last one released.
    quint64 mLastHold = 0;
    quint64 mHolding = 0;
    quint64 mReleased = 0;
    // Items whose removal is queued: already gone for every later check.
    QSet<Item::Id> mRemoving;
    QList<QPointer<Monitor>> mMonitors;
    std::unique_ptr<StoreDatabase> mDb;
    std::unique_ptr<StoreWriter> mWriter;
    std::unique_ptr<SearchIndex> mIndex;
    StoreResult mOpenResult;
    bool mOpenTried = false;
    QTimer *mIndexRetry = nullptr;
    bool mCatchUpScheduled = false;
    bool mIndexRebuildScheduled = false;
    // As lowered by setMaxRowSize(); 0 for the database's own.
    qint64 mMaxRowSize = 0;
    // As the index last told, without waiting for its writes in flight.
    bool mIndexBehind = false;
};

// Error codes, the same as Olvenda::Job's.
namespace StoreError
{
enum
{
    Unknown = 100,
    NotFound = 101,
    RevisionConflict = 102,
    InvalidArgument = 103,
    AccessDenied = 104,
    StoreFailed = 105
};
}
}
