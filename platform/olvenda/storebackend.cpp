/*
 * Keeps folders, items and tags as records in memory, backed by a database that one writer
 * changes. A change is checked against memory, written, and only after success applied to the
 * maps, the search index and the notification queue. Serialized payloads leave memory once stored
 * and are read back when asked for. Notifications go out in a later event-loop turn, in the order
 * of the changes; those of a background write wait until its caller has the result. The store
 * opens at first use, and ready() carries the outcome to the operations.
 */
#include "storebackend_p.h"

#include "olvenda/collection_p.h"
#include "olvenda/messageflags.h"
#include "olvenda/messageparts.h"
#include "olvenda/monitor_p.h"
#include "olvenda/payloadserializer.h"
#include "olvenda/searchindex_p.h"
#include "olvenda/storedatabase_p.h"
#include "olvenda/storewriter_p.h"
#include "olvenda/tag_p.h"
#include "olvenda_debug.h"

#include "zuvocoreaddons/zuvotesthooks.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace Olvenda;

namespace
{
// A head fetched for a list is kept as its bytes: its fields become objects when first asked for.
// A list reads each head once, into values of its own, and holding every field of a large folder
// as objects took more memory than anything else the folder tree holds.
void parseHeads(std::vector<Item> &items, const std::vector<std::optional<QByteArray>> &heads)
{
    // Both vectors run in parallel: an empty entry means makeItem() left nothing to parse for that
    // item. The headerOnly mark keeps modifyItem() from storing a bare head as the whole message.
    for (size_t i = 0; i < items.size(); ++i) {
        if (heads[i]) {
            auto message = std::make_shared<ZuvoMime::Message>();
            message->setContent(*heads[i]);
            items[i].setPayload<std::shared_ptr<ZuvoMime::Message>>(std::move(message));
            ItemPrivate::get(items[i])->headerOnly = true;
        }
    }
}

StoreResult failure(int code, const QString &text)
{
    return StoreResult { code, text };
}

StoreResult itemNotFound(Item::Id id)
{
    return failure(StoreError::NotFound, zuvoi18n("Item %1 does not exist", id));
}

StoreResult folderNotFound(Collection::Id id)
{
    return failure(StoreError::NotFound, zuvoi18n("Folder %1 does not exist", id));
}

// Names an attribute in the parts of a change notification; the prefix keeps it apart from part
// names such as FLAGS.
QByteArray attributePart(const QByteArray &type)
{
    return QByteArrayLiteral("ATR:") + type;
}

// Writes a value's attributes over the stored ones and drops the types it removed; each stored
// attribute that really changed goes into `parts` as its part name.
void mergeAttributes(const AttributeStorage &attributes, QMap<QByteArray, QByteArray> *stored,
    QSet<QByteArray> *parts)
{
    // Attributes that are stored but neither present here nor listed as removed are left alone, so
    // a value fetched with some of its attributes does not wipe the others.
    const QMap<QByteArray, QByteArray> current = attributes.serializedAll();
    for (auto a = current.cbegin(); a != current.cend(); ++a) {
        const auto old = stored->constFind(a.key());
        // The same bytes are no change, so a value written back as it was fetched adds no part.
        if (old == stored->cend() || old.value() != a.value()) {
            stored->insert(a.key(), a.value());
            if (parts) {
                parts->insert(attributePart(a.key()));
            }
        }
    }
    const QSet<QByteArray> removed = attributes.removedTypes();
    for (const QByteArray &type : removed) {
        if (stored->remove(type) > 0 && parts) {
            parts->insert(attributePart(type));
        }
    }
}

// Turns the scope's choice into the number of ancestors makeCollection() fills in: 0 leaves a
// parent with its id alone, 1 fills in the direct parent, and INT_MAX reaches the root, where the
// climb ends by itself.
int depthFor(ItemFetchScope::AncestorRetrieval retrieval)
{
    switch (retrieval) {
    case ItemFetchScope::None:
        return 0;
    case ItemFetchScope::Parent:
        return 1;
    case ItemFetchScope::All:
        break;
    }
    return INT_MAX;
}

int depthFor(CollectionFetchScope::AncestorRetrieval retrieval)
{
    switch (retrieval) {
    case CollectionFetchScope::None:
        return 0;
    case CollectionFetchScope::Parent:
        return 1;
    case CollectionFetchScope::All:
        break;
    }
    return INT_MAX;
}
}

// Starts as an empty store that has its root folder; no file is opened before open() or
// ensureOpen(). The writer borrows the database object, which therefore has to outlive it.
StoreBackend::StoreBackend()
    : mDb(std::make_unique<StoreDatabase>())
    , mWriter(std::make_unique<StoreWriter>(mDb.get()))
    , mIndex(std::make_unique<SearchIndex>())
    , mIndexRetry(new QTimer(this))
{
    addRoot();
    // Space may come back without a change being stored; a change that was stored shows it has.
    mIndexRetry->setSingleShot(true);
    mIndexRetry->setInterval(std::chrono::seconds(30));
    connect(mIndexRetry, &QTimer::timeout, this, &StoreBackend::catchUpSearchIndex);
    // A damaged index is built again once the search that found it has its answer.
    mIndex->setDamagedHandler([this] {
        // The flag keeps a second report from posting a second rebuild; rebuildSearchIndex()
        // clears it.
        if (!mIndexRebuildScheduled) {
            mIndexRebuildScheduled = true;
            QTimer::singleShot(0, this, &StoreBackend::rebuildSearchIndex);
        }
    });
    mIndex->setBehindChangedHandler([this](bool behind) {
        // Mirrored here so that catchUpAfterWrite() can test it after a write without asking the
        // index.
        mIndexBehind = behind;
        if (behind) {
            qCWarning(OLVENDA_LOG) << "The search index could not be written; messages stay"
                                   << "unsearchable until it catches up";
            // The timer fires once, so a failed attempt in catchUpSearchIndex() has to start it
            // again.
            mIndexRetry->start();
        } else {
            mIndexRetry->stop();
        }
        Q_EMIT searchIndexBehindChanged(behind);
    });
}

bool StoreBackend::isReadOnly() const
{
    return mDb->isReadOnly();
}

bool StoreBackend::isSearchIndexBehind() const
{
    return mIndex->isBehind();
}

// Brings an index that missed a write up to the store again: a whole rebuild when one is pending,
// else just the pending items. It runs from the retry timer and after successful writes.
void StoreBackend::catchUpSearchIndex()
{
    // Cleared first, so that a write made after this attempt can post another.
    mCatchUpScheduled = false;
    // The timer and a posted call can both be under way, so the other may have done the work
    // already.
    if (!mIndex->isBehind()) {
        return;
    }
    // An index to build anew is built beside the one on disk, which stays until the new one is
    // written whole.
    if (mIndex->rebuildPending()) {
        if (mIndex->rebuild([this] { indexEveryMessage(); })) {
            qCInfo(OLVENDA_LOG) << "The search index caught up";
        } else {
            mIndexRetry->start();
        }
        return;
    }
    // What the index holds in memory after a failed write is not known; what reached the disk
    // is, and the store tells what it misses.
    if (!mIndex->reopen()) {
        mIndexRetry->start();
        return;
    }
    {
        const QSet<Item::Id> pending = mIndex->pendingItems();
        for (const Item::Id id : pending) {
            const auto it = mItems.find(id);
            // A pending id may stand for an item deleted since, or for one whose payload is no
            // message any more; either has to leave the index.
            if (it != mItems.end() && it->second.payloadFormat == SearchIndex::messageFormat()) {
                // A message that cannot be read is not indexed as an empty one.
                QByteArray bytes;
                if (const StoreResult read = storedPayload(it->second, &bytes); !read.ok()) {
                    qCWarning(OLVENDA_LOG) << "Not indexed:" << read.text;
                    continue;
                }
                mIndex->indexMessage(id, it->second.collection, bytes);
            } else {
                mIndex->remove(id);
            }
        }
    }
    // A commit that fails again keeps the index behind and the timer going.
    if (mIndex->commitCaughtUp()) {
        qCInfo(OLVENDA_LOG) << "The search index caught up";
    } else {
        mIndexRetry->start();
    }
}

StoreBackend::~StoreBackend() = default;

QString StoreBackend::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/olvenda/store.sqlite");
}

QString StoreBackend::path() const
{
    return mDb->path();
}

// Opens the store first, so the index handed out belongs to its messages. The store keeps
// ownership.
SearchIndex *StoreBackend::searchIndex() const
{
    ensureOpen();
    return mIndex.get();
}

// Opens the default store at first use, even for const readers, hence the cast. One attempt is
// made: open() sets mOpenTried before anything can fail, so a failed store stays failed until
// open() is called again.
void StoreBackend::ensureOpen() const
{
    // What the open gives is kept (mOpenResult), and ready() hands it to every job.
    if (!mOpenTried) {
        (void)const_cast<StoreBackend *>(this)->open(defaultPath());
    }
}

// Registered both with the application object and with exit(); whichever runs second finds the
// database closed and returns. The writer is stopped before the database closes under it.
void StoreBackend::closeAtExit()
{
    StoreBackend *store = self();
    if (!store->mDb->isOpen()) {
        return;
    }
    // What was asked for is written and in memory, and in the index with it.
    store->mWriter->stop();
    // The index writes on the global thread pool, which exists while the application does.
    if (QCoreApplication::instance()) {
        store->mIndexRetry->stop();
        store->mIndex->open(QString());
    }
    const QString path = store->mDb->path();
    store->mDb->close();
    // mOpenTried stays set, so late jobs get this failure from ready() instead of opening the
    // store again.
    store->mOpenResult = StoreResult { StoreError::StoreFailed,
        zuvoi18n("The store \"%1\" was closed as the program ended", path) };
}

// The gate that operations pass before they touch the maps: a store that could not be opened, or
// was closed at exit, answers with the same failure each time.
StoreResult StoreBackend::ready() const
{
    ensureOpen();
    return mOpenResult;
}

// Empties what was loaded from one store or derived from it, down to the cached id sets and the
// identity, so that nothing of it shows in the next. Folder ids start at 1 because 0 is the root,
// which is put back at the end.
void StoreBackend::clearMemory()
{
    mCollections.clear();
    mItems.clear();
    mIdsByMimeType.clear();
    mChangesByMimeType.clear();
    // Counts up instead of starting over, so a value remembered from before the clear no longer
    // matches.
    ++mGeneration;
    mTags.clear();
    mSpecial.clear();
    mNextCollectionId = 1;
    mNextItemId = 1;
    mNextTagId = 1;
    mIdentity.clear();
    mRemoving.clear();
    addRoot();
}

// Replaces whatever store is open with the one at the path. The contents are loaded and the writer
// started before the maps are filled, so a failure leaves an empty store with its root. Trouble
// with the index is logged or worked around and does not change the result.
StoreResult StoreBackend::open(const QString &path)
{
    mOpenTried = true;
    // Zero makes maxRowSize() ask the database again; a limit set for the previous store does not
    // carry over.
    mMaxRowSize = 0;
    mWriter->stop();
    mDb->close();
    clearMemory();
    mOpenResult = mDb->open(path);
    if (mOpenResult.ok()) {
        StoreDatabase::Contents contents;
        mOpenResult = mDb->load(&contents);
        // A store in memory has one connection, and one on read-only media takes no writes.
        if (mOpenResult.ok() && !mDb->inMemory() && !mDb->isReadOnly()) {
            mOpenResult = mWriter->start();
        }
        if (mOpenResult.ok()) {
            // Merged into the map rather than replacing it, as clearMemory() has just put the root
            // folder there.
            for (auto &entry : contents.collections) {
                mCollections[entry.first] = std::move(entry.second);
            }
            mItems = std::move(contents.items);
            mTags = std::move(contents.tags);
            mSpecial = contents.special;
            mNextCollectionId = contents.nextCollectionId;
            mNextItemId = contents.nextItemId;
            mNextTagId = contents.nextTagId;
        } else {
            // A store that opened but could not be loaded, or whose writer did not start, is
            // closed again, so that it is not used half set up.
            mDb->close();
            clearMemory();
        }
    }
    if (!mOpenResult.ok()) {
        qCWarning(OLVENDA_LOG) << mOpenResult.text;
        mIndex->open(QString());
        return mOpenResult;
    }
    if (!mDb->inMemory()) {
        // The store is never destroyed (see self()), so it is closed at the end explicitly: when
        // the application object goes, or at exit() for a process that never destroys it.
        // Registered once the database driver is set up, so that at exit() this runs before the
        // driver's own clean-up.
        static const bool registered = [] {
            qAddPostRoutine(closeAtExit);
            std::atexit(closeAtExit);
            return true;
        }();
        Q_UNUSED(registered)
    }
    // The index sits beside the database and can always be built again from it: one that
    // cannot be opened (damaged) or misses messages is built anew, and kept as it was when the
    // new one cannot be written.
    // On read-only media the index cannot be written either: it is built in memory.
    const QString indexPath
        = mDb->inMemory() || mDb->isReadOnly() ? QString() : path + QStringLiteral(".search");
    const bool indexOpened = mIndex->open(indexPath);
    if (!indexOpened) {
        qCWarning(OLVENDA_LOG) << "Cannot open the search index" << indexPath << mIndex->lastError()
                               << "- building it again from the store";
    }
    // Counted for the comparison below; items in other formats are not in the index.
    qint64 messages = 0;
    for (const auto &entry : mItems) {
        if (entry.second.payloadFormat == SearchIndex::messageFormat()) {
            ++messages;
        }
    }
    // A damaged index counts -1, which differs from any number of messages. An index in memory
    // starts empty, so with three messages stored 0 differs from 3 and it is filled here.
    if (!indexOpened || mIndex->documentCount() != messages) {
        (void)mIndex->rebuild([this] { indexEveryMessage(); });
    }
    return mOpenResult;
}

// Feeds the stored messages to the index, as the fill step of a rebuild. 600 messages go in as
// batches of 256, 256 and 88, so the bytes gathered at one time stay within a batch. A message
// that cannot be read is logged and left out rather than ending the rebuild.
void StoreBackend::indexEveryMessage()
{
    // In batches, whose messages are read side by side.
    constexpr qsizetype Batch = 256;
    QList<SearchIndex::MessageToIndex> batch;
    for (const auto &entry : mItems) {
        if (entry.second.payloadFormat == SearchIndex::messageFormat()) {
            QByteArray bytes;
            if (const StoreResult read = storedPayload(entry.second, &bytes); !read.ok()) {
                qCWarning(OLVENDA_LOG) << "Not indexed:" << read.text;
                continue;
            }
            batch.append({ entry.first, entry.second.collection, bytes });
            if (batch.size() == Batch) {
                mIndex->indexMessages(std::exchange(batch, {}));
            }
        }
    }
    // The last batch, partly filled or empty; the loop hands over full ones.
    mIndex->indexMessages(batch);
}

// Runs from the event loop after a damage report. The index may have been replaced since, by
// open() for instance, so the damage is checked again before the work is done.
void StoreBackend::rebuildSearchIndex()
{
    mIndexRebuildScheduled = false;
    if (!mIndex->isDamaged()) {
        return;
    }
    qCWarning(OLVENDA_LOG) << "The search index is damaged; building it again from the store";
    (void)mIndex->rebuild([this] { indexEveryMessage(); });
}

// Runs the statements through the writer and returns their outcome, so callers may capture locals
// by reference. The records in memory do not change here: a caller updates them after success and
// on failure just returns.
StoreResult StoreBackend::write(
    const QString &what, std::function<bool(StoreDatabase &)> statements)
{
    StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    result = mWriter->run({ .what = what, .statements = std::move(statements) });
    if (result.ok()) {
        catchUpAfterWrite();
    }
    return result;
}

// Submits a write without returning its outcome. When that is known, apply updates memory; in a
// later event-loop turn done reports to the caller, and only then may monitors hear of the
// changes. The hold number ties the notifications queued by apply to that moment.
void StoreBackend::writeLater(const QString &what, std::function<bool(StoreDatabase &)> statements,
    bool removesRows, std::function<void(const StoreResult &)> apply,
    std::function<void(const StoreResult &)> done)
{
    StoreWriter::Write write { .what = what,
        .statements = std::move(statements),
        .removesRows = removesRows,
        .done
        = [this, apply = std::move(apply), done = std::move(done)](const StoreResult &result) {
              // Counted up before use, as 0 stands for a change that waits for no job.
              const quint64 hold = ++mLastHold;
              // While apply runs, queue() stamps this number on what it gets, and dispatch() keeps
              // those notifications back until mReleased reaches it.
              mHolding = hold;
              apply(result);
              mHolding = 0;
              if (result.ok()) {
                  catchUpAfterWrite();
              }
              // As a job that did its work in its first turn: it reports, monitors hear after it.
              QMetaObject::invokeMethod(
                  this,
                  [this, hold, done, result] {
                      // The job reports first; releasing the hold before this would let monitors
                      // hear of a change whose job has not finished.
                      done(result);
                      // Taking the larger keeps mReleased from going back: once 5 is released, a 4
                      // that comes later leaves it at 5.
                      mReleased = std::max(mReleased, hold);
                      // An earlier dispatch may have stopped at this hold, so what still waits
                      // needs a new one.
                      if (!mPending.isEmpty()) {
                          scheduleDispatch();
                      }
                  },
                  Qt::QueuedConnection);
          } };
    mWriter->submit(std::move(write));
}

// A write that got through suggests that the disk takes data again, so an index left behind is
// tried without waiting for the timer. The attempt is posted, because write() calls this before
// its caller has applied the change to memory; the flag folds a run of writes into one attempt.
void StoreBackend::catchUpAfterWrite()
{
    if (mIndexBehind && !mCatchUpScheduled) {
        mCatchUpScheduled = true;
        QTimer::singleShot(0, this, &StoreBackend::catchUpSearchIndex);
    }
}

// Gives the payload bytes from memory when they are there, else from the database. A record whose
// payload is not on disk gives what memory holds, even if that is nothing, and no error.
StoreResult StoreBackend::storedPayload(const ItemRecord &record, QByteArray *out) const
{
    if (!record.payloadOnDisk || !record.rare.bytes().isEmpty()) {
        *out = record.rare.bytes();
        return {};
    }
    if (!mDb->payload(record.id, out)) {
        return mDb->error(zuvoi18n("Cannot read the message %1", record.id));
    }
    return {};
}

StoreBackend *StoreBackend::self()
{
    // Never destroyed: monitors and jobs that outlive main() may still unregister. A test reset
    // empties it instead.
    static StoreBackend *instance = [] {
        auto *store = new StoreBackend;
        ZuvoTestHooks::registerReset([store] { store->reset(); });
        return store;
    }();
    return instance;
}

// The root has id 0 and parent -1, where makeCollection() stops climbing. Its rights allow new
// folders but no items, so destinationFor() refuses it as a place for items.
void StoreBackend::addRoot()
{
    CollectionRecord root;
    root.id = 0;
    root.parent = -1;
    root.rights = Collection::CanCreateCollection;
    root.contentMimeTypes = { Collection::mimeType() };
    mCollections[0] = root;
}

// Leaves an empty store in memory. open() stops the writer as well, but that would come after the
// queue was emptied, and the last writes could fill it again.
void StoreBackend::reset()
{
    // What the writes in flight change is applied before their notifications are dropped.
    mWriter->stop();
    mJobPlans.clear();
    mPending.clear();
    // A failure is logged by open() and kept for ready(), which every job asks.
    (void)open(StoreDatabase::memoryPath());
}

// The pointer leads into the map: it must not be kept past the removal of the folder or a new
// open().
const CollectionRecord *StoreBackend::collectionRecord(Collection::Id id) const
{
    const auto it = mCollections.find(id);
    return it == mCollections.end() ? nullptr : &it->second;
}

// Looks through all folders, as a record knows its parent but not its children. Leaving out the
// folder itself keeps collectDescendants() from recursing for ever on one that names itself as
// parent.
QList<Collection::Id> StoreBackend::childrenOf(Collection::Id id) const
{
    QList<Collection::Id> children;
    for (const auto &entry : mCollections) {
        if (entry.second.parent == id && entry.first != id) {
            children.append(entry.first);
        }
    }
    return children;
}

// Lists a folder before what lies below it: with 2 in folder 1 and 3 in folder 2, asking for 1
// gives 2, 3. removeCollection() relies on this order when it reverses the list.
void StoreBackend::collectDescendants(Collection::Id id, QList<Collection::Id> *out) const
{
    for (Collection::Id child : childrenOf(id)) {
        out->append(child);
        collectDescendants(child, out);
    }
}

// Builds the value handed to callers from a record. With an ancestorDepth of 0 the parent has just
// its id; with 1 it is filled in and its own parent has just its id.
Collection StoreBackend::makeCollection(
    const CollectionRecord &record, int ancestorDepth, bool statistics) const
{
    Collection collection(record.id);
    CollectionPrivate *d = CollectionPrivate::get(collection);
    d->name = record.name;
    d->remoteId = record.remoteId;
    d->resource = record.resource;
    d->isVirtual = record.isVirtual;
    d->rights = record.rights;
    d->contentMimeTypes = record.contentMimeTypes;
    d->cachePolicy = record.cachePolicy;
    d->attributes.loadSerialized(record.attributes, true, {});
    if (record.parent >= 0) {
        d->parent
            = std::make_shared<const Collection>(makeCollection(record.parent, ancestorDepth));
    }
    // Counted afresh from all items for each folder asked about, at a cost that grows with the
    // store. Ancestors are built without it.
    if (statistics) {
        qint64 count = 0;
        qint64 unread = 0;
        qint64 size = 0;
        for (const auto &entry : mItems) {
            if (entry.second.collection == record.id) {
                ++count;
                size += entry.second.size;
                if (!entry.second.flags.contains(QByteArray(MessageFlags::Seen))) {
                    ++unread;
                }
            }
        }
        d->statistics.setCount(count);
        d->statistics.setUnreadCount(unread);
        d->statistics.setSize(size);
    }
    // A value fresh from the store carries no edits; modifyCollection() goes by these bits.
    d->changes = 0;
    return collection;
}

// At depth 0, or for a folder that is unknown, the climb ends with a value that carries the id
// alone.
Collection StoreBackend::makeCollection(Collection::Id id, int ancestorDepth) const
{
    const CollectionRecord *record = collectionRecord(id);
    if (ancestorDepth <= 0 || !record) {
        return Collection(id);
    }
    return makeCollection(*record, ancestorDepth - 1, false);
}

// Builds the item value for a scope. The caller may pass bytes it has read already in head and a
// folder value to share in parent; headToParse, when given, receives the head for the caller to
// parse. A payload that cannot be read is logged and reported through read, and the item comes
// back without it.
Item StoreBackend::makeItem(const ItemRecord &record, const ItemFetchScope &scope,
    const QByteArray *head, const Collection *parent, std::optional<QByteArray> *headToParse,
    StoreResult *read) const
{
    const auto failed = [read](const StoreResult &result) {
        qCWarning(OLVENDA_LOG) << result.text;
        // The first failure is the one reported; later ones are just logged.
        if (read && read->ok()) {
            *read = result;
        }
    };
    Item item(record.id);
    ItemPrivate *d = ItemPrivate::get(item);
    d->remoteId = record.remoteId;
    d->mimeType = record.mimeType;
    d->revision = record.revision;
    d->size = record.size;
    d->flags = record.flags;
    for (Tag::Id tagId : record.rare.tags()) {
        Tag tag(tagId);
        // A tag id without a record still goes onto the item, but without name and gid.
        const auto it = mTags.find(tagId);
        if (it != mTags.end()) {
            tag.setName(it->second.name);
            tag.setGid(it->second.gid);
        }
        d->tags.edit().append(tag);
    }
    d->parent
        = parent ? *parent : makeCollection(record.collection, depthFor(scope.ancestorRetrieval()));
    if (scope.fullPayload() && record.hasPayload()) {
        // Without a format name the payload is an object kept in memory, as storePayload() leaves
        // it when no serializer fits.
        if (record.payloadFormat.isEmpty()) {
            d->payload = record.rare.object();
        } else if (const PayloadSerializer *serializer
            = PayloadSerializer::byName(record.payloadFormat)) {
            QByteArray bytes;
            StoreResult result;
            // The page's caller read the payloads with one query.
            if (head && record.payloadOnDisk && record.rare.bytes().isEmpty()) {
                // For a full payload, head holds the whole message despite its name:
                // fetchCollectionItems() fills the same hash for both.
                bytes = *head;
            } else {
                result = storedPayload(record, &bytes);
            }
            if (!result.ok()) {
                failed(result);
            } else if (!serializer->deserialize(item, bytes)) {
                qCWarning(OLVENDA_LOG) << "Could not read the stored payload of item" << record.id;
            }
        }
    } else if (scope.payloadParts().contains(QByteArray(MessagePart::Header))
        && record.payloadFormat == SearchIndex::messageFormat()) {
        // Three sources, cheapest first: what the caller has read, bytes still in memory cut down
        // to their head, and the head in the database.
        QByteArray bytes;
        StoreResult result;
        if (head) {
            bytes = *head;
        } else if (!record.rare.bytes().isEmpty()) {
            bytes = StoreDatabase::messageHead(record.rare.bytes());
        } else if (!mDb->head(record.id, &bytes)) {
            result = mDb->error(zuvoi18n("Cannot read the header of the message %1", record.id));
        }
        if (!result.ok()) {
            failed(result);
        } else if (headToParse) {
            *headToParse = bytes;
        } else if (const PayloadSerializer *serializer
            = PayloadSerializer::byName(record.payloadFormat)) {
            serializer->deserialize(item, bytes);
            // Tells modifyItem() that this payload is not the whole message and must not be
            // written back.
            d->headerOnly = true;
        }
    }
    d->attributes.loadSerialized(record.attributes, scope.allAttributes(), scope.attributes());
    d->markStored();
    return item;
}

Tag StoreBackend::makeTag(const TagRecord &record, const TagFetchScope &scope) const
{
    Tag tag(record.id);
    TagPrivate *d = TagPrivate::get(tag);
    d->name = record.name;
    d->gid = record.gid;
    d->remoteId = record.remoteId;
    d->attributes.loadSerialized(record.attributes, scope.allAttributes(), scope.attributes());
    return tag;
}

// Replaces the record's payload with the item's. With a serializer the bytes go in and are marked
// as on disk, staying in memory until the caller has written them; without one the object itself
// is kept, in memory alone. Bytes passed in stored save serializing again.
void StoreBackend::storePayload(const Item &item, ItemRecord *record, const QByteArray &stored)
{
    record->payloadFormat.clear();
    record->rare.clearPayload();
    record->payloadOnDisk = false;
    if (!item.hasPayload()) {
        record->size = item.size();
        return;
    }
    if (const PayloadSerializer *serializer = PayloadSerializer::forItem(item)) {
        record->payloadFormat = serializer->name();
        // Tested for null, not for empty: empty bytes that were given are taken as they are.
        record->rare.setBytes(stored.isNull() ? serializer->serialize(item) : stored);
        record->size = record->rare.bytes().size();
        record->payloadOnDisk = true;
    } else {
        record->rare.setObject(ItemPrivate::get(item)->payload);
        record->size = item.size();
    }
}

// Stops at the first item that cannot be used. An item whose deletion is under way (in mRemoving)
// counts as gone, though its record stays until the write is done.
StoreResult StoreBackend::checkItemsExist(const Item::List &items) const
{
    for (const Item &item : items) {
        if (!item.isValid()) {
            return failure(StoreError::InvalidArgument, zuvoi18n("The item was never stored"));
        }
        if (mItems.count(item.id()) == 0 || mRemoving.contains(item.id())) {
            return itemNotFound(item.id());
        }
    }
    return {};
}

// Finds the folder and checks that it takes items; out is set on success alone and points into
// mCollections.
StoreResult StoreBackend::destinationFor(
    const Collection &destination, const CollectionRecord **out) const
{
    if (!destination.isValid()) {
        return failure(StoreError::InvalidArgument, zuvoi18n("No folder was given"));
    }
    const CollectionRecord *record = collectionRecord(destination.id());
    if (!record) {
        return folderNotFound(destination.id());
    }
    if (!(record->rights & Collection::CanCreateItem)) {
        return failure(StoreError::AccessDenied,
            zuvoi18n("The folder \"%1\" does not accept new items", record->name));
    }
    *out = record;
    return {};
}

// Turns tags into the ids of known ones. A tag without an id is looked up by its gid, and
// duplicates are dropped: id 3 and a tag with the gid of 3 give one entry. The first unknown tag
// ends the search with an error and leaves the ids found before it in out.
StoreResult StoreBackend::resolveTags(const Tag::List &tags, QList<Tag::Id> *out) const
{
    out->clear();
    for (const Tag &tag : tags) {
        Tag::Id id = tag.id();
        if (id < 0) {
            for (const auto &entry : mTags) {
                if (entry.second.gid == tag.gid()) {
                    id = entry.first;
                    break;
                }
            }
        }
        if (id < 0 || mTags.count(id) == 0) {
            return failure(StoreError::NotFound,
                zuvoi18n("Tag %1 does not exist",
                    tag.isValid() ? QString::number(tag.id()) : tag.name()));
        }
        if (!out->contains(id)) {
            out->append(id);
        }
    }
    return {};
}

// Builds item by item, reading each payload or head on its own. A missing item or an unreadable
// payload does not stop the rest: the first such error is returned with what was found. An item
// without an id ends the fetch at once.
StoreResult StoreBackend::fetchItems(
    const Item::List &items, const ItemFetchScope &scope, Item::List *out) const
{
    out->clear();
    StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    for (const Item &item : items) {
        if (!item.isValid()) {
            return failure(
                StoreError::InvalidArgument, zuvoi18n("Cannot fetch an item without an id"));
        }
        const auto it = mItems.find(item.id());
        if (it == mItems.end()) {
            // Keep going: the caller gets what exists together with the error.
            if (result.ok()) {
                result = itemNotFound(item.id());
            }
            continue;
        }
        StoreResult read;
        out->append(makeItem(it->second, scope, nullptr, nullptr, nullptr, &read));
        if (!read.ok() && result.ok()) {
            result = read;
        }
    }
    return result;
}

StoreResult StoreBackend::storedPayloadBytes(Item::Id id, QByteArray *out) const
{
    out->clear();
    const StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    const auto it = mItems.find(id);
    if (it == mItems.end()) {
        return itemNotFound(id);
    }
    return storedPayload(it->second, out);
}

// The whole folder as one page: -1 lies below the item ids, which start at 1, and a negative limit
// means none.
StoreResult StoreBackend::fetchCollectionItems(
    const Collection &collection, const ItemFetchScope &scope, Item::List *out) const
{
    bool more = false;
    return fetchCollectionItems(collection, scope, -1, -1, out, &more);
}

// One page of a folder, in increasing id order. The caller passes the last id it got as after:
// with items 4, 7 and 9 and a limit of 2, the first call gives 4 and 7 with more set, and the
// next, after 7, gives 9.
StoreResult StoreBackend::fetchCollectionItems(const Collection &collection,
    const ItemFetchScope &scope, Item::Id after, int limit, Item::List *out, bool *more) const
{
    out->clear();
    *more = false;
    const StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    if (!collection.isValid() || !collectionRecord(collection.id())) {
        return folderNotFound(collection.id());
    }
    std::vector<const std::pair<const Item::Id, ItemRecord> *> records;
    // mItems is ordered by id across all folders, so the scan starts just past the given id and
    // steps over items of other folders.
    for (auto it = mItems.upper_bound(after); it != mItems.end(); ++it) {
        if (it->second.collection != collection.id()) {
            continue;
        }
        // Tested when one item too many turns up, so more is set only if another item of this
        // folder really follows.
        if (limit >= 0 && qsizetype(records.size()) == limit) {
            *more = true;
            break;
        }
        records.push_back(&*it);
    }
    if (records.empty()) {
        return {};
    }
    const bool headsOnly
        = !scope.fullPayload() && scope.payloadParts().contains(QByteArray(MessagePart::Header));
    // One query for the page, not one an item: the stored heads, or the whole payloads.
    QHash<Item::Id, QByteArray> heads;
    if (headsOnly
        && !mDb->heads(collection.id(), records.front()->first, records.back()->first, &heads)) {
        return mDb->error(zuvoi18n("Cannot read the headers of the messages"));
    }
    // The hash then holds whole payloads; makeItem() tells the two uses apart by the scope.
    if (!headsOnly && scope.fullPayload()
        && !mDb->payloads(collection.id(), records.front()->first, records.back()->first, &heads)) {
        return mDb->error(zuvoi18n("Cannot read the messages"));
    }
    // One folder value shared by all its items, not a copy each.
    const Collection parent = makeCollection(collection.id(), depthFor(scope.ancestorRetrieval()));
    std::vector<Item> items;
    items.reserve(records.size());
    std::vector<std::optional<QByteArray>> headsToParse(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const auto head = heads.constFind(records[i]->first);
        StoreResult read;
        // For an item the query did not return, makeItem() gets no bytes and reads them itself.
        items.push_back(makeItem(records[i]->second, scope,
            head == heads.cend() ? nullptr : &head.value(), &parent, &headsToParse[i], &read));
        // Unlike in fetchItems(), one unreadable message fails the page, and out is still empty
        // then.
        if (!read.ok()) {
            return read;
        }
    }
    parseHeads(items, headsToParse);
    out->reserve(qsizetype(items.size()));
    for (Item &item : items) {
        out->append(std::move(item));
    }
    return {};
}

// The first call for a type scans all items and keeps the ids found; queue() then keeps that set
// up to date, so later calls need no scan. One unreadable payload empties the result and fails the
// call.
StoreResult StoreBackend::fetchItemsOfMimeType(
    const QString &mimeType, const ItemFetchScope &scope, Item::List *out) const
{
    out->clear();
    const StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    auto ids = mIdsByMimeType.find(mimeType);
    if (ids == mIdsByMimeType.end()) {
        std::set<Item::Id> found;
        for (const auto &entry : mItems) {
            if (entry.second.mimeType.value() == mimeType) {
                found.insert(entry.first);
            }
        }
        // An empty set is kept as well, since its presence is what makes queue() follow the type.
        ids = mIdsByMimeType.insert(mimeType, std::move(found));
    }
    for (const Item::Id id : *ids) {
        const auto it = mItems.find(id);
        // The set keeps an item until its removal is applied, so one being deleted is stepped over
        // here.
        if (it == mItems.end() || mRemoving.contains(id)) {
            continue;
        }
        StoreResult read;
        out->append(makeItem(it->second, scope, nullptr, nullptr, nullptr, &read));
        if (!read.ok()) {
            out->clear();
            return read;
        }
    }
    return {};
}

// Fills a record from an item but for its id, folder and tags, which depend on the state of the
// store and are added by prepareItem() or the creating call.
StoreResult StoreBackend::describeItem(
    const Item &item, ItemRecord *record, const QByteArray &stored)
{
    if (item.mimeType().isEmpty()) {
        return failure(StoreError::InvalidArgument, zuvoi18n("The item has no MIME type"));
    }
    record->remoteId = item.remoteId();
    record->mimeType = item.mimeType();
    // A new item starts at revision 0, whatever revision the value carries from elsewhere.
    record->revision = 0;
    record->flags = item.flags();
    storePayload(item, record, stored);
    record->attributes = ItemPrivate::get(item)->attributes.serializedAll();
    return {};
}

StoreResult StoreBackend::prepareItem(
    const Item &item, const CollectionRecord *folder, ItemRecord *record)
{
    StoreResult result = describeItem(item, record);
    if (!result.ok()) {
        return result;
    }
    QList<Tag::Id> tags;
    result = resolveTags(item.tags(), &tags);
    record->rare.setTags(tags);
    if (!result.ok()) {
        return result;
    }
    record->collection = folder->id;
    return {};
}

StoreResult StoreBackend::createItem(const Item &item, const Collection &collection, Item *out)
{
    Item::List created;
    const StoreResult result = createItems({ item }, collection, out ? &created : nullptr);
    if (result.ok() && out) {
        *out = created.value(0);
    }
    return result;
}

// Reads from the database each time; notes are not held in memory. A store that is not open gives
// none and no error.
StoreResult StoreBackend::notes(const QString &prefix, QMap<QString, QByteArray> *out) const
{
    ensureOpen();
    out->clear();
    if (mDb->isOpen() && !mDb->notes(prefix, out)) {
        return mDb->error(zuvoi18n("Cannot read the store"));
    }
    return {};
}

// Gives -1 for an item that is unknown or being deleted.
Collection::Id StoreBackend::collectionOf(Item::Id id) const
{
    ensureOpen();
    const auto it = mItems.find(id);
    return it == mItems.end() || mRemoving.contains(id) ? -1 : it->second.collection;
}

StoreResult StoreBackend::note(const QString &key, QByteArray *out) const
{
    ensureOpen();
    out->clear();
    if (mDb->isOpen() && !mDb->note(key, out)) {
        return mDb->error(zuvoi18n("Cannot read the store"));
    }
    return {};
}

// A random UUID, made when the store has none, kept in a note and in memory after that. It is
// remembered only once written, so no identity is handed out that the store does not hold; after a
// failed write a later call tries again.
QByteArray StoreBackend::identity()
{
    ensureOpen();
    if (mIdentity.isEmpty() && mDb->isOpen()) {
        static const QString key = QStringLiteral("identity");
        // One that cannot be read is not replaced by a new one.
        if (!mDb->note(key, &mIdentity)) {
            qCWarning(OLVENDA_LOG) << "Cannot read the identity of the store:" << mDb->path();
            return QByteArray();
        }
        if (mIdentity.isEmpty() && !mDb->isReadOnly()) {
            const QByteArray made = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
            if (write(zuvoi18n("Cannot store the identity of the store"),
                    [&made](StoreDatabase &db) { return db.setNote(key, made); })
                    .ok()) {
                mIdentity = made;
            }
        }
    }
    return mIdentity;
}

// Takes ids before the write, so creations that overlap get ranges of their own: with 10 next,
// three items get 10 to 12 and the next call starts at 13.
Item::Id StoreBackend::reserveIds(qsizetype count)
{
    const Item::Id first = mNextItemId;
    mNextItemId += count;
    return first;
}

// Gives ids back after a failed write unless more were taken since. With 10 to 12 released and 13
// next, counting returns to 10; had 13 been taken too, the three would stay unused, since going
// back would give 13 out twice.
void StoreBackend::releaseIds(Item::Id first, qsizetype count)
{
    if (mNextItemId == first + count) {
        mNextItemId = first;
    }
}

namespace
{
// The statements that store new items, with the next id and the note.
std::function<bool(StoreDatabase &)> inserting(
    std::shared_ptr<const std::vector<ItemRecord>> records, Item::Id nextId,
    std::optional<StoreNote> note)
{
    // The lambda shares the records and owns the note, as it may run after the caller has
    // returned. It stops at the first statement that fails, and false makes the write fail.
    return [records = std::move(records), nextId, note = std::move(note)](StoreDatabase &db) {
        for (const ItemRecord &record : *records) {
            if (!db.insertItem(record)) {
                return false;
            }
        }
        // Written along with the items, so that a store opened again does not give their ids out a
        // second time.
        if (!db.setCounter("next_item", nextId)) {
            return false;
        }
        if (!note) {
            return true;
        }
        // Cleared before the new note is set, as its key may start with the same prefix.
        if (!note->clearPrefix.isEmpty() && !db.removeNotes(note->clearPrefix)) {
            return false;
        }
        QByteArray value = note->value;
        // Puts the first id in front of the value as 8 bytes, highest first. Prepending starts
        // with the lowest byte, so 258 becomes six zero bytes, then 1 and 2. An empty value stays
        // empty.
        if (note->withFirstId && !value.isEmpty() && !records->empty()) {
            const quint64 first = quint64(records->front().id);
            for (int shift = 0; shift < 64; shift += 8) {
                value.prepend(char((first >> shift) & 0xff));
            }
        }
        return note->key.isEmpty() || db.setNote(note->key, value);
    };
}
}

// Prepares all items before an id is taken or a row written, so one bad item leaves the store as
// it was. The optional note goes into the same write as the items.
StoreResult StoreBackend::createItems(
    const Item::List &items, const Collection &collection, Item::List *out, const StoreNote *note)
{
    StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    const CollectionRecord *folder = nullptr;
    result = destinationFor(collection, &folder);
    if (!result.ok()) {
        return result;
    }
    auto records = std::make_shared<std::vector<ItemRecord>>();
    records->reserve(items.size());
    for (const Item &item : items) {
        ItemRecord record;
        result = prepareItem(item, folder, &record);
        if (!result.ok()) {
            return result;
        }
        records->push_back(std::move(record));
    }
    const Item::Id first = reserveIds(items.size());
    for (size_t i = 0; i < records->size(); ++i) {
        (*records)[i].id = first + Item::Id(i);
    }
    result = write(zuvoi18n("Cannot store the item"),
        inserting(records, first + items.size(),
            note ? std::optional<StoreNote>(*note) : std::optional<StoreNote>()));
    if (!result.ok()) {
        releaseIds(first, items.size());
        return result;
    }
    // Indexed before remember() is called, which drops the bytes from the records.
    QList<SearchIndex::MessageToIndex> toIndex;
    for (const ItemRecord &record : std::as_const(*records)) {
        if (record.payloadFormat == SearchIndex::messageFormat()) {
            toIndex.append({ record.id, record.collection, record.rare.bytes() });
        }
    }
    mIndex->indexMessages(toIndex);
    remember(*records, &items, out);
    return {};
}

// The background form, for records described beforehand, the i-th document belonging to the i-th
// record. An error returned here means that nothing was submitted and done is not called; after an
// ok, done gets the outcome.
StoreResult StoreBackend::createItemsLater(std::vector<ItemRecord> records,
    std::vector<IndexDocument> documents, const Collection &collection, const StoreNote &note,
    std::function<void(const StoreResult &)> done)
{
    StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    const CollectionRecord *folder = nullptr;
    result = destinationFor(collection, &folder);
    if (!result.ok()) {
        return result;
    }
    const qsizetype count = qsizetype(records.size());
    const Item::Id first = reserveIds(count);
    for (qsizetype i = 0; i < count; ++i) {
        ItemRecord &record = records[size_t(i)];
        record.id = first + i;
        record.collection = folder->id;
        record.revision = 0;
    }
    // Shared by the statements, which read the records, and by the step after the write, which
    // moves them into mItems.
    auto stored = std::make_shared<std::vector<ItemRecord>>(std::move(records));
    // Held here (they are not copied), taken by the index once the items are stored.
    auto index = std::make_shared<std::vector<IndexDocument>>(std::move(documents));
    // The folder's id is captured, not the pointer to its record, which may be gone from the map
    // when the write is done.
    writeLater(
        zuvoi18n("Cannot store the item"), inserting(stored, first + count, note), false,
        [this, stored, index, first, count, folderId = folder->id](const StoreResult &result) {
            if (!result.ok()) {
                releaseIds(first, count);
                return;
            }
            QList<Item::Id> ids;
            for (const ItemRecord &record : std::as_const(*stored)) {
                ids.append(record.id);
            }
            mIndex->indexDocuments(std::move(*index), ids, folderId);
            remember(*stored, nullptr, nullptr);
        },
        std::move(done));
    return {};
}

// Takes stored records into mItems, queues their notifications and, when asked, fills out with the
// caller's items completed by id, revision, size and folder. The records are moved from and must
// not be used afterwards.
void StoreBackend::remember(
    std::vector<ItemRecord> &records, const Item::List *items, Item::List *out)
{
    for (size_t i = 0; i < records.size(); ++i) {
        ItemRecord &record = records[i];
        // Queued while the payload is still in the record, so the notification carries the message
        // and needs no read from disk.
        queue({ .type = Notification::ItemAdded, .item = record, .to = record.collection });
        if (out && items) {
            Item stored = items->at(qsizetype(i));
            ItemPrivate *d = ItemPrivate::get(stored);
            d->id = record.id;
            d->revision = record.revision;
            d->size = record.size;
            d->parent = makeCollection(record.collection, 1);
            d->markStored();
            out->append(stored);
        }
        // The bytes are on disk by now, and storedPayload() reads them from there when they are
        // asked for.
        if (record.payloadOnDisk) {
            record.rare.setBytes(QByteArray());
        }
        const Item::Id id = record.id;
        mItems.emplace(id, std::move(record));
    }
    mIndex->commitLater();
}

// Takes over flags, tags and remote id only where the value marks them as changed, so an old copy
// with a new flag does not bring back old tags. With revisionCheck, a copy at another revision is
// refused. An edit that changes nothing writes and queues nothing, and still succeeds.
StoreResult StoreBackend::modifyItem(
    const Item &item, bool revisionCheck, bool ignorePayload, Item *out)
{
    StoreResult ok = ready();
    if (!ok.ok()) {
        return ok;
    }
    if (!item.isValid()) {
        return failure(
            StoreError::InvalidArgument, zuvoi18n("Cannot change an item that was never stored"));
    }
    const auto it = mItems.find(item.id());
    if (it == mItems.end() || mRemoving.contains(item.id())) {
        return itemNotFound(item.id());
    }
    ItemRecord &record = it->second;
    const CollectionRecord *folder = collectionRecord(record.collection);
    if (folder && !(folder->rights & Collection::CanChangeItem)) {
        return failure(StoreError::AccessDenied,
            zuvoi18n("Items in the folder \"%1\" cannot be changed", folder->name));
    }
    if (revisionCheck && item.revision() != record.revision) {
        return failure(StoreError::RevisionConflict,
            zuvoi18n(
                "Item %1 was changed elsewhere in the meantime (stored revision %2, this copy has "
                "revision %3)",
                item.id(), record.revision, item.revision()));
    }
    const ItemPrivate *d = ItemPrivate::get(item);
    // The edits go into a copy; the record in mItems is replaced after the write, so a failure
    // leaves it untouched.
    ItemRecord changed = record;
    QSet<QByteArray> parts;
    if (d->flagsChanged && d->flags != record.flags) {
        changed.flags = d->flags;
        parts.insert(QByteArrayLiteral("FLAGS"));
    }
    if (d->tagsChanged) {
        QList<Tag::Id> tags;
        const StoreResult result = resolveTags(d->tags, &tags);
        if (!result.ok()) {
            return result;
        }
        if (tags != record.rare.tags()) {
            changed.rare.setTags(tags);
            parts.insert(QByteArrayLiteral("TAGS"));
        }
    }
    if (d->remoteIdChanged && d->remoteId != record.remoteId) {
        changed.remoteId = d->remoteId;
        parts.insert(QByteArrayLiteral("REMOTEID"));
    }
    bool payloadChanged = false;
    if (!ignorePayload && item.hasPayload() && !d->headerOnly) {
        storePayload(item, &changed);
        // Stored bytes that cannot be read are written again.
        QByteArray before;
        const bool read = storedPayload(record, &before).ok();
        if (changed.payloadFormat != record.payloadFormat || !read || changed.rare.bytes() != before
            || changed.rare.object() != record.rare.object()) {
            parts.insert(QByteArrayLiteral("PLD:") + Item::FullPayload);
            payloadChanged = true;
        } else {
            // The payload is the same: the bytes leave memory again, and the stored ones stay.
            changed.rare.setBytes(QByteArray());
        }
    }
    mergeAttributes(d->attributes, &changed.attributes, &parts);
    if (!parts.isEmpty()) {
        // Stored revision 4 becomes 5; a second copy still at 4 then fails the revision check.
        ++changed.revision;
        // Without a new payload the copy may carry no bytes; payloadChanged tells updateItem()
        // that this does not mean an empty message.
        const StoreResult result = write(zuvoi18n("Cannot store the change of item %1", item.id()),
            [&](StoreDatabase &db) { return db.updateItem(changed, payloadChanged); });
        if (!result.ok()) {
            return result;
        }
        if (payloadChanged) {
            // An item whose new payload is not a message leaves the index.
            if (changed.payloadFormat == SearchIndex::messageFormat()) {
                mIndex->indexMessage(changed.id, changed.collection, changed.rare.bytes());
            } else {
                mIndex->remove(changed.id);
            }
            mIndex->commitLater();
        }
        queue({ .type = Notification::ItemChanged, .item = changed, .parts = parts });
        if (changed.payloadOnDisk) {
            changed.rare.setBytes(QByteArray());
        }
        record = std::move(changed);
    }
    if (out) {
        *out = item;
        ItemPrivate *od = ItemPrivate::get(*out);
        // The caller's copy gets the new revision, so it can be edited and passed in again under a
        // revision check.
        od->revision = record.revision;
        od->size = record.size;
        od->markStored();
    }
    return {};
}

// Checks all items before anything is written, so a deletion is refused as a whole. The lookup
// with at() cannot miss, since checkItemsExist() has passed.
StoreResult StoreBackend::checkDeletable(const Item::List &items) const
{
    StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    result = checkItemsExist(items);
    if (!result.ok()) {
        return result;
    }
    for (const Item &item : items) {
        const CollectionRecord *folder = collectionRecord(mItems.at(item.id()).collection);
        if (folder && !(folder->rights & Collection::CanDeleteItem)) {
            return failure(StoreError::AccessDenied,
                zuvoi18n("Items in the folder \"%1\" cannot be deleted", folder->name));
        }
    }
    return {};
}

namespace
{
std::function<bool(StoreDatabase &)> deleting(const Item::List &items)
{
    QList<Item::Id> ids;
    ids.reserve(items.size());
    for (const Item &item : items) {
        ids.append(item.id());
    }
    return [ids](StoreDatabase &db) {
        for (const Item::Id id : ids) {
            if (!db.deleteItem(id)) {
                return false;
            }
        }
        return true;
    };
}
}

// The memory half of a deletion, run once the rows are gone. The value and the notification are
// made before the erase, as both are built from the record.
void StoreBackend::forgetItems(const Item::List &items, Item::List *out)
{
    ItemFetchScope scope;
    for (const Item &item : items) {
        const auto it = mItems.find(item.id());
        if (it == mItems.end()) {
            continue; // listed twice
        }
        if (out) {
            out->append(makeItem(it->second, scope));
        }
        mIndex->remove(it->first);
        queue({ .type = Notification::ItemRemoved,
            .item = it->second,
            .from = it->second.collection });
        mItems.erase(it);
    }
    mIndex->commitLater();
}

StoreResult StoreBackend::deleteItems(const Item::List &items, Item::List *out)
{
    StoreResult result = checkDeletable(items);
    if (!result.ok()) {
        return result;
    }
    result = write(zuvoi18n("Cannot delete the items"), deleting(items));
    if (!result.ok()) {
        return result;
    }
    forgetItems(items, out);
    return {};
}

// Marks the items while the write is under way, so that changing, moving or deleting them again
// fails as if they were gone, though their records stay. An error returned here means that done is
// not called.
StoreResult StoreBackend::deleteItemsLater(const Item::List &items,
    std::function<void(const StoreResult &, const Item::List &deleted)> done)
{
    const StoreResult result = checkDeletable(items);
    if (!result.ok()) {
        return result;
    }
    for (const Item &item : items) {
        mRemoving.insert(item.id());
    }
    // Filled when the write is applied and read by done a turn later, so both lambdas share it.
    auto deleted = std::make_shared<Item::List>();
    writeLater(
        zuvoi18n("Cannot delete the items"), deleting(items), true,
        [this, items, deleted](const StoreResult &result) {
            for (const Item &item : items) {
                // Unmarked whatever the outcome: after a failed write the items can be used again.
                mRemoving.remove(item.id());
            }
            if (result.ok()) {
                forgetItems(items, deleted.get());
            }
        },
        [deleted, done = std::move(done)](const StoreResult &result) { done(result, *deleted); });
    return {};
}

// Needs the right to create items in the destination and, for items that really leave a folder,
// the right to delete them there. The checks all come before the write.
StoreResult StoreBackend::moveItems(
    const Item::List &items, const Collection &destination, Item::List *out)
{
    StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    const CollectionRecord *folder = nullptr;
    result = destinationFor(destination, &folder);
    if (!result.ok()) {
        return result;
    }
    result = checkItemsExist(items);
    if (!result.ok()) {
        return result;
    }
    for (const Item &item : items) {
        const CollectionRecord *source = collectionRecord(mItems[item.id()].collection);
        if (source && source->id != folder->id && !(source->rights & Collection::CanDeleteItem)) {
            return failure(StoreError::AccessDenied,
                zuvoi18n("Items cannot be moved out of the folder \"%1\"", source->name));
        }
    }
    const Collection::Id target = folder->id;
    QSet<Item::Id> moving;
    std::vector<ItemRecord> moved;
    for (const Item &item : items) {
        ItemRecord record = mItems[item.id()];
        // An item listed twice is written once, and one already in the destination not at all, so
        // a revision rises by one at most.
        if (record.collection != target && !moving.contains(record.id)) {
            moving.insert(record.id);
            record.collection = target;
            ++record.revision;
            moved.push_back(std::move(record));
        }
    }
    result = write(zuvoi18n("Cannot move the items"), [&moved](StoreDatabase &db) {
        for (const ItemRecord &record : moved) {
            if (!db.updateItem(record, false)) {
                return false;
            }
        }
        return true;
    });
    if (!result.ok()) {
        return result;
    }
    // Repeats the move on the records in memory. The second listing of an item finds it in the
    // destination already and queues nothing, but out still gets an entry for it.
    for (const Item &item : items) {
        ItemRecord &record = mItems[item.id()];
        if (record.collection != target) {
            const Collection::Id from = record.collection;
            record.collection = target;
            ++record.revision;
            mIndex->move(record.id, target);
            queue({ .type = Notification::ItemMoved, .item = record, .from = from, .to = target });
        }
        if (out) {
            out->append(makeItem(record, ItemFetchScope()));
        }
    }
    mIndex->commitLater();
    return {};
}

// Copies keep flags, tags and attributes, but start at revision 0 and without the remote id of the
// original. Their payloads are all in memory together until they are stored.
StoreResult StoreBackend::copyItems(
    const Item::List &items, const Collection &destination, Item::List *out)
{
    StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    const CollectionRecord *folder = nullptr;
    result = destinationFor(destination, &folder);
    if (!result.ok()) {
        return result;
    }
    result = checkItemsExist(items);
    if (!result.ok()) {
        return result;
    }
    const Collection::Id target = folder->id;
    auto copies = std::make_shared<std::vector<ItemRecord>>();
    const Item::Id first = reserveIds(items.size());
    for (const Item &item : items) {
        const ItemRecord &source = mItems[item.id()];
        ItemRecord copy = source;
        // A copy of a message that cannot be read would be an empty one.
        QByteArray bytes;
        result = storedPayload(source, &bytes);
        if (!result.ok()) {
            releaseIds(first, items.size());
            return result;
        }
        copy.rare.setBytes(bytes);
        copy.id = first + Item::Id(copies->size());
        copy.collection = target;
        copy.revision = 0;
        copy.remoteId.clear();
        copies->push_back(std::move(copy));
    }
    result = write(
        zuvoi18n("Cannot copy the items"), inserting(copies, first + items.size(), std::nullopt));
    if (!result.ok()) {
        releaseIds(first, items.size());
        return result;
    }
    for (ItemRecord &copy : *copies) {
        if (copy.payloadFormat == SearchIndex::messageFormat()) {
            mIndex->indexMessage(copy.id, copy.collection, copy.rare.bytes());
        }
        queue({ .type = Notification::ItemAdded, .item = copy, .to = target });
        if (out) {
            out->append(makeItem(copy, ItemFetchScope()));
        }
        if (copy.payloadOnDisk) {
            copy.rare.setBytes(QByteArray());
        }
        const Item::Id id = copy.id;
        mItems.emplace(id, std::move(copy));
    }
    mIndex->commitLater();
    return {};
}

// Collects the ids for all bases first and filters by content type afterwards, so a folder left
// out does not hide those below it. Depth Base gives the bases themselves, the other depths what
// lies below them. One unknown base fails the call.
StoreResult StoreBackend::fetchCollections(const Collection::List &bases, FetchDepth depth,
    const CollectionFetchScope &scope, Collection::List *out) const
{
    out->clear();
    const StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    QList<Collection::Id> ids;
    for (const Collection &base : bases) {
        if (!base.isValid() || !collectionRecord(base.id())) {
            return folderNotFound(base.id());
        }
        QList<Collection::Id> found;
        switch (depth) {
        case Base:
            found.append(base.id());
            break;
        case FirstLevel:
            found = childrenOf(base.id());
            break;
        case Recursive:
            collectDescendants(base.id(), &found);
            break;
        }
        // Bases may overlap: for folder 1 and its child 2, a folder below 2 is found twice and
        // listed once.
        for (Collection::Id id : std::as_const(found)) {
            if (!ids.contains(id)) {
                ids.append(id);
            }
        }
    }
    const QStringList wanted = scope.contentMimeTypes();
    for (Collection::Id id : std::as_const(ids)) {
        const CollectionRecord &record = *collectionRecord(id);
        // No wanted types means all folders; otherwise one type in common is enough, in upper or
        // lower case.
        if (!wanted.isEmpty()) {
            const bool matches
                = std::any_of(wanted.cbegin(), wanted.cend(), [&record](const QString &type) {
                      return record.contentMimeTypes.contains(type, Qt::CaseInsensitive);
                  });
            if (!matches) {
                continue;
            }
        }
        out->append(
            makeCollection(record, depthFor(scope.ancestorRetrieval()), scope.includeStatistics()));
    }
    return {};
}

// Works on a copy of the record, which goes into the map once it is written. The rights stored now
// decide, not those in the value passed in. The value's parent is not looked at, so this does not
// move a folder.
StoreResult StoreBackend::modifyCollection(const Collection &collection, Collection *out)
{
    const StoreResult ok = ready();
    if (!ok.ok()) {
        return ok;
    }
    if (!collection.isValid()) {
        return failure(StoreError::InvalidArgument, zuvoi18n("No folder was given"));
    }
    if (collection.id() == 0) {
        return failure(StoreError::AccessDenied, zuvoi18n("The root folder cannot be changed"));
    }
    const auto it = mCollections.find(collection.id());
    if (it == mCollections.end()) {
        return folderNotFound(collection.id());
    }
    const CollectionRecord &original = it->second;
    if (!(original.rights & Collection::CanChangeCollection)) {
        return failure(StoreError::AccessDenied,
            zuvoi18n("The folder \"%1\" cannot be changed", original.name));
    }
    const CollectionPrivate *d = CollectionPrivate::get(collection);
    CollectionRecord stored = original;
    CollectionRecord &record = stored;
    QSet<QByteArray> parts;
    // Takes a field over when its bit says it was set and the value really differs, and collects
    // the part name for the notification.
    auto update
        = [&parts](auto &field, const auto &value, int mask, int changes, const char *part) {
              if ((changes & mask) && field != value) {
                  field = value;
                  parts.insert(QByteArray(part));
              }
          };
    update(record.name, d->name, CollectionPrivate::NameChanged, d->changes, "NAME");
    update(
        record.remoteId, d->remoteId, CollectionPrivate::RemoteIdChanged, d->changes, "REMOTEID");
    update(record.contentMimeTypes, d->contentMimeTypes, CollectionPrivate::ContentMimeTypesChanged,
        d->changes, "MIMETYPE");
    update(record.rights, d->rights, CollectionPrivate::RightsChanged, d->changes, "RIGHTS");
    update(record.cachePolicy, d->cachePolicy, CollectionPrivate::CachePolicyChanged, d->changes,
        "CACHEPOLICY");
    update(
        record.isVirtual, d->isVirtual, CollectionPrivate::VirtualChanged, d->changes, "VIRTUAL");
    update(
        record.resource, d->resource, CollectionPrivate::ResourceChanged, d->changes, "RESOURCE");
    mergeAttributes(d->attributes, &record.attributes, &parts);
    if (!parts.isEmpty()) {
        const StoreResult result = write(zuvoi18n("Cannot store the change of the folder"),
            [&](StoreDatabase &db) { return db.updateCollection(record); });
        if (!result.ok()) {
            return result;
        }
        it->second = record;
        queue({ .type = Notification::CollectionChanged, .collection = record, .parts = parts });
    }
    if (out) {
        *out = makeCollection(record, 1, false);
    }
    return {};
}

// With all set, the given list is ignored. Otherwise an unknown tag ends the call with an error,
// and the tags before it stay in out.
StoreResult StoreBackend::fetchTags(
    const Tag::List &tags, bool all, const TagFetchScope &scope, Tag::List *out) const
{
    out->clear();
    const StoreResult result = ready();
    if (!result.ok()) {
        return result;
    }
    if (all) {
        for (const auto &entry : mTags) {
            out->append(makeTag(entry.second, scope));
        }
        return {};
    }
    for (const Tag &tag : tags) {
        if (!tag.isValid()) {
            return failure(
                StoreError::InvalidArgument, zuvoi18n("Cannot fetch a tag without an id"));
        }
        const auto it = mTags.find(tag.id());
        if (it == mTags.end()) {
            return failure(StoreError::NotFound, zuvoi18n("Tag %1 does not exist", tag.id()));
        }
        out->append(makeTag(it->second, scope));
    }
    return {};
}

// Creates a folder, below the root when no valid parent is given. Names must differ among the
// children of one parent and are compared exactly, so two that differ in case can stand side by
// side.
StoreResult StoreBackend::createCollection(const Collection &collection, Collection *out)
{
    const StoreResult ok = ready();
    if (!ok.ok()) {
        return ok;
    }
    const Collection parent = collection.parentCollection();
    const Collection::Id parentId = parent.isValid() ? parent.id() : 0;
    const CollectionRecord *parentRecord = collectionRecord(parentId);
    if (!parentRecord) {
        return folderNotFound(parentId);
    }
    if (collection.name().isEmpty()) {
        return failure(StoreError::InvalidArgument, zuvoi18n("A folder needs a name"));
    }
    for (Collection::Id sibling : childrenOf(parentId)) {
        if (mCollections[sibling].name == collection.name()) {
            return failure(StoreError::InvalidArgument,
                zuvoi18n("There is already a folder \"%1\" in \"%2\"", collection.name(),
                    parentRecord->name));
        }
    }
    const CollectionPrivate *d = CollectionPrivate::get(collection);
    CollectionRecord record;
    record.id = mNextCollectionId;
    record.parent = parentId;
    record.name = d->name;
    record.remoteId = d->remoteId;
    // A folder without a resource of its own takes over its parent's.
    record.resource = d->resource.isEmpty() ? parentRecord->resource : d->resource;
    record.isVirtual = d->isVirtual;
    // Rights that were not set are not the same as no rights: the new folder then allows
    // everything.
    record.rights = (d->changes & CollectionPrivate::RightsChanged)
        ? d->rights
        : Collection::Rights(Collection::AllRights);
    record.contentMimeTypes = d->contentMimeTypes;
    record.cachePolicy = d->cachePolicy;
    record.attributes = d->attributes.serializedAll();
    const StoreResult result = write(zuvoi18n("Cannot store the folder"), [&](StoreDatabase &db) {
        // Row and counter go into one write, and mNextCollectionId moves on after it, so a failed
        // write uses up no id.
        return db.insertCollection(record) && db.setCounter("next_collection", record.id + 1);
    });
    if (!result.ok()) {
        return result;
    }
    mNextCollectionId = record.id + 1;
    mCollections[record.id] = record;

    queue({ .type = Notification::CollectionAdded, .collection = record });
    if (out) {
        *out = makeCollection(record, 1, false);
    }
    return {};
}

// Removes the folder with all below it, first in the database, then in memory in the same order,
// queuing a notification for each item and folder before its record goes.
StoreResult StoreBackend::removeCollection(const Collection &collection)
{
    const StoreResult ok = ready();
    if (!ok.ok()) {
        return ok;
    }
    if (collection.id() == 0) {
        return failure(StoreError::AccessDenied, zuvoi18n("The root folder cannot be removed"));
    }
    if (!collection.isValid() || !collectionRecord(collection.id())) {
        return folderNotFound(collection.id());
    }
    // The folder comes first and its descendants follow, so reversing 1, 2, 3 gives 3, 2, 1.
    QList<Collection::Id> ids { collection.id() };
    collectDescendants(collection.id(), &ids);
    // Deepest first, items before their folder, so every notification describes a known parent.
    std::reverse(ids.begin(), ids.end());
    const StoreResult result
        = write(zuvoi18n("Cannot remove the folder"), [&ids](StoreDatabase &db) {
              for (Collection::Id id : std::as_const(ids)) {
                  if (!db.deleteItemsIn(id) || !db.deleteCollection(id)) {
                      return false;
                  }
              }
              return true;
          });
    if (!result.ok()) {
        return result;
    }
    for (Collection::Id id : std::as_const(ids)) {
        for (auto it = mItems.begin(); it != mItems.end();) {
            if (it->second.collection == id) {
                mIndex->remove(it->first);
                queue({ .type = Notification::ItemRemoved, .item = it->second, .from = id });
                it = mItems.erase(it);
            } else {
                ++it;
            }
        }
        queue({ .type = Notification::CollectionRemoved, .collection = mCollections[id] });
        mCollections.erase(id);
        // A role that pointed at this folder goes with it, so specialCollection() answers -1
        // instead of an id that is gone.
        for (auto s = mSpecial.begin(); s != mSpecial.end();) {
            s = s.value() == id ? mSpecial.erase(s) : std::next(s);
        }
    }
    mIndex->commitLater();
    return {};
}

// The gid tells tags apart: resolveTags() stops at the first match, so a second tag with the same
// gid could not be found that way and is refused here.
StoreResult StoreBackend::createTag(const Tag &tag, Tag *out)
{
    const StoreResult ok = ready();
    if (!ok.ok()) {
        return ok;
    }
    if (tag.name().isEmpty()) {
        return failure(StoreError::InvalidArgument, zuvoi18n("A tag needs a name"));
    }
    for (const auto &entry : mTags) {
        if (entry.second.gid == tag.gid()) {
            return failure(
                StoreError::InvalidArgument, zuvoi18n("There is already a tag \"%1\"", tag.name()));
        }
    }
    TagRecord record;
    record.id = mNextTagId;
    record.name = tag.name();
    record.gid = tag.gid();
    record.remoteId = tag.remoteId();
    record.attributes = TagPrivate::get(tag)->attributes.serializedAll();
    const StoreResult result = write(zuvoi18n("Cannot store the tag"), [&](StoreDatabase &db) {
        return db.insertTag(record) && db.setCounter("next_tag", record.id + 1);
    });
    if (!result.ok()) {
        return result;
    }
    mNextTagId = record.id + 1;
    mTags[record.id] = record;
    queue({ .type = Notification::TagAdded, .tag = record });
    if (out) {
        *out = makeTag(record, TagFetchScope());
    }
    return {};
}

// Name and remote id are taken from the value without looking for a change; an empty gid keeps the
// stored one. A notification goes out after each successful call, even when nothing differs.
StoreResult StoreBackend::modifyTag(const Tag &tag, Tag *out)
{
    const StoreResult ok = ready();
    if (!ok.ok()) {
        return ok;
    }
    const auto it = mTags.find(tag.id());
    if (!tag.isValid() || it == mTags.end()) {
        return failure(StoreError::NotFound, zuvoi18n("Tag %1 does not exist", tag.id()));
    }
    TagRecord record = it->second;
    const TagPrivate *d = TagPrivate::get(tag);
    record.name = d->name;
    if (!d->gid.isEmpty()) {
        record.gid = d->gid;
    }
    record.remoteId = d->remoteId;
    mergeAttributes(d->attributes, &record.attributes, nullptr);
    const StoreResult result = write(zuvoi18n("Cannot store the change of the tag"),
        [&](StoreDatabase &db) { return db.updateTag(record); });
    if (!result.ok()) {
        return result;
    }
    it->second = record;
    queue({ .type = Notification::TagChanged, .tag = record });
    if (out) {
        *out = makeTag(record, TagFetchScope());
    }
    return {};
}

// Takes the tag off its items and deletes it in one write, working on copies of the records, then
// does the same in memory. Item revisions stay as they are, and monitors get one notification for
// the tag and none for the items.
StoreResult StoreBackend::removeTag(const Tag &tag)
{
    const StoreResult ok = ready();
    if (!ok.ok()) {
        return ok;
    }
    const auto it = mTags.find(tag.id());
    if (!tag.isValid() || it == mTags.end()) {
        return failure(StoreError::NotFound, zuvoi18n("Tag %1 does not exist", tag.id()));
    }
    std::vector<ItemRecord> untagged;
    for (const auto &entry : mItems) {
        if (entry.second.rare.tags().contains(tag.id())) {
            ItemRecord record = entry.second;
            record.rare.removeTag(tag.id());
            untagged.push_back(std::move(record));
        }
    }
    const Tag::Id id = tag.id();
    const StoreResult result
        = write(zuvoi18n("Cannot remove the tag"), [&untagged, id](StoreDatabase &db) {
              for (const ItemRecord &record : untagged) {
                  if (!db.updateItem(record, false)) {
                      return false;
                  }
              }
              return db.deleteTag(id);
          });
    if (!result.ok()) {
        return result;
    }
    queue({ .type = Notification::TagRemoved, .tag = it->second });
    mTags.erase(it);
    for (auto &entry : mItems) {
        entry.second.rare.removeTag(tag.id());
    }
    return {};
}

// A negative id takes the role away. A failed write is logged, since there is no result to return,
// and the role in memory stays as it was.
void StoreBackend::setSpecialCollection(int type, Collection::Id id)
{
    const StoreResult result = write(zuvoi18n("Cannot store the role of the folder"),
        [&](StoreDatabase &db) { return db.setSpecial(type, id); });
    if (!result.ok()) {
        qCWarning(OLVENDA_LOG) << result.text;
        return;
    }
    if (id < 0) {
        mSpecial.remove(type);
    } else {
        mSpecial.insert(type, id);
    }
}

Collection::Id StoreBackend::specialCollection(int type) const
{
    ensureOpen();
    return mSpecial.value(type, -1);
}

// A limit set through setMaxRowSize() wins; without one the database gives its own. 0 means that
// the store is not usable.
qint64 StoreBackend::maxRowSize() const
{
    if (!ready().ok()) {
        return 0;
    }
    return mMaxRowSize > 0 ? mMaxRowSize : mDb->maxRowSize();
}

// The head counts a second time, as it is stored beside the whole message: 1000 bytes with a head
// of 200 need 1200 plus OtherColumnsSize. When no end of the head is found, the whole message
// counts twice.
bool StoreBackend::fitsInRow(const QByteArray &message, qint64 rowSize)
{
    const qsizetype head = ZuvoMime::headEnd(message);
    return qint64(message.size()) + qint64(head < 0 ? message.size() : head) + OtherColumnsSize
        <= rowSize;
}

bool StoreBackend::setMaxRowSize(qint64 bytes)
{
    if (!ready().ok()) {
        return false;
    }
    const bool set
        = mWriter
              ->run({ .what = QString(),
                  .statements = [bytes](StoreDatabase &db) { return db.setMaxRowSize(bytes); },
                  .setting = true })
              .ok();
    if (set) {
        mMaxRowSize = bytes;
    }
    return set;
}

bool StoreBackend::setMaxPageCount(int pages)
{
    if (!ready().ok()) {
        return false;
    }
    // A setting of the connection that writes.
    return mWriter
        ->run({ .what = QString(),
            .statements = [pages](StoreDatabase &db) { return db.setMaxPageCount(pages); },
            .setting = true })
        .ok();
}

void StoreBackend::addJobPlan(const JobPlan &plan)
{
    mJobPlans.append(plan);
}

// The oldest plan that fits is taken out of the list, so it serves once. A plan without a class
// name fits any job; when none fits, a default plan comes back.
JobPlan StoreBackend::takeJobPlan(const QByteArray &className)
{
    for (qsizetype i = 0; i < mJobPlans.size(); ++i) {
        if (mJobPlans.at(i).className.isEmpty() || mJobPlans.at(i).className == className) {
            return mJobPlans.takeAt(i);
        }
    }
    return {};
}

void StoreBackend::registerMonitor(Monitor *monitor)
{
    mMonitors.append(monitor);
}

// Monitors destroyed in the meantime leave null pointers behind, which are cleared out here as
// well.
void StoreBackend::unregisterMonitor(Monitor *monitor)
{
    mMonitors.removeAll(monitor);
    mMonitors.removeAll(nullptr);
}

// Changes reach monitors through here, and the id sets of fetchItemsOfMimeType() are kept in step
// on the way. A move does not count for those sets, since it neither adds nor removes an item.
void StoreBackend::queue(Notification notification)
{
    if (!mIdsByMimeType.isEmpty()
        && (notification.type == Notification::ItemAdded
            || notification.type == Notification::ItemRemoved
            || notification.type == Notification::ItemChanged)) {
        const QString &type = notification.item.mimeType.value();
        const auto ids = mIdsByMimeType.find(type);
        if (ids != mIdsByMimeType.end()) {
            ++mChangesByMimeType[type];
            if (notification.type == Notification::ItemAdded) {
                ids->insert(notification.item.id);
            } else if (notification.type == Notification::ItemRemoved) {
                ids->erase(notification.item.id);
            }
        }
    }
    // 0 for a change made directly, or the number of the background write that writeLater() is
    // applying.
    notification.hold = mHolding;
    mPending.append(std::move(notification));
    scheduleDispatch();
}

// Keeps one dispatch posted at most, however many notifications are queued before it runs.
void StoreBackend::scheduleDispatch()
{
    if (!mDispatchScheduled) {
        // Posted, so monitors hear of a change only after the call that made it, and after the
        // result of the job that made it.
        mDispatchScheduled = true;
        QMetaObject::invokeMethod(this, &StoreBackend::dispatch, Qt::QueuedConnection);
    }
}

void StoreBackend::dispatch()
{
    // Cleared before delivery, so that a change made by a monitor posts a dispatch of its own.
    mDispatchScheduled = false;
    // In the order of the changes: those after one still held wait with it.
    qsizetype ready = 0;
    // With holds 0, 2, 0 and mReleased at 1, the first goes out and the last waits behind the held
    // one, so monitors see changes in the order they were made.
    while (ready < mPending.size() && mPending.at(ready).hold <= mReleased) {
        ++ready;
    }
    // Taken out of mPending before delivery, as a monitor may queue more while it is being told.
    QList<Notification> pending;
    if (ready == mPending.size()) {
        pending = std::exchange(mPending, {});
    } else {
        pending = mPending.first(ready);
        mPending.remove(0, ready);
    }
    // A copy, as a delivery may register or unregister monitors; the pointers turn null when a
    // monitor is destroyed, hence the test in the loop.
    const QList<QPointer<Monitor>> monitors = mMonitors;
    for (const Notification &notification : std::as_const(pending)) {
        for (const QPointer<Monitor> &monitor : monitors) {
            if (monitor) {
                MonitorPrivate::get(monitor)->deliver(notification);
            }
        }
    }
}
