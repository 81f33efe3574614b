/*
 * Remembers under which message each message was threaded, so that the parents found earlier can
 * be looked up again. load() ties the cache to a storage id and its aggregation settings and reads
 * the file; registerItem() and recordParent() then fill it, and cachedParentOf() answers from it.
 * save() and the destructor write the entries back. Entries go by item id and count only while the
 * stored message keys still match. load() empties both tables without saving them, so entries
 * worth keeping need a save() before the cache is turned to another storage id.
 */
#include "threadingcache.h"

#include "messageitem.h"
#include "rostrel_debug.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstring>

using namespace Rostrel::Core;

namespace
{
// Version 1 files held bare id pairs that could not tell one store's messages from another's;
// they are read as unknown and deleted.
constexpr qint32 CacheVersion = 2;
// Bytes ahead of the first entry, as save() writes them: 4 for the version, 3 for the one-byte
// settings, 4 for the count.
constexpr qint64 HeaderSize = 11;
// One entry on disk is four 8-byte integers: item id, parent id and the two keys. Both sizes must
// follow any change of the format, since load() checks the count with them.
constexpr qint64 PairSize = 32;

QString cacheDirectory()
{
    return QStringLiteral("rostrel/threading");
}
}

ThreadingCache::ThreadingCache() = default;

ThreadingCache::~ThreadingCache()
{
    // A disabled cache is not written, so a file from an earlier run stays as it is.
    if (mEnabled && !mCacheId.isEmpty()) {
        save();
    }
}

QString ThreadingCache::cacheFileName(const QString &id)
{
    // Storage ids are folder ids joined by ":" and stay as they are; anything else that could
    // leave the directory or name another file ("/", "..", "%") is percent-escaped.
    const QByteArray utf8 = id.toUtf8();
    QString name;
    name.reserve(utf8.size());
    // Works on UTF-8 bytes, so a character outside ASCII becomes several escapes: "a/é" gives
    // "a%2F%C3%A9". Since "%" is escaped too, no id can spell the escaped form of another.
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ':'
            || u == '-' || u == '_') {
            name += QLatin1Char(c);
        } else {
            name += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return cacheDirectory() + QLatin1Char('/') + name;
}

// Takes the first eight bytes of the Message-ID key or, when these are zero, of an MD5 hash. The
// result is never 0, the value recordParent() stores as the parent key of a thread root.
quint64 ThreadingCache::messageKey(const MessageItem *item)
{
    const ThreadingKey id = item->messageIdKey();
    quint64 key = 0;
    memcpy(&key, id.data(), sizeof(key));
    if (key != 0) {
        return key;
    }
    // No Message-ID: what the list shows of the message stands for it.
    QCryptographicHash hash(QCryptographicHash::Md5);
    const qint64 date = item->date();
    const quint64 size = item->size();
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&date), sizeof(date)));
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof(size)));
    for (const QString &text : { item->sender(), item->subject() }) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
        // The separator keeps sender "ab" with subject "c" apart from sender "a" with subject
        // "bc".
        hash.addData(QByteArrayView("\0", 1));
    }
    const QByteArray digest = hash.result();
    memcpy(&key, digest.constData(), sizeof(key));
    return key == 0 ? 1 : key;
}

bool ThreadingCache::isEnabled() const
{
    return mEnabled;
}

void ThreadingCache::setEnabled(bool enabled)
{
    mEnabled = enabled;
}

void ThreadingCache::load(const QString &id, const Aggregation *aggregation)
{
    // Reset before any early return, so a missing or unusable file still leaves an empty cache
    // under the new id, and a later save() writes the new settings.
    mParentIdOfItem.clear();
    mLoadedItems.clear();
    mCacheId = id;
    mGrouping = aggregation->grouping();
    mThreading = aggregation->threading();
    mThreadLeader = aggregation->threadLeader();
    mEnabled = true;

    // With an empty id parents are still recorded in memory, but save() and the destructor write
    // nothing.
    if (id.isEmpty()) {
        qCDebug(ROSTREL_LOG) << "Invalid collection: id is empty";
        return;
    }
    const QString path = QStandardPaths::locate(QStandardPaths::CacheLocation, cacheFileName(id));
    if (path.isEmpty()) {
        qCDebug(ROSTREL_LOG) << "No threading cache file for collection" << id;
        return;
    }
    qCDebug(ROSTREL_LOG) << "Loading threading cache file" << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(ROSTREL_LOG) << "Failed to open cache file" << path << ":" << file.errorString();
        return;
    }
    QDataStream stream(&file);
    // save() sets the same stream version, so the layout does not depend on the Qt in use.
    stream.setVersion(QDataStream::Qt_5_15);
    qint32 version = 0;
    qint8 grouping = 0;
    qint8 threading = 0;
    qint8 threadLeader = 0;
    qint32 count = 0;
    stream >> version >> grouping >> threading >> threadLeader >> count;

    auto discard = [&file](const char *reason) {
        qCDebug(ROSTREL_LOG) << reason;
        file.close();
        file.remove();
    };
    if (version != CacheVersion) {
        discard("\tCache file unusable, unknown version");
        return;
    }
    if (grouping != mGrouping || threading != mThreading || threadLeader != mThreadLeader) {
        discard("\tCache file unusable, threading configuration mismatch");
        return;
    }
    // The count is checked against what the file can hold before anything is reserved for it.
    if (count > 0 && (file.size() - HeaderSize) / PairSize < count) {
        // Example: a file of 75 bytes holds (75 - 11) / 32 = 2 entries, so a count of 3 ends here.
        discard("\tCache file unusable, data truncated");
        return;
    }
    if (count > 0) {
        mParentIdOfItem.reserve(count);
        mLoadedItems.reserve(count);
    }
    // A negative count skips the loop and leaves the cache empty.
    for (qint32 i = 0; i < count; ++i) {
        qint64 itemId = 0;
        Entry entry;
        stream >> itemId >> entry.parentId >> entry.itemKey >> entry.parentKey;
        if (stream.status() == QDataStream::ReadPastEnd) {
            discard("\tCache file unusable, data truncated");
            mParentIdOfItem.clear();
            return;
        }
        mParentIdOfItem.insert(itemId, entry);
    }
    qCDebug(ROSTREL_LOG) << "Loaded" << count << "entries from threading cache";
}

void ThreadingCache::save()
{
    if (mCacheId.isEmpty()) {
        return;
    }
    const QDir cacheDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    if (!cacheDir.exists(cacheDirectory()) && !cacheDir.mkpath(cacheDirectory())) {
        qCWarning(ROSTREL_LOG) << "Failed to create cache directory.";
        return;
    }
    QFile file(cacheDir.filePath(cacheFileName(mCacheId)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(ROSTREL_LOG) << "Failed to create cache file:" << file.errorString()
                               << " mCacheId " << mCacheId;
        return;
    }
    qCDebug(ROSTREL_LOG) << "Saving threading cache to" << file.fileName();
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_5_15);
    // The casts fix the field widths that HeaderSize adds up; the order is the one load() reads.
    stream << CacheVersion << qint8(mGrouping) << qint8(mThreading) << qint8(mThreadLeader)
           << qint32(mParentIdOfItem.size());
    file.flush();
    for (auto it = mParentIdOfItem.cbegin(); it != mParentIdOfItem.cend(); ++it) {
        stream << it.key() << it.value().parentId << it.value().itemKey << it.value().parentKey;
    }
    qCDebug(ROSTREL_LOG) << "Saved" << mParentIdOfItem.count() << "cache entries";
}

void ThreadingCache::registerItem(MessageItem *item)
{
    if (mEnabled) {
        // Held without ownership: the item must be forgotten before it is deleted, as
        // cachedParentOf() reads through this pointer.
        mLoadedItems.insert(item->itemId(), item);
    }
}

// Replaces an earlier entry of the item. The parent need not be registered, but its id must be
// above 0, because cachedParentOf() takes anything lower for no parent.
void ThreadingCache::recordParent(MessageItem *item, MessageItem *parent)
{
    if (mEnabled) {
        mParentIdOfItem.insert(item->itemId(),
            Entry {
                parent ? parent->itemId() : 0, messageKey(item), parent ? messageKey(parent) : 0 });
    }
}

// With item 7 recorded under item 3, the result is null and parentId is 3 until item 3 is
// registered; from then on the parent itself is returned.
MessageItem *ThreadingCache::cachedParentOf(const MessageItem *item, qint64 &parentId)
{
    if (!mEnabled) {
        return nullptr;
    }
    const auto it = mParentIdOfItem.find(item->itemId());
    if (it == mParentIdOfItem.end()) {
        parentId = -1;
        return nullptr;
    }
    if (it->itemKey != messageKey(item)) {
        // Another message under a reused id: what was learnt belongs to the old one.
        mParentIdOfItem.erase(it);
        parentId = -1;
        return nullptr;
    }
    parentId = it->parentId;
    if (parentId <= 0) {
        return nullptr;
    }
    MessageItem *parent = mLoadedItems.value(parentId);
    // A parent that is not registered cannot be checked yet, so its entry is kept.
    if (parent && messageKey(parent) != it->parentKey) {
        mParentIdOfItem.erase(it);
        parentId = -1;
        return nullptr;
    }
    return parent;
}

// Entries of the item's children stay and go on naming its id as their parent.
void ThreadingCache::forgetItem(MessageItem *item)
{
    if (mEnabled) {
        mParentIdOfItem.remove(item->itemId());
        mLoadedItems.remove(item->itemId());
    }
}

void ThreadingCache::forgetParentOf(const MessageItem *item)
{
    if (mEnabled) {
        mParentIdOfItem.remove(item->itemId());
    }
}

void ThreadingCache::clearLoadedItems()
{
    // Done even while disabled, so that no pointer outlives the tree.
    mLoadedItems.clear();
}
