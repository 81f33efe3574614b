// Writes zip archives into any QIODevice, on top of libzip. Entries are compressed as they are
// written and kept in memory; the whole archive reaches the device when close() succeeds, until
// then the device stays empty and writtenSize() tells how far the archive has grown.
#pragma once

#include "zuvozip/zuvozip_export.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

#include <memory>

class ZuvoZipPrivate;

class ZUVOZIP_EXPORT ZuvoZip
{
public:
    enum Compression
    {
        NoCompression = 0,
        DeflateCompression = 1,
    };

    // The device is not owned; it must outlive the archive.
    explicit ZuvoZip(QIODevice *device);
    // Discards an archive that was opened and never closed.
    ~ZuvoZip();

    QIODevice *device() const;

    // Only writing is supported. The device is opened for writing when it is not open yet.
    bool open(QIODevice::OpenMode mode);
    bool isOpen() const;
    QIODevice::OpenMode mode() const;

    // Applies to the entries written afterwards; deflate unless changed.
    void setCompression(Compression compression);
    Compression compression() const;

    // A directory entry "name/". User and group are not stored.
    bool writeDir(const QString &name, const QString &user, const QString &group,
        mode_t perm = 040755, const QDateTime &atime = QDateTime(),
        const QDateTime &mtime = QDateTime(), const QDateTime &ctime = QDateTime());
    // One file entry with the given content; the name is stored exactly as given.
    bool writeFile(const QString &name, QByteArrayView data, mode_t perm = 0100644,
        const QString &user = QString(), const QString &group = QString(),
        const QDateTime &atime = QDateTime(), const QDateTime &mtime = QDateTime(),
        const QDateTime &ctime = QDateTime());

    // Bytes of the archive so far: the local headers and the (compressed) data of the entries
    // written. The central directory and end record that close() adds are not counted.
    qint64 writtenSize() const;

    // Builds the archive and writes it to the device. False when libzip or the device fail; the
    // archive is closed in either case.
    bool close();

    // The last libzip error, for diagnostics.
    QString errorString() const;

private:
    Q_DISABLE_COPY(ZuvoZip)
    std::unique_ptr<ZuvoZipPrivate> const d;
};
