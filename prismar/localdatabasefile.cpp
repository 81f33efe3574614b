/*
 * Maps the database file, validates it once and then answers look-ups straight from the mapping.
 * open() accepts a file only when checkRecords() has walked its records; prefixAt() does no check
 * of its own and depends on that. The modification time and size noted at opening let
 * reopenIfChanged() tell when to map the file anew.
 */
#include "localdatabasefile.h"

#include "checkphishingurlutil.h"
#include "prismar_debug.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

using namespace Prismar;

namespace
{
constexpr qint64 headerSize = 12;
// findPrefix() relies on this minimum too, to know how many leading bytes a match must share.
constexpr int minimumPrefixSize = 4;
constexpr int maximumPrefixSize = 32;
}

LocalDataBaseFile::LocalDataBaseFile(const QString &filePath)
    : mFile(filePath)
{
    open();
}

LocalDataBaseFile::~LocalDataBaseFile()
{
    close();
}

bool LocalDataBaseFile::open()
{
    if (!mFile.open(QIODevice::ReadOnly)) {
        return false;
    }
    mSize = mFile.size();
    mData = mSize > 0 ? mFile.map(0, mSize) : nullptr;
    if (mData && mSize >= headerSize) {
        const quint16 major = qFromLittleEndian<quint16>(mData);
        const quint16 minor = qFromLittleEndian<quint16>(mData + 2);
        mCount = qFromLittleEndian<quint64>(mData + 4);
        // checkRecords() reads mCount, so the count has to be set before this call.
        mValid = major == CheckPhishingUrlUtil::majorVersion()
            && minor == CheckPhishingUrlUtil::minorVersion() && checkRecords();
    }
    if (!mValid) {
        mCount = 0;
    }
    const QFileInfo info(mFile.fileName());
    // Noted for an invalid file as well, so that reopenIfChanged() does not walk the same damaged
    // file again.
    mLastModified = info.lastModified();
    mLastSize = info.size();
    return mValid;
}

bool LocalDataBaseFile::checkRecords() const
{
    // Dividing avoids an overflow: with a count of 2^61, 8 * mCount would wrap to 0 and pass.
    if (mCount > quint64(mSize - headerSize) / 8) {
        return false;
    }
    // Records must follow the table without gap or overlap. With two 4-byte prefixes the first
    // record starts at 12 + 16 = 28, the second at 33, and the file ends at 38.
    quint64 expected = headerSize + 8 * mCount;
    QByteArrayView previous;
    for (quint64 i = 0; i < mCount; ++i) {
        const quint64 offset = qFromLittleEndian<quint64>(mData + headerSize + 8 * i);
        if (offset != expected || offset >= quint64(mSize)) {
            return false;
        }
        const int length = mData[offset];
        if (length < minimumPrefixSize || length > maximumPrefixSize
            || offset + 1 + length > quint64(mSize)) {
            return false;
        }
        const QByteArrayView prefix(reinterpret_cast<const char *>(mData + offset + 1), length);
        // QByteArrayView orders by unsigned bytes, a proper beginning first: the file's order.
        if (i > 0 && prefix < previous) {
            // Equal neighbours are accepted; only a descending pair fails.
            return false;
        }
        previous = prefix;
        expected = offset + 1 + length;
    }
    // Bytes after the last record make the file invalid; a bare header with count 0 is valid.
    return expected == quint64(mSize);
}

bool LocalDataBaseFile::isValid() const
{
    return mValid;
}

bool LocalDataBaseFile::exists() const
{
    return QFileInfo::exists(mFile.fileName());
}

void LocalDataBaseFile::close()
{
    // open() only ever sets mValid through a full check, so it must be false beforehand. The noted
    // time and size stay, so after close() an unchanged file is brought back by reopen(), not by
    // reopenIfChanged().
    mValid = false;
    mCount = 0;
    if (mFile.isOpen()) {
        mFile.close();
    }
    mData = nullptr;
    mSize = 0;
}

bool LocalDataBaseFile::reopen()
{
    qCDebug(PRISMAR_LOG) << "Reload File" << mFile.fileName();
    close();
    open();
    return mValid;
}

bool LocalDataBaseFile::reopenIfChanged()
{
    const QFileInfo info(mFile.fileName());
    // The size also catches a replacement whose time is equal or older. False means unchanged or
    // reopened without success; isValid() tells which.
    if (info.exists() && info.lastModified() <= mLastModified && info.size() == mLastSize) {
        return false;
    }
    return reopen();
}

quint64 LocalDataBaseFile::prefixCount() const
{
    return mCount;
}

QByteArrayView LocalDataBaseFile::prefixAt(quint64 index) const
{
    const quint64 offset = qFromLittleEndian<quint64>(mData + headerSize + 8 * index);
    // The view points into the mapping, so it must not be used after a reopen.
    return { reinterpret_cast<const char *>(mData + offset + 1), qsizetype(mData[offset]) };
}

QByteArray LocalDataBaseFile::findPrefix(const QByteArray &key) const
{
    if (!mValid || mCount == 0 || key.isEmpty()) {
        return {};
    }
    // Every stored prefix that begins the key sorts at or below it and shares its first bytes, so
    // the candidates lie just below the key's place in the list.
    quint64 lo = 0;
    quint64 hi = mCount;
    while (lo < hi) {
        const quint64 mid = lo + (hi - lo) / 2;
        if (prefixAt(mid) <= QByteArrayView(key)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // lo is now the number of prefixes at or below the key. With "abcd", "abcde", "abcx" and the
    // key "abcdz" it is 2: the walk rejects "abcde", goes on because "abcd" is shared, and returns
    // "abcd". Of several matches the longest comes first.
    const QByteArrayView keyView(key);
    const qsizetype shared = std::min<qsizetype>(minimumPrefixSize, key.size());
    for (quint64 i = lo; i > 0; --i) {
        const QByteArrayView prefix = prefixAt(i - 1);
        if (prefix.size() <= key.size()
            && std::memcmp(prefix.data(), key.constData(), prefix.size()) == 0) {
            return prefix.toByteArray();
        }
        // In sorted order, once the leading bytes differ, no lower prefix can begin the key.
        if (std::memcmp(prefix.data(), keyView.data(), shared) != 0) {
            break;
        }
    }
    return {};
}

QList<Addition> LocalDataBaseFile::allPrefixes() const
{
    QList<Addition> result;
    if (!mValid) {
        return result;
    }
    result.reserve(qsizetype(mCount));
    for (quint64 i = 0; i < mCount; ++i) {
        Addition addition;
        // Copied out of the mapping, so the list stays usable after the file is closed.
        addition.hashString = prefixAt(i).toByteArray();
        addition.prefixSize = int(addition.hashString.size());
        addition.compressionType = UpdateDataBaseInfo::RawEncoding;
        result.append(addition);
    }
    return result;
}
