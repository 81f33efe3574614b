/*
 * Serves GpgME's read, write and seek callbacks from a byte array held in memory. Reading and
 * writing share one offset, so data just written is read back only after a seek to its start.
 * Failures return -1 and set errno through gpg_err_set_errno().
 */
#include "qgpgme/qbytearraydataprovider.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gpg-error.h>

using namespace QGpgME;

class QByteArrayDataProvider::Private
{
public:
    QByteArray array;
    qsizetype offset = 0;
};

QByteArrayDataProvider::QByteArrayDataProvider()
    : d(std::make_unique<Private>())
{ }

QByteArrayDataProvider::QByteArrayDataProvider(const QByteArray &initialData)
    : d(std::make_unique<Private>())
{
    d->array = initialData;
}

QByteArrayDataProvider::~QByteArrayDataProvider() = default;

const QByteArray &QByteArrayDataProvider::data() const
{
    return d->array;
}

bool QByteArrayDataProvider::isSupported(Operation) const
{
    return true;
}

ssize_t QByteArrayDataProvider::read(void *buffer, size_t bufSize)
{
    if (bufSize == 0) {
        return 0;
    }
    if (!buffer) {
        gpg_err_set_errno(EINVAL);
        return -1;
    }
    // A seek may have put the offset beyond the end; that counts as end of data, not as an error.
    if (d->offset >= d->array.size()) {
        return 0;
    }
    // With 10 bytes, offset 8 and a 4-byte buffer, this copies 2 bytes and the next read returns
    // 0.
    const size_t n = std::min(bufSize, size_t(d->array.size() - d->offset));
    std::memcpy(buffer, d->array.constData() + d->offset, n);
    d->offset += qsizetype(n);
    return ssize_t(n);
}

ssize_t QByteArrayDataProvider::write(const void *buffer, size_t bufSize)
{
    if (bufSize == 0) {
        return 0;
    }
    if (!buffer) {
        gpg_err_set_errno(EINVAL);
        return -1;
    }
    // Writing overwrites first and grows only as needed: 4 bytes at offset 8 of a 10-byte array
    // make it 12 long.
    const qsizetype end = d->offset + qsizetype(bufSize);
    if (end > d->array.size()) {
        d->array.resize(end);
    }
    std::memcpy(d->array.data() + d->offset, buffer, bufSize);
    d->offset = end;
    return ssize_t(bufSize);
}

off_t QByteArrayDataProvider::seek(off_t offset, int whence)
{
    qsizetype base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = d->offset;
        break;
    case SEEK_END:
        base = d->array.size();
        break;
    default:
        gpg_err_set_errno(EINVAL);
        return off_t(-1);
    }
    const qsizetype target = base + qsizetype(offset);
    // With 10 bytes, SEEK_END and -4 give 6, while -11 gives -1 and is refused with the offset
    // unchanged.
    if (target < 0) {
        gpg_err_set_errno(EINVAL);
        return off_t(-1);
    }
    d->offset = target;
    return off_t(target);
}

// data() is empty after this, so take the bytes out before.
void QByteArrayDataProvider::release()
{
    d->array.clear();
    d->offset = 0;
}
