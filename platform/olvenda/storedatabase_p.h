// Private to Olvenda: not installed, not part of its API (tests may include it).
// The store's records on disk: one SQLite database (write-ahead log, every change in one
// transaction) that the in-process store loads at start and writes through on every change.
// Message bytes stay on disk and are read when a fetch asks for them.
//
// One process owns a store on disk and holds it locked for as long as it has it open: another
// one is refused at once, even for reading. Within the process, two connections share it (each
// an instance of this class, used only in the thread that opened it): the GUI thread's, opened by
// open(), reads, and the writer's, opened by openWriter(), writes (see StoreWriter); the log lets
// the one read while the other writes. A store in memory or on read-only media has only the one
// connection, which does both.
#pragma once

#include "olvenda/storebackend_p.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <map>

namespace Olvenda
{
class StoreDatabase
{
public:
    // The schema this build writes. A database of an older schema is upgraded on open, one of a
    // newer schema (or a file that is not a store) is refused and left as it is.
    static constexpr int SchemaVersion = 1;
    static QString memoryPath() { return QStringLiteral(":memory:"); }

    StoreDatabase();
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase &) = delete;
    StoreDatabase &operator=(const StoreDatabase &) = delete;

    // Opens (or creates) the store; the file's folder is made when missing.
    StoreResult open(const QString &path);
    // A second connection to the store that open() opened in this process, for writing.
    StoreResult openWriter(const QString &path);
    void close();
    bool isOpen() const { return mDb.isOpen(); }
    QString path() const { return mPath; }
    bool inMemory() const { return mPath == memoryPath(); }
    // A store on read-only media (or in a folder that takes no new file) is opened for reading
    // only: everything can be read, every transaction is refused with a text that says why.
    bool isReadOnly() const { return mReadOnly; }

    struct Contents
    {
        std::map<Collection::Id, CollectionRecord> collections;
        std::map<Item::Id, ItemRecord> items;
        std::map<Tag::Id, TagRecord> tags;
        QHash<int, Collection::Id> special;
        qint64 nextCollectionId = 1;
        qint64 nextItemId = 1;
        qint64 nextTagId = 1;
    };
    // Everything but the message bytes (items say whether they have them on disk).
    StoreResult load(Contents *out);

    // One transaction at a time; nothing is written outside of one.
    StoreResult begin();
    StoreResult commit();
    void rollback();
    // Reads see the database as it is now, whatever another connection commits meanwhile, until
    // releaseSnapshot() (or the next holdSnapshot(), which moves on to what is committed then).
    void holdSnapshot();
    void releaseSnapshot();

    // Each returns false on failure; error() tells why. Rows are written whole.
    bool insertCollection(const CollectionRecord &record);
    bool updateCollection(const CollectionRecord &record);
    bool deleteCollection(Collection::Id id);
    // With `withPayload` false the stored bytes are kept as they are.
    bool insertItem(const ItemRecord &record);
    bool updateItem(const ItemRecord &record, bool withPayload);
    bool deleteItem(Item::Id id);
    // Every item of the folder, those written since the caller looked included.
    bool deleteItemsIn(Collection::Id collection);
    bool insertTag(const TagRecord &record);
    bool updateTag(const TagRecord &record);
    bool deleteTag(Tag::Id id);
    bool setSpecial(int type, Collection::Id id);
    bool setCounter(const char *name, qint64 value);
    // Bookkeeping beside the records that must agree with them (how far an import got), kept
    // in the database only and not loaded with the store. An empty value removes the note.
    bool setNote(const QString &key, const QByteArray &value);
    // False when it cannot be read (error() tells why); a key without a note reads as empty.
    bool note(const QString &key, QByteArray *out) const;
    // The notes whose keys begin with `prefix`, by key; and their removal.
    bool notes(const QString &prefix, QMap<QString, QByteArray> *out) const;
    bool removeNotes(const QString &prefix);
    // Empties every table (tests only).
    bool clear();

    // The reads of message bytes: each false when the bytes cannot be read (error() tells why),
    // which is no empty message; an item without them reads as empty.
    // The stored bytes of an item's payload; empty when it has none.
    bool payload(Item::Id id, QByteArray *out) const;
    // The header bytes of message payloads (with the final line end, without the blank line).
    bool head(Item::Id id, QByteArray *out) const;
    // The same cut from a message's bytes, LF or CRLF; a message without a blank line is all head.
    static QByteArray messageHead(const QByteArray &payload);
    // The heads of the folder's items with ids from `first` to `last`.
    bool heads(Collection::Id collection, Item::Id first, Item::Id last,
        QHash<Item::Id, QByteArray> *out) const;
    // The stored payloads of the folder's items with ids from `first` to `last`, where there is
    // one; false as for heads().
    bool payloads(Collection::Id collection, Item::Id first, Item::Id last,
        QHash<Item::Id, QByteArray> *out) const;

    // The last failure as a store result, with a text for the user.
    StoreResult error(const QString &what) const;

    // Caps the file size in pages, so that tests can meet a full disk without filling one.
    bool setMaxPageCount(int pages);
    // The largest row the store writes, in bytes (SQLite's length limit, 1,000,000,000 unless
    // lowered); and its lowering, so that tests meet it without a message of a gigabyte.
    qint64 maxRowSize() const;
    bool setMaxRowSize(qint64 bytes);

private:
    static bool onReadOnlyMedia(const QString &path);
    StoreResult openReadOnly(const QString &path);
    StoreResult readOnlyError() const;
    StoreResult openConnection(const QString &path);
    void limitPageCache();
    StoreResult createSchema();
    StoreResult upgrade(int from);
    bool exec(const QString &sql);
    // After the rows of a query: false, with its error kept as the last failure, when a row could
    // not be read (which ends the rows as the last one does).
    bool readWhole(const QSqlQuery &query) const;
    // Runs a query of (id, bytes) rows bound to a folder and an id range; false when a row cannot
    // be read, with nothing in `out`.
    bool readRange(const QString &sql, Collection::Id collection, Item::Id first, Item::Id last,
        QHash<Item::Id, QByteArray> *out) const;
    // The first column of the query's one row, or empty when there is none; false on an error.
    bool readOne(QSqlQuery &query, QByteArray *out) const;

    QSqlDatabase mDb;
    QString mConnection;
    QString mPath;
    bool mReadOnly = false;
    bool mSnapshot = false;
    mutable QString mLastError;
    mutable int mLastCode = 0;
};
}
