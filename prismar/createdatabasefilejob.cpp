/*
 * Builds the new prefix database from an update answer and, for a partial update, the old file.
 * generateFile() first copies the surviving old prefixes into a PrefixList, then adds the new
 * ones, and writeFile() sorts the list, lays out the file and compares the checksum. Removals must
 * come before additions because their indices count positions in the old sorted list. The work
 * runs synchronously inside start(), and its outcome is told through finished().
 */
#include "createdatabasefilejob.h"

#include "checkphishingurlutil.h"
#include "localdatabasefile.h"
#include "prismar_debug.h"
#include "ricedecoder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Prismar;

namespace
{
// All prefixes of the new list in one buffer, so a database of a million prefixes costs two
// allocations rather than a million.
struct PrefixList
{
    // Refers to its bytes by offset, not by pointer, because appending may move the buffer.
    struct Entry
    {
        quint32 offset;
        quint8 size;
    };

    void append(const char *data, int size)
    {
        entries.push_back({ quint32(bytes.size()), quint8(size) });
        bytes.append(data, size);
    }

    // The view points into the shared buffer and is good only until the next append().
    [[nodiscard]] QByteArrayView at(const Entry &entry) const
    {
        return { bytes.constData() + entry.offset, entry.size };
    }

    // Orders by unsigned bytes, with a shorter prefix before a longer one that starts with it: 61
    // 62 63 64 comes before 61 62 63 64 65. Both the checksum and the removal indices of a later
    // update depend on this order. Only the entries move; the bytes stay where they were appended.
    void sort()
    {
        const char *base = bytes.constData();
        std::sort(entries.begin(), entries.end(), [base](const Entry &a, const Entry &b) {
            const int common = std::min(a.size, b.size);
            const int cmp = std::memcmp(base + a.offset, base + b.offset, common);
            return cmp < 0 || (cmp == 0 && a.size < b.size);
        });
    }

    QByteArray bytes;
    std::vector<Entry> entries;
};

void appendLittleEndian64(QByteArray &out, quint64 value)
{
    char buffer[8];
    qToLittleEndian(value, buffer);
    out.append(buffer, 8);
}
}

namespace Prismar
{
class CreateDatabaseFileJobPrivate
{
public:
    explicit CreateDatabaseFileJobPrivate(CreateDatabaseFileJob *qq)
        : q(qq)
    { }

    void generateFile(bool fullUpdate);
    bool addAdditions(PrefixList &list) const;
    bool removeFromOldList(const LocalDataBaseFile &oldFile, PrefixList &list) const;
    void writeFile(PrefixList &list);
    void fail(const char *text);

    UpdateDataBaseInfo info;
    QString fileName;
    CreateDatabaseFileJob *const q;
};
}

void CreateDatabaseFileJobPrivate::fail(const char *text)
{
    qCWarning(PRISMAR_LOG) << text << fileName;
    Q_EMIT q->finished(false, QString(), QString());
}

bool CreateDatabaseFileJobPrivate::addAdditions(PrefixList &list) const
{
    for (const Addition &addition : info.additionList) {
        switch (addition.compressionType) {
        case UpdateDataBaseInfo::RawEncoding: {
            // The range test comes first, so a size of 0 never reaches the modulo. With size 4, a
            // string of 8 bytes gives two prefixes and one of 10 bytes is refused.
            if (addition.prefixSize < 4 || addition.prefixSize > 32
                || addition.hashString.size() % addition.prefixSize) {
                qCWarning(PRISMAR_LOG) << "it's not a correct hash value";
                return false;
            }
            for (qsizetype pos = 0; pos < addition.hashString.size(); pos += addition.prefixSize) {
                list.append(addition.hashString.constData() + pos, addition.prefixSize);
            }
            break;
        }
        case UpdateDataBaseInfo::RiceEncoding: {
            const QList<quint32> prefixes
                = RiceDecoder::decodeHashPrefixes(addition.riceDeltaEncoding);
            // An empty result is taken as a decoding failure and ends the whole update.
            if (prefixes.isEmpty()) {
                qCWarning(PRISMAR_LOG) << "Rice coded hash prefixes could not be decoded";
                return false;
            }
            list.bytes.reserve(list.bytes.size() + 4 * prefixes.size());
            list.entries.reserve(list.entries.size() + prefixes.size());
            for (const quint32 value : prefixes) {
                char bytes[4];
                // The decoded numbers stand for prefix bytes in little-endian order: 0x04030201 is
                // stored as 01 02 03 04. Numeric order therefore differs from the byte order of
                // the file, which is why writeFile() sorts again.
                qToLittleEndian(value, bytes);
                list.append(bytes, 4);
            }
            break;
        }
        default:
            qCWarning(PRISMAR_LOG) << "Unknown compression type in addition element";
            break;
        }
    }
    return true;
}

bool CreateDatabaseFileJobPrivate::removeFromOldList(
    const LocalDataBaseFile &oldFile, PrefixList &list) const
{
    QList<quint32> indexes;
    for (const Removal &removal : info.removalList) {
        switch (removal.compressionType) {
        case UpdateDataBaseInfo::RawEncoding:
            indexes += removal.indexes;
            break;
        case UpdateDataBaseInfo::RiceEncoding: {
            const QList<quint32> decoded = RiceDecoder::decodeIndices(removal.riceDeltaEncoding);
            if (decoded.isEmpty()) {
                qCWarning(PRISMAR_LOG) << "Rice coded removal indices could not be decoded";
                return false;
            }
            indexes += decoded;
            break;
        }
        default:
            qCWarning(PRISMAR_LOG)
                << " Unknown compression type defined in removal elements. It's a bug!";
            break;
        }
    }
    // Sorting brings repeated indices together for the check below and lets the copy loop walk
    // them in step with the old list.
    std::sort(indexes.begin(), indexes.end());
    const quint64 count = oldFile.prefixCount();
    // The service names distinct positions of the old list; anything else means the answer does
    // not belong to this database.
    if (std::adjacent_find(indexes.cbegin(), indexes.cend()) != indexes.cend()
        || (!indexes.isEmpty() && indexes.constLast() >= count)) {
        qCWarning(PRISMAR_LOG) << "Removal indices out of range or repeated";
        return false;
    }
    // Cannot wrap below zero: the indices are distinct and smaller than count, so there are at
    // most count of them.
    list.entries.reserve(count - indexes.size());
    qsizetype next = 0;
    // Copies what is not removed in one pass. With five old prefixes and indices 1 and 3,
    // positions 0, 2 and 4 are kept.
    for (quint64 i = 0; i < count; ++i) {
        if (next < indexes.size() && indexes.at(next) == i) {
            ++next;
            continue;
        }
        const QByteArrayView prefix = oldFile.prefixAt(i);
        list.append(prefix.data(), int(prefix.size()));
    }
    return true;
}

void CreateDatabaseFileJobPrivate::generateFile(bool fullUpdate)
{
    qCDebug(PRISMAR_LOG) << " void CreateDatabaseFileJobPrivate::generateFile(bool fullUpdate)"
                         << fullUpdate;
    PrefixList list;
    if (!fullUpdate) {
        // Lives only in this block, so it is gone before writeFile() replaces the file; the list
        // holds its own copies of the prefixes.
        LocalDataBaseFile oldFile(fileName);
        if (!oldFile.exists()) {
            qCWarning(PRISMAR_LOG) << "Impossible to create partial update as file doesn't exist";
            Q_EMIT q->finished(false, QString(), QString());
            return;
        }
        if (!oldFile.isValid()) {
            fail("Impossible to read database file for a partial update ");
            return;
        }
        if (!removeFromOldList(oldFile, list)) {
            fail("Invalid removals for database file ");
            return;
        }
    }
    if (!addAdditions(list)) {
        fail("Invalid additions for database file ");
        return;
    }
    writeFile(list);
}

void CreateDatabaseFileJobPrivate::writeFile(PrefixList &list)
{
    list.sort();
    const quint64 count = list.entries.size();
    QByteArray out;
    // The exact file size: 12 bytes of header (two 2-byte versions and an 8-byte count), then 8
    // bytes of offset and 1 length byte per prefix, then the prefixes themselves.
    out.reserve(qsizetype(12 + 9 * count + list.bytes.size()));
    char version[4];
    qToLittleEndian<quint16>(quint16(CheckPhishingUrlUtil::majorVersion()), version);
    qToLittleEndian<quint16>(quint16(CheckPhishingUrlUtil::minorVersion()), version + 2);
    out.append(version, 4);
    appendLittleEndian64(out, count);
    // Offsets count from the start of the file. With two 4-byte prefixes the records begin at 12 +
    // 16 = 28 and 33, and the file ends at 38.
    quint64 offset = 12 + 8 * count;
    for (const PrefixList::Entry &entry : list.entries) {
        appendLittleEndian64(out, offset);
        offset += 1 + entry.size;
    }
    // Covers the prefix bytes in sorted order, without the header, offsets and length bytes.
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    for (const PrefixList::Entry &entry : list.entries) {
        const QByteArrayView prefix = list.at(entry);
        out.append(char(entry.size));
        out.append(prefix);
        checksum.addData(prefix);
    }

    // The old file stays until the new one is complete, and look-ups that still map it go on
    // reading the old contents.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        fail("Impossible to open database file ");
        return;
    }
    if (file.write(out) != out.size() || !file.commit()) {
        fail("Impossible to write database file ");
        return;
    }

    // The service's checksum is kept as Base64 text, so the computed one is brought to that form.
    // An answer without a checksum counts as a failure.
    const QByteArray computed = checksum.result().toBase64();
    const bool success = !info.sha256.isEmpty() && computed == info.sha256;
    if (!success) {
        qCWarning(PRISMAR_LOG) << " newSsha256Value different from sha256 : " << computed
                               << " from server " << info.sha256;
    }
    Q_EMIT q->finished(success, info.newClientState, info.minimumWaitDuration);
}

CreateDatabaseFileJob::CreateDatabaseFileJob(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<CreateDatabaseFileJobPrivate>(this))
{ }

CreateDatabaseFileJob::~CreateDatabaseFileJob() = default;

void CreateDatabaseFileJob::setFileName(const QString &filename)
{
    d->fileName = filename;
}

void CreateDatabaseFileJob::setUpdateDataBaseInfo(const UpdateDataBaseInfo &infoDataBase)
{
    d->info = infoDataBase;
}

bool CreateDatabaseFileJob::canStart() const
{
    return !d->fileName.isEmpty() && d->info.isValid();
}

// finished() is emitted before this returns, so connect to it first. A slot must not delete the
// job directly, because deleteLater() still runs on it afterwards.
void CreateDatabaseFileJob::start()
{
    if (!canStart()) {
        Q_EMIT finished(false, QString(), QString());
    } else {
        d->generateFile(d->info.responseType == UpdateDataBaseInfo::FullUpdate);
    }
    deleteLater();
}
