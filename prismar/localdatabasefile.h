// Reader of the hash-prefix database file. The file is mapped, never read into memory: a
// header (major and minor version, 16 bit each), the prefix count N (64 bit), a table of N
// 64-bit record offsets and the records, each a length byte followed by that many prefix bytes,
// sorted by unsigned bytes (a shorter prefix before a longer one it begins). Little-endian
// throughout. Every offset and length is checked when the file is opened, so no look-up reads
// past the mapping.
#pragma once

#include "prismar/prismar_private_export.h"
#include "prismar/updatedatabaseinfo.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>

namespace Prismar
{
class PRISMAR_TESTS_EXPORT LocalDataBaseFile
{
public:
    explicit LocalDataBaseFile(const QString &filePath);
    ~LocalDataBaseFile();

    // Mapped, of the current version, and every record inside the file and in order.
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] bool exists() const;
    void close();
    bool reopen();
    // Reopens when the file was replaced or removed since it was opened; returns whether a valid
    // file was opened then.
    bool reopenIfChanged();

    // A stored prefix that begins key (a full hash, or any longer key), empty when there is none.
    [[nodiscard]] QByteArray findPrefix(const QByteArray &key) const;
    // Every prefix in file order as a RAW addition; empty for an invalid file.
    [[nodiscard]] QList<Addition> allPrefixes() const;

    [[nodiscard]] quint64 prefixCount() const;
    // The prefix of record index; only for index < prefixCount() of a valid file.
    [[nodiscard]] QByteArrayView prefixAt(quint64 index) const;

private:
    bool open();
    bool checkRecords() const;

    QFile mFile;
    const uchar *mData = nullptr;
    qint64 mSize = 0;
    quint64 mCount = 0;
    QDateTime mLastModified;
    qint64 mLastSize = -1;
    bool mValid = false;
};
}
