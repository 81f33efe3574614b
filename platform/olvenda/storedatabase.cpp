#include "storedatabase_p.h"

#include "olvenda_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/util.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>

#include <sqlite3.h>

#include <unistd.h>

using namespace Olvenda;

namespace
{
// The stream version is fixed: the bytes are part of the file format.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

template <typename T> QByteArray pack(const T &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    stream << value;
    return bytes;
}

template <typename T> T unpack(const QByteArray &bytes)
{
    T value {};
    if (bytes.isEmpty()) {
        return value;
    }
    QDataStream stream(bytes);
    stream.setVersion(StreamVersion);
    stream >> value;
    return value;
}

QByteArray packFlags(const Item::Flags &flags)
{
    QList<QByteArray> list(flags.cbegin(), flags.cend());
    std::sort(list.begin(), list.end());
    return pack(list);
}

Item::Flags unpackFlags(const QByteArray &bytes)
{
    const auto list = unpack<QList<QByteArray>>(bytes);
    // A set made from an empty range still allocates its table: most items have no flags.
    return list.isEmpty() ? Item::Flags() : Item::Flags(list.cbegin(), list.cend());
}

QByteArray packCachePolicy(const CachePolicy &policy)
{
    return pack(std::make_pair(policy.inheritFromParent(), policy.localParts()));
}

CachePolicy unpackCachePolicy(const QByteArray &bytes)
{
    CachePolicy policy;
    if (!bytes.isEmpty()) {
        const auto value = unpack<std::pair<bool, QStringList>>(bytes);
        policy.setInheritFromParent(value.first);
        policy.setLocalParts(value.second);
    }
    return policy;
}

// SQLite's primary result codes that get their own text.
enum SqliteCode
{
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26,
};

const char FormatName[] = "olvenda-store";

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The header of a message payload, kept apart so that a list reads it without the body.
QVariant headOf(const ItemRecord &r)
{
    if (r.payloadFormat != "message") {
        return QVariant(QMetaType(QMetaType::QByteArray));
    }
    return StoreDatabase::messageHead(r.rare.bytes());
}
}

QByteArray StoreDatabase::messageHead(const QByteArray &payload)
{
    const qsizetype end = ZuvoMime::headEnd(payload);
    return end < 0 ? payload : payload.left(end);
}

StoreDatabase::StoreDatabase()
{
    static std::atomic<int> counter { 0 };
    mConnection = QStringLiteral("olvenda-store-%1").arg(counter++);
}

StoreDatabase::~StoreDatabase()
{
    close();
}

StoreResult StoreDatabase::openWriter(const QString &path)
{
    close();
    mPath = path;
    if (StoreResult opened = openConnection(path); !opened.ok()) {
        return opened;
    }
    if (!exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
        const StoreResult result = error(zuvoi18n("Cannot open the store"));
        close();
        return result;
    }
    return {};
}

void StoreDatabase::close()
{
    releaseSnapshot();
    if (mDb.isValid()) {
        if (mDb.isOpen()) {
            mDb.close();
        }
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mConnection);
    }
    mPath.clear();
    mReadOnly = false;
}

bool StoreDatabase::exec(const QString &sql)
{
    QSqlQuery query(mDb);
    if (!query.exec(sql)) {
        mLastError = query.lastError().databaseText();
        mLastCode = query.lastError().nativeErrorCode().toInt();
        return false;
    }
    return true;
}

void StoreDatabase::limitPageCache()
{
    // This connection reads: the whole store once when it opens, then a folder's heads page by
    // page, then single messages. Pages of such streams are not read again, so SQLite's default
    // of 2 MB of cached pages only holds what went past; a small cache keeps the b-trees' upper
    // pages that single reads walk, and the operating system caches the file itself. The
    // writer's connection keeps the default, for its transactions, and a store in memory,
    // whose cache is the store.
    if (inMemory()) {
        return;
    }
    constexpr int CacheKiB = 256;
    (void)exec(QStringLiteral("PRAGMA cache_size = -%1").arg(CacheKiB));
}

StoreResult StoreDatabase::error(const QString &what) const
{
    const int code = mLastCode & 0xff;
    QString text;
    switch (code) {
    case Busy:
    case Locked:
        text = zuvoi18n("The store \"%1\" is in use by another program", mPath);
        break;
    case Full:
        text = zuvoi18n("There is no room left for the store \"%1\" (the disk is full)", mPath);
        break;
    case Corrupt:
        text = zuvoi18n("The store \"%1\" is damaged", mPath);
        break;
    case NotADatabase:
        text = zuvoi18n("The file \"%1\" is damaged or is not a mail store", mPath);
        break;
    case ReadOnly:
    case CantOpen:
        text = zuvoi18n("The store \"%1\" cannot be opened for writing", mPath);
        break;
    case IoError:
        text = zuvoi18n("The store \"%1\" could not be read or written", mPath);
        break;
    default:
        text = zuvoi18n("The store \"%1\" failed", mPath);
        break;
    }
    text = zuvoi18n("%1: %2 (%3)", what, text, mLastError);
    return StoreResult { StoreError::StoreFailed, text };
}

StoreResult StoreDatabase::openConnection(const QString &path)
{
    mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnection);
    if (inMemory()) {
        mDb.setDatabaseName(path);
    } else {
        // One process owns the store: its copy in memory is the truth, so no other program may
        // write in between, nor read a change before that copy has it. SQLite's "unix-excl" layer
        // gives that: the first lock the process takes on the file shuts every other process out
        // until its last connection to the file is closed, while its own connections share the
        // log's index in memory and lock against each other as usual.
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("vfs=unix-excl"));
        mDb.setDatabaseName(QString::fromUtf8(url.toEncoded()));
    }
    // Another program holding the store is reported after a second, not waited for.
    mDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000;QSQLITE_OPEN_URI"));
    if (!mDb.open()) {
        mLastError = mDb.lastError().databaseText();
        mLastCode = mDb.lastError().nativeErrorCode().toInt();
        const StoreResult result = error(zuvoi18n("Cannot open the store"));
        close();
        return result;
    }
    return {};
}

StoreResult StoreDatabase::open(const QString &path)
{
    close();
    mPath = path;
    if (path != memoryPath()) {
        const QFileInfo info(path);
        if (!QDir().mkpath(info.absolutePath())) {
            return StoreResult { StoreError::StoreFailed,
                zuvoi18n("Cannot make the folder \"%1\" for the store", info.absolutePath()) };
        }
    }
    mReadOnly = !inMemory() && onReadOnlyMedia(path);
    if (mReadOnly) {
        return openReadOnly(path);
    }
    if (StoreResult opened = openConnection(path); !opened.ok()) {
        return opened;
    }
    limitPageCache();
    const QString openFailed = zuvoi18n("Cannot open the store");
    // Take the lock now, so a store in use elsewhere is refused at once, not at the first write.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const StoreResult result = error(openFailed);
        close();
        return result;
    }
    QSqlQuery query(mDb);
    int version = -1;
    bool hasTables = false;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next()) {
        version = query.value(0).toInt();
    }
    if (version >= 0 && query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))
        && query.next()) {
        hasTables = query.value(0).toInt() > 0;
    } else {
        mLastError = query.lastError().databaseText();
        mLastCode = query.lastError().nativeErrorCode().toInt();
        const StoreResult result = error(openFailed);
        rollback();
        close();
        return result;
    }
    StoreResult result;
    if (version == 0 && !hasTables) {
        result = createSchema();
    } else {
        QString format;
        if (query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'format'"))
            && query.next()) {
            format = query.value(0).toString();
        }
        const int readCode = query.lastError().nativeErrorCode().toInt() & 0xff;
        if (readCode == Corrupt || readCode == IoError) {
            // A damaged store is not a file of another kind: the text says which it is.
            mLastError = query.lastError().databaseText();
            mLastCode = readCode;
            result = error(openFailed);
        } else if (format != QLatin1String(FormatName)) {
            result = StoreResult { StoreError::StoreFailed,
                zuvoi18n("The file \"%1\" is not a mail store; it was left as it is", path) };
        } else if (version > SchemaVersion) {
            result = StoreResult { StoreError::StoreFailed,
                zuvoi18n("The store \"%1\" was written by a newer version of the program (schema "
                         "%2; this one reads up to %3); it was left as it is",
                    path, version, SchemaVersion) };
        } else if (version < SchemaVersion) {
            result = upgrade(version);
        }
    }
    if (!result.ok()) {
        rollback();
        close();
        return result;
    }
    // An unfinished statement would keep the transaction open.
    query.finish();
    query.clear();
    result = commit();
    // The log is switched on only once the file is known to be a store: switching writes to the
    // file's header. FULL synchronisation: a change reported as stored survives a crash of the
    // machine too.
    if (result.ok() && !inMemory()
        && (!exec(QStringLiteral("PRAGMA journal_mode=WAL"))
            || !exec(QStringLiteral("PRAGMA synchronous=FULL")))) {
        result = error(openFailed);
    }
    if (!result.ok()) {
        close();
    }
    return result;
}

bool StoreDatabase::onReadOnlyMedia(const QString &path)
{
    // The write-ahead log lies beside the file, so a folder that takes no new file is as
    // read-only as the file itself. access() asks the file system, which also knows a read-only
    // mount (where even root may not write).
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(file.constData(), F_OK) == 0
        && (::access(file.constData(), W_OK) != 0 || ::access(folder.constData(), W_OK) != 0);
}

StoreResult StoreDatabase::openReadOnly(const QString &path)
{
    // Nobody can change a file on read-only media, so nothing needs locking. A store that was
    // closed has its whole log folded into the file, which is read as it stands. One that was
    // left open (the program killed, the machine switched off) has its newest changes in the
    // log beside it: that is read too, with the log's index in this process's memory, since the
    // shared-memory file that readers of a log use cannot be made there.
    const QString openFailed = zuvoi18n("Cannot open the store");
    const QString log = path + QStringLiteral("-wal");
    const bool withLog = QFileInfo::exists(log);
    mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnection);
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(withLog ? QStringLiteral("mode=ro&vfs=unix-none") : QStringLiteral("immutable=1"));
    mDb.setDatabaseName(QString::fromUtf8(url.toEncoded()));
    mDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    QSqlQuery query;
    int version = -1;
    if (mDb.open()) {
        limitPageCache();
        query = QSqlQuery(mDb);
        // Before the first read: exclusive mode keeps the log's index in memory.
        if ((!withLog || query.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")))
            && query.exec(QStringLiteral("PRAGMA user_version")) && query.next()) {
            version = query.value(0).toInt();
        }
    }
    if (version < 0) {
        mLastError
            = mDb.isOpen() ? query.lastError().databaseText() : mDb.lastError().databaseText();
        mLastCode = mDb.isOpen() ? query.lastError().nativeErrorCode().toInt()
                                 : mDb.lastError().nativeErrorCode().toInt();
        // Without its log the store would show an older state as if it were the whole.
        const StoreResult result = withLog ? StoreResult { StoreError::StoreFailed,
            zuvoi18n("The store \"%1\" was not closed cleanly, and its newest changes in "
                     "\"%2\" cannot be read on read-only media (%3); open it once where "
                     "it can be written",
                path, log, mLastError) }
                                           : error(openFailed);
        close();
        return result;
    }
    QString format;
    if (query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'format'")) && query.next()) {
        format = query.value(0).toString();
    }
    StoreResult result;
    if (format != QLatin1String(FormatName)) {
        result = StoreResult { StoreError::StoreFailed,
            zuvoi18n("The file \"%1\" is not a mail store; it was left as it is", path) };
    } else if (version != SchemaVersion) {
        // An older schema would have to be upgraded in place, a newer one is not ours to read.
        result = StoreResult { StoreError::StoreFailed,
            zuvoi18n("The store \"%1\" on read-only media has the schema %2; this version reads "
                     "only %3 there",
                path, version, SchemaVersion) };
    }
    query.finish();
    query.clear();
    if (!result.ok()) {
        close();
        return result;
    }
    qCInfo(OLVENDA_LOG) << "The store" << path << "is on read-only media; opened for reading only";
    mPath = path;
    return result;
}

StoreResult StoreDatabase::readOnlyError() const
{
    return StoreResult { StoreError::StoreFailed,
        zuvoi18n("The store \"%1\" is on read-only media and was opened for reading only; "
                 "nothing can be changed in it",
            mPath) };
}

StoreResult StoreDatabase::createSchema()
{
    const QStringList statements = {
        QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value)"),
        QStringLiteral("CREATE TABLE collections (id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, "
                       "name TEXT NOT NULL, remote_id TEXT, resource TEXT, is_virtual INTEGER, "
                       "rights INTEGER, content_types BLOB, cache_policy BLOB, attributes BLOB)"),
        QStringLiteral(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, collection INTEGER NOT NULL, "
            "remote_id TEXT, mime_type TEXT, revision INTEGER, flags BLOB, tags BLOB, "
            "size INTEGER, payload_format BLOB, payload BLOB, head BLOB, attributes BLOB)"),
        QStringLiteral("CREATE INDEX items_by_collection ON items (collection)"),
        QStringLiteral("CREATE TABLE tags (id INTEGER PRIMARY KEY, name TEXT, gid BLOB, "
                       "remote_id BLOB, attributes BLOB)"),
        QStringLiteral("CREATE TABLE special (type INTEGER PRIMARY KEY, collection INTEGER)"),
        QStringLiteral("INSERT INTO meta (key, value) VALUES ('format', '%1')")
            .arg(QLatin1String(FormatName)),
        QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion),
    };
    for (const QString &sql : statements) {
        if (!exec(sql)) {
            return error(zuvoi18n("Cannot set up the store"));
        }
    }
    return {};
}

StoreResult StoreDatabase::upgrade(int from)
{
    // Each step takes the schema one version up, inside the open's transaction: a failed step
    // leaves the file as it was. There is no older schema than the first yet.
    for (int version = from; version < SchemaVersion; ++version) {
        return StoreResult { StoreError::StoreFailed,
            zuvoi18n("The store \"%1\" has the unknown schema %2; it was left as it is", mPath,
                version) };
    }
    return {};
}

StoreResult StoreDatabase::load(Contents *out)
{
    const QString failed = zuvoi18n("Cannot read the store");
    QSqlQuery query(mDb);
    query.setForwardOnly(true);
    auto fail = [&] {
        mLastError = query.lastError().databaseText();
        mLastCode = query.lastError().nativeErrorCode().toInt();
        return error(failed);
    };
    // A row that cannot be read (a damaged page) ends the rows as the last one does: only the
    // query's error tells them apart. A store read in part would show less mail with no word,
    // and the index would be built again from the part.
    auto readFailed = [&] { return query.lastError().type() != QSqlError::NoError; };
    if (!query.exec(QStringLiteral("SELECT id, parent, name, remote_id, resource, is_virtual, "
                                   "rights, content_types, cache_policy, attributes FROM "
                                   "collections"))) {
        return fail();
    }
    while (query.next()) {
        CollectionRecord r;
        r.id = query.value(0).toLongLong();
        r.parent = query.value(1).toLongLong();
        r.name = query.value(2).toString();
        r.remoteId = query.value(3).toString();
        r.resource = query.value(4).toString();
        r.isVirtual = query.value(5).toBool();
        r.rights = Collection::Rights(query.value(6).toInt());
        r.contentMimeTypes = unpack<QStringList>(query.value(7).toByteArray());
        r.cachePolicy = unpackCachePolicy(query.value(8).toByteArray());
        r.attributes = unpack<QMap<QByteArray, QByteArray>>(query.value(9).toByteArray());
        out->collections[r.id] = r;
    }
    if (readFailed()) {
        return fail();
    }
    if (!query.exec(QStringLiteral("SELECT id, collection, remote_id, mime_type, revision, flags, "
                                   "tags, size, payload_format, attributes FROM items"))) {
        return fail();
    }
    // Every row read makes new strings and sets, though most items of a store have the same MIME
    // type, payload format and flags: items that have equal ones share one copy.
    Interned<QString> lastMimeType;
    Interned<QByteArray> lastPayloadFormat;
    QHash<QByteArray, Item::Flags> flagSets;
    auto shared = [](const auto &value, auto *last) {
        if (value != last->value() || value.isNull() != last->value().isNull()) {
            *last = value;
        }
        return *last;
    };
    while (query.next()) {
        ItemRecord r;
        r.id = query.value(0).toLongLong();
        r.collection = query.value(1).toLongLong();
        r.remoteId = query.value(2).toString();
        r.mimeType = shared(query.value(3).toString(), &lastMimeType);
        r.revision = query.value(4).toInt();
        const QByteArray packedFlags = query.value(5).toByteArray();
        auto flags = flagSets.constFind(packedFlags);
        if (flags == flagSets.cend()) {
            flags = flagSets.insert(packedFlags, unpackFlags(packedFlags));
        }
        r.flags = flags.value();
        r.rare.setTags(unpack<QList<Tag::Id>>(query.value(6).toByteArray()));
        r.size = query.value(7).toLongLong();
        r.payloadFormat = shared(query.value(8).toByteArray(), &lastPayloadFormat);
        r.payloadOnDisk = !r.payloadFormat.isEmpty();
        r.attributes = unpack<QMap<QByteArray, QByteArray>>(query.value(9).toByteArray());
        out->items.emplace(r.id, std::move(r));
    }
    if (readFailed()) {
        return fail();
    }
    if (!query.exec(QStringLiteral("SELECT id, name, gid, remote_id, attributes FROM tags"))) {
        return fail();
    }
    while (query.next()) {
        TagRecord r;
        r.id = query.value(0).toLongLong();
        r.name = query.value(1).toString();
        r.gid = query.value(2).toByteArray();
        r.remoteId = query.value(3).toByteArray();
        r.attributes = unpack<QMap<QByteArray, QByteArray>>(query.value(4).toByteArray());
        out->tags[r.id] = r;
    }
    if (readFailed()) {
        return fail();
    }
    if (!query.exec(QStringLiteral("SELECT type, collection FROM special"))) {
        return fail();
    }
    while (query.next()) {
        out->special.insert(query.value(0).toInt(), query.value(1).toLongLong());
    }
    if (readFailed()) {
        return fail();
    }
    if (!query.exec(QStringLiteral("SELECT key, value FROM meta"))) {
        return fail();
    }
    while (query.next()) {
        const QString key = query.value(0).toString();
        if (key == QLatin1String("next_collection")) {
            out->nextCollectionId = query.value(1).toLongLong();
        } else if (key == QLatin1String("next_item")) {
            out->nextItemId = query.value(1).toLongLong();
        } else if (key == QLatin1String("next_tag")) {
            out->nextTagId = query.value(1).toLongLong();
        }
    }
    if (readFailed()) {
        return fail();
    }
    return {};
}

StoreResult StoreDatabase::begin()
{
    if (!mDb.isOpen()) {
        mLastError = zuvoi18n("not open");
        mLastCode = 0;
        return error(zuvoi18n("Cannot write to the store"));
    }
    if (mReadOnly) {
        return readOnlyError();
    }
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return error(zuvoi18n("Cannot write to the store"));
    }
    return {};
}

StoreResult StoreDatabase::commit()
{
    if (!exec(QStringLiteral("COMMIT"))) {
        const StoreResult result = error(zuvoi18n("Cannot write to the store"));
        rollback();
        return result;
    }
    return {};
}

void StoreDatabase::rollback()
{
    QSqlQuery query(mDb);
    query.exec(QStringLiteral("ROLLBACK"));
}

void StoreDatabase::holdSnapshot()
{
    releaseSnapshot();
    // A read transaction takes its snapshot at its first read, and keeps it to its end.
    mSnapshot = exec(QStringLiteral("BEGIN"));
    if (mSnapshot && !exec(QStringLiteral("SELECT value FROM meta WHERE key = 'format'"))) {
        qCWarning(OLVENDA_LOG) << "Cannot hold the store's state for reading:" << mLastError;
    }
}

void StoreDatabase::releaseSnapshot()
{
    if (mSnapshot) {
        mSnapshot = false;
        exec(QStringLiteral("COMMIT"));
    }
}

namespace
{
bool run(QSqlQuery &query, QString *text, int *code)
{
    if (query.exec()) {
        return true;
    }
    *text = query.lastError().databaseText();
    *code = query.lastError().nativeErrorCode().toInt();
    return false;
}
}

namespace
{
// The INSERT and the UPDATE of a row name the same columns, in the order they are bound, and
// then the id. The columns `zeroed` are bound as their sizes and written as that many zero bytes.
QString rowStatement(const char *table, const QList<const char *> &columns, bool insert,
    const QList<const char *> &zeroed = {})
{
    QStringList names;
    QStringList values;
    for (const char *column : columns) {
        const bool zero = std::any_of(zeroed.cbegin(), zeroed.cend(),
            [column](const char *name) { return qstrcmp(column, name) == 0; });
        const QString value = zero ? QStringLiteral("zeroblob(?)") : QStringLiteral("?");
        names.append(QLatin1String(column) + (insert ? QString() : QStringLiteral(" = ") + value));
        values.append(value);
    }
    if (insert) {
        return QStringLiteral("INSERT INTO %1 (%2, id) VALUES (%3, ?)")
            .arg(QLatin1String(table), names.join(QStringLiteral(", ")),
                values.join(QStringLiteral(", ")));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
        .arg(QLatin1String(table), names.join(QStringLiteral(", ")));
}

// A payload of more than this is written after its row, into the room the row keeps for it:
// bound to the row's statement, SQLite would first make a copy of the whole row in memory. It
// keeps the room without filling it in memory only where no column after it in the row holds
// a byte: those that follow the payload in the table (the head, the attributes) are written
// after the row too.
constexpr qsizetype WrittenAfterRow = 1024 * 1024;

// Writes `bytes` into the column of the row, which holds as many bytes already.
bool writeInto(QSqlDatabase &db, const char *table, const char *column, qint64 row,
    const QByteArray &bytes, QString *text, int *code)
{
    sqlite3 *handle = handleOf(db);
    if (!handle) {
        *text = QStringLiteral("no connection to write with");
        *code = SQLITE_MISUSE;
        return false;
    }
    sqlite3_blob *blob = nullptr;
    int rc = sqlite3_blob_open(handle, "main", table, column, row, 1, &blob);
    constexpr qsizetype Chunk = 1024 * 1024;
    for (qsizetype at = 0; rc == SQLITE_OK && at < bytes.size(); at += Chunk) {
        rc = sqlite3_blob_write(
            blob, bytes.constData() + at, int(qMin(Chunk, bytes.size() - at)), int(at));
    }
    if (rc != SQLITE_OK) {
        *text = QString::fromUtf8(sqlite3_errmsg(handle));
        *code = sqlite3_extended_errcode(handle);
    }
    if (blob) {
        const int closed = sqlite3_blob_close(blob);
        if (rc == SQLITE_OK && closed != SQLITE_OK) {
            rc = closed;
            *text = QString::fromUtf8(sqlite3_errmsg(handle));
            *code = sqlite3_extended_errcode(handle);
        }
    }
    return rc == SQLITE_OK;
}

bool writeCollection(
    QSqlDatabase &db, const CollectionRecord &r, bool insert, QString *text, int *code)
{
    static const QList<const char *> columns = { "parent", "name", "remote_id", "resource",
        "is_virtual", "rights", "content_types", "cache_policy", "attributes" };
    static const QString insertRow = rowStatement("collections", columns, true);
    static const QString updateRow = rowStatement("collections", columns, false);
    QSqlQuery q(db);
    q.prepare(insert ? insertRow : updateRow);
    q.addBindValue(r.parent);
    q.addBindValue(r.name);
    q.addBindValue(r.remoteId);
    q.addBindValue(r.resource);
    q.addBindValue(r.isVirtual);
    q.addBindValue(int(r.rights));
    q.addBindValue(pack(r.contentMimeTypes));
    q.addBindValue(packCachePolicy(r.cachePolicy));
    q.addBindValue(pack(r.attributes));
    q.addBindValue(r.id);
    return run(q, text, code);
}

// With `withPayload` false the payload columns are left as they are (an update only).
bool writeItem(
    QSqlDatabase &db, const ItemRecord &r, bool insert, bool withPayload, QString *text, int *code)
{
    static const QList<const char *> columns = { "collection", "remote_id", "mime_type", "revision",
        "flags", "tags", "size", "attributes" };
    static const QList<const char *> withPayloadColumns
        = columns + QList<const char *> { "payload_format", "payload", "head" };
    static const QString insertRow = rowStatement("items", withPayloadColumns, true);
    static const QString updateRow = rowStatement("items", withPayloadColumns, false);
    static const QString updateRecord = rowStatement("items", columns, false);
    // Written after the row (see WrittenAfterRow), with a head or without one.
    static const QList<const char *> after = { "payload", "head", "attributes" };
    static const QList<const char *> afterNoHead = { "payload", "attributes" };
    static const QString insertAfter = rowStatement("items", withPayloadColumns, true, after);
    static const QString updateAfter = rowStatement("items", withPayloadColumns, false, after);
    static const QString insertAfterNoHead
        = rowStatement("items", withPayloadColumns, true, afterNoHead);
    static const QString updateAfterNoHead
        = rowStatement("items", withPayloadColumns, false, afterNoHead);

    const bool payload = (insert || withPayload) && !r.payloadFormat.isEmpty();
    const bool later = payload && r.rare.bytes().size() > WrittenAfterRow;
    const QByteArray attributes = pack(r.attributes);
    const QVariant head = insert || withPayload ? headOf(r) : QVariant();
    QSqlQuery q(db);
    if (!later) {
        q.prepare(insert ? insertRow : withPayload ? updateRow : updateRecord);
    } else if (!head.isNull()) {
        q.prepare(insert ? insertAfter : updateAfter);
    } else {
        q.prepare(insert ? insertAfterNoHead : updateAfterNoHead);
    }
    // The value of a column, or its size when it is written after the row.
    const auto bytes = [later](const QByteArray &value) {
        return later ? QVariant(qint64(value.size())) : QVariant(value);
    };
    q.addBindValue(r.collection);
    q.addBindValue(r.remoteId);
    q.addBindValue(r.mimeType.value());
    q.addBindValue(r.revision);
    q.addBindValue(packFlags(r.flags));
    q.addBindValue(pack(r.rare.tags()));
    q.addBindValue(r.size);
    q.addBindValue(bytes(attributes));
    if (insert || withPayload) {
        q.addBindValue(r.payloadFormat.value());
        q.addBindValue(
            payload ? bytes(r.rare.bytes()) : QVariant(QMetaType(QMetaType::QByteArray)));
        q.addBindValue(head.isNull() ? head : bytes(head.toByteArray()));
    }
    q.addBindValue(r.id);
    if (!run(q, text, code)) {
        return false;
    }
    return !later
        || (writeInto(db, "items", "payload", r.id, r.rare.bytes(), text, code)
            && (head.isNull()
                || writeInto(db, "items", "head", r.id, head.toByteArray(), text, code))
            && writeInto(db, "items", "attributes", r.id, attributes, text, code));
}
}

bool StoreDatabase::insertCollection(const CollectionRecord &r)
{
    return writeCollection(mDb, r, true, &mLastError, &mLastCode);
}

bool StoreDatabase::updateCollection(const CollectionRecord &r)
{
    return writeCollection(mDb, r, false, &mLastError, &mLastCode);
}

bool StoreDatabase::deleteCollection(Collection::Id id)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("DELETE FROM collections WHERE id = ?"));
    q.addBindValue(id);
    if (!run(q, &mLastError, &mLastCode)) {
        return false;
    }
    q.prepare(QStringLiteral("DELETE FROM special WHERE collection = ?"));
    q.addBindValue(id);
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::insertItem(const ItemRecord &r)
{
    return writeItem(mDb, r, true, true, &mLastError, &mLastCode);
}

bool StoreDatabase::updateItem(const ItemRecord &r, bool withPayload)
{
    return writeItem(mDb, r, false, withPayload, &mLastError, &mLastCode);
}

bool StoreDatabase::deleteItem(Item::Id id)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("DELETE FROM items WHERE id = ?"));
    q.addBindValue(id);
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::deleteItemsIn(Collection::Id collection)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("DELETE FROM items WHERE collection = ?"));
    q.addBindValue(collection);
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::insertTag(const TagRecord &r)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral(
        "INSERT INTO tags (id, name, gid, remote_id, attributes) VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(r.id);
    q.addBindValue(r.name);
    q.addBindValue(r.gid);
    q.addBindValue(r.remoteId);
    q.addBindValue(pack(r.attributes));
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::updateTag(const TagRecord &r)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral(
        "UPDATE tags SET name = ?, gid = ?, remote_id = ?, attributes = ? WHERE id = ?"));
    q.addBindValue(r.name);
    q.addBindValue(r.gid);
    q.addBindValue(r.remoteId);
    q.addBindValue(pack(r.attributes));
    q.addBindValue(r.id);
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::deleteTag(Tag::Id id)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("DELETE FROM tags WHERE id = ?"));
    q.addBindValue(id);
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::setSpecial(int type, Collection::Id id)
{
    QSqlQuery q(mDb);
    if (id < 0) {
        q.prepare(QStringLiteral("DELETE FROM special WHERE type = ?"));
        q.addBindValue(type);
    } else {
        q.prepare(
            QStringLiteral("INSERT OR REPLACE INTO special (type, collection) VALUES (?, ?)"));
        q.addBindValue(type);
        q.addBindValue(id);
    }
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::setCounter(const char *name, qint64 value)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"));
    q.addBindValue(QString::fromLatin1(name));
    q.addBindValue(value);
    return run(q, &mLastError, &mLastCode);
}

namespace
{
QString noteKey(const QString &key)
{
    // Apart from the counters and the format, which load() reads.
    return QStringLiteral("note:") + key;
}
}

bool StoreDatabase::setNote(const QString &key, const QByteArray &value)
{
    QSqlQuery q(mDb);
    if (value.isEmpty()) {
        q.prepare(QStringLiteral("DELETE FROM meta WHERE key = ?"));
        q.addBindValue(noteKey(key));
    } else {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"));
        q.addBindValue(noteKey(key));
        q.addBindValue(value);
    }
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::note(const QString &key, QByteArray *out) const
{
    out->clear();
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    q.addBindValue(noteKey(key));
    return readOne(q, out);
}

bool StoreDatabase::notes(const QString &prefix, QMap<QString, QByteArray> *out) const
{
    out->clear();
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    // instr() compares characters, whatever the prefix holds (LIKE would read '%' and '_').
    q.prepare(QStringLiteral("SELECT key, value FROM meta WHERE instr(key, ?) = 1"));
    q.addBindValue(noteKey(prefix));
    if (q.exec()) {
        const qsizetype skip = noteKey(QString()).size();
        while (q.next()) {
            out->insert(q.value(0).toString().mid(skip), q.value(1).toByteArray());
        }
    }
    // Some of them are no answer.
    if (!readWhole(q)) {
        out->clear();
        return false;
    }
    return true;
}

bool StoreDatabase::removeNotes(const QString &prefix)
{
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("DELETE FROM meta WHERE instr(key, ?) = 1"));
    q.addBindValue(noteKey(prefix));
    return run(q, &mLastError, &mLastCode);
}

bool StoreDatabase::clear()
{
    return exec(QStringLiteral("DELETE FROM collections"))
        && exec(QStringLiteral("DELETE FROM items")) && exec(QStringLiteral("DELETE FROM tags"))
        && exec(QStringLiteral("DELETE FROM special"))
        && exec(QStringLiteral("DELETE FROM meta WHERE key != 'format'"));
}

bool StoreDatabase::heads(Collection::Id collection, Item::Id first, Item::Id last,
    QHash<Item::Id, QByteArray> *out) const
{
    return readRange(QStringLiteral("SELECT id, head FROM items WHERE collection = ? AND id >= ? "
                                    "AND id <= ?"),
        collection, first, last, out);
}

bool StoreDatabase::payloads(Collection::Id collection, Item::Id first, Item::Id last,
    QHash<Item::Id, QByteArray> *out) const
{
    return readRange(
        QStringLiteral("SELECT id, payload FROM items WHERE collection = ? AND id >= ? "
                       "AND id <= ? AND payload IS NOT NULL"),
        collection, first, last, out);
}

bool StoreDatabase::readRange(const QString &sql, Collection::Id collection, Item::Id first,
    Item::Id last, QHash<Item::Id, QByteArray> *out) const
{
    out->clear();
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(collection);
    q.addBindValue(first);
    q.addBindValue(last);
    if (q.exec()) {
        while (q.next()) {
            out->insert(q.value(0).toLongLong(), q.value(1).toByteArray());
        }
    }
    // A row that cannot be read ends the rows as the last one does: only the error tells them
    // apart, and a part would list as a folder with fewer messages.
    if (!readWhole(q)) {
        out->clear();
        return false;
    }
    return true;
}

bool StoreDatabase::head(Item::Id id, QByteArray *out) const
{
    out->clear();
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("SELECT head FROM items WHERE id = ?"));
    q.addBindValue(id);
    return readOne(q, out);
}

bool StoreDatabase::payload(Item::Id id, QByteArray *out) const
{
    out->clear();
    QSqlQuery q(mDb);
    q.prepare(QStringLiteral("SELECT payload FROM items WHERE id = ?"));
    q.addBindValue(id);
    return readOne(q, out);
}

bool StoreDatabase::readOne(QSqlQuery &query, QByteArray *out) const
{
    if (query.exec() && query.next()) {
        *out = query.value(0).toByteArray();
        return true;
    }
    // No row is no error; only the query's error tells a row that cannot be read from none.
    return readWhole(query);
}

bool StoreDatabase::readWhole(const QSqlQuery &query) const
{
    if (query.lastError().type() == QSqlError::NoError) {
        return true;
    }
    mLastError = query.lastError().databaseText();
    mLastCode = query.lastError().nativeErrorCode().toInt();
    return false;
}

qint64 StoreDatabase::maxRowSize() const
{
    sqlite3 *handle = handleOf(mDb);
    return handle ? sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1) : 0;
}

bool StoreDatabase::setMaxRowSize(qint64 bytes)
{
    sqlite3 *handle = handleOf(mDb);
    if (!handle || bytes <= 0 || bytes > std::numeric_limits<int>::max()) {
        return false;
    }
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, int(bytes));
    return true;
}

bool StoreDatabase::setMaxPageCount(int pages)
{
    return exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}
