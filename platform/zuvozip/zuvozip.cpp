/*
 * Writes zip archives to a QIODevice through libzip, which is loaded at run time. open() fetches
 * the table of libzip functions and starts an archive in memory; writeDir() and writeFile() add
 * entries to it and count the bytes they will take; close() has libzip put the archive together in
 * memory and then hands the bytes to the device in one write. libzip is called through the table,
 * so nothing may use it before an open() has fetched it. Failing calls return false and leave a
 * text for errorString(). After close() the object is back in its unopened state and can be opened
 * again.
 */
#include "zuvozip.h"
#include "zuvozip_p.h"

#include "lazylibrary/lazylibrary_p.h"

#include <QByteArray>
#include <QList>

#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace
{
// libzip, opened when the first archive is: a process that never writes one (most of those that
// load the layers above) does not map it and the compression libraries it links. Named as the
// functions they point to.
struct ZipFunctions
{
    // decltype does not evaluate its operand, so the signature comes from zip.h without a
    // link-time reference to the function. A function added here also needs its line in
    // resolveZip(), or its pointer stays null.
    decltype(&::zip_close) zip_close = nullptr;
    decltype(&::zip_dir_add) zip_dir_add = nullptr;
    decltype(&::zip_discard) zip_discard = nullptr;
    decltype(&::zip_error_fini) zip_error_fini = nullptr;
    decltype(&::zip_error_init) zip_error_init = nullptr;
    decltype(&::zip_error_set) zip_error_set = nullptr;
    decltype(&::zip_error_strerror) zip_error_strerror = nullptr;
    decltype(&::zip_error_to_data) zip_error_to_data = nullptr;
    decltype(&::zip_file_add) zip_file_add = nullptr;
    decltype(&::zip_file_extra_field_set) zip_file_extra_field_set = nullptr;
    decltype(&::zip_file_set_external_attributes) zip_file_set_external_attributes = nullptr;
    decltype(&::zip_file_set_mtime) zip_file_set_mtime = nullptr;
    decltype(&::zip_get_name) zip_get_name = nullptr;
    decltype(&::zip_open_from_source) zip_open_from_source = nullptr;
    decltype(&::zip_set_file_compression) zip_set_file_compression = nullptr;
    decltype(&::zip_source_buffer) zip_source_buffer = nullptr;
    decltype(&::zip_source_buffer_create) zip_source_buffer_create = nullptr;
    decltype(&::zip_source_close) zip_source_close = nullptr;
    decltype(&::zip_source_error) zip_source_error = nullptr;
    decltype(&::zip_source_free) zip_source_free = nullptr;
    decltype(&::zip_source_function) zip_source_function = nullptr;
    decltype(&::zip_source_keep) zip_source_keep = nullptr;
    decltype(&::zip_source_open) zip_source_open = nullptr;
    decltype(&::zip_source_read) zip_source_read = nullptr;
    decltype(&::zip_source_stat) zip_source_stat = nullptr;
    decltype(&::zip_stat_init) zip_stat_init = nullptr;
    decltype(&::zip_strerror) zip_strerror = nullptr;
};

bool resolveZip(LazyLibrary::Opened &lib, ZipFunctions &f)
{
    // All or none; the error names the first one missing.
#define ZUVOZIP_RESOLVE(name) lib.resolve(#name, f.name)
    // The && chain stops at the first function that is missing. zip_close stands first, and the
    // lazy-load test expects that name in the error when another library is loaded in place of
    // libzip.
    const bool all = ZUVOZIP_RESOLVE(zip_close) && ZUVOZIP_RESOLVE(zip_dir_add)
        && ZUVOZIP_RESOLVE(zip_discard) && ZUVOZIP_RESOLVE(zip_error_fini)
        && ZUVOZIP_RESOLVE(zip_error_init) && ZUVOZIP_RESOLVE(zip_error_set)
        && ZUVOZIP_RESOLVE(zip_error_strerror) && ZUVOZIP_RESOLVE(zip_error_to_data)
        && ZUVOZIP_RESOLVE(zip_file_add) && ZUVOZIP_RESOLVE(zip_file_extra_field_set)
        && ZUVOZIP_RESOLVE(zip_file_set_external_attributes) && ZUVOZIP_RESOLVE(zip_file_set_mtime)
        && ZUVOZIP_RESOLVE(zip_get_name) && ZUVOZIP_RESOLVE(zip_open_from_source)
        && ZUVOZIP_RESOLVE(zip_set_file_compression) && ZUVOZIP_RESOLVE(zip_source_buffer)
        && ZUVOZIP_RESOLVE(zip_source_buffer_create) && ZUVOZIP_RESOLVE(zip_source_close)
        && ZUVOZIP_RESOLVE(zip_source_error) && ZUVOZIP_RESOLVE(zip_source_free)
        && ZUVOZIP_RESOLVE(zip_source_function) && ZUVOZIP_RESOLVE(zip_source_keep)
        && ZUVOZIP_RESOLVE(zip_source_open) && ZUVOZIP_RESOLVE(zip_source_read)
        && ZUVOZIP_RESOLVE(zip_source_stat) && ZUVOZIP_RESOLVE(zip_stat_init)
        && ZUVOZIP_RESOLVE(zip_strerror);
#undef ZUVOZIP_RESOLVE
    return all;
}

LazyLibrary::Replaceable<ZipFunctions> &libzip()
{
    // Created on the first call and shared by the whole process, so the archives of all ZuvoZip
    // objects go through one loaded library.
    static LazyLibrary::Replaceable<ZipFunctions> library(ZUVOZIP_LIBZIP_SONAME, resolveZip);
    return library;
}

// The functions, or null with *error naming the library and the loader's reason.
const ZipFunctions *zipFunctions(QString *error)
{
    QString reason;
    QString fileName;
    const ZipFunctions *f = libzip().get(&reason, &fileName);
    if (!f) {
        *error = QStringLiteral("Cannot use the zip library %1: %2").arg(fileName, reason);
    }
    return f;
}

// What libzip leaves behind for an archive without entries: nothing at all. A zip file without
// entries is still its end-of-central-directory record.
const char emptyArchive[22] = { 'P', 'K', 5, 6 };

// Lowest byte first, as zip fields are laid out: 0x6553f164 (1700000100) is appended as 64 f1 53
// 65.
void appendLittleEndian32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i) {
        out.append(char((value >> (8 * i)) & 0xff));
    }
}

// Fixed part of a local file header; the name and the extra fields follow it.
constexpr qint64 localHeaderSize = 30;
// Our extended-timestamp field in the local header: id, length, flags and three times.
constexpr qint64 localTimestampSize = 4 + 1 + 3 * 4;

// Raw deflate (no zlib wrapper), as a zip entry stores it. False when zlib fails.
bool deflateRaw(QByteArrayView data, QByteArray *out)
{
    // Zeroed allocator fields make zlib use its own malloc and free; deflateInit2 reads them, so
    // this has to come first.
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    // The negative window size is what selects raw deflate. With a zlib header and trailer around
    // the data, zip readers could not unpack the entry.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        != Z_OK) {
        return false;
    }
    // zlib counts in 32 bits: large data goes in by pieces, and the output grows by pieces so
    // that the archive holds no more than the compressed size.
    constexpr qsizetype inputStep = qsizetype(1) << 30;
    // Lives on the stack, so the calling thread needs this much room to spare.
    char buffer[256 * 1024];
    out->clear();
    const char *next = data.data();
    qsizetype left = data.size();
    int status = Z_OK;
    do {
        // 2.5 GiB of input goes in as pieces of 1, 1 and 0.5 GiB. Each piece fits avail_in, which
        // is a 32-bit count.
        const qsizetype piece = qMin(left, inputStep);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
        stream.avail_in = uInt(piece);
        next += piece;
        left -= piece;
        // Z_FINISH goes with the last piece alone, since it ends the stream. Empty input has left
        // == 0 at once and still makes one round.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // An output buffer filled to the end may mean that zlib holds more, so the call is
        // repeated with an empty one. For the last piece the loop also goes on until zlib reports
        // the end of the stream.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = uInt(sizeof(buffer));
            status = deflate(&stream, flush);
            // Z_BUF_ERROR is not treated as a failure: it comes when the call before filled the
            // buffer exactly and nothing was left to do, and the loop then ends by itself.
            if (status == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                return false;
            }
            out->append(buffer, qsizetype(sizeof(buffer) - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    } while (left > 0);
    deflateEnd(&stream);
    // The bytes stay in memory until the archive is closed, so the spare capacity left by the
    // appends is given back.
    out->squeeze();
    return status == Z_STREAM_END;
}

// An entry whose data is already deflated: libzip copies it into the archive as it is, the way
// it copies entries of an existing archive. Compressing when the entry is written, and not when
// the archive is closed, tells the writer how large the archive has grown so far and keeps only
// the compressed bytes in memory.
struct DeflatedEntry
{
    // The bytes handed to libzip; size and crc below describe the data before compression, as the
    // zip headers require.
    QByteArray compressed;
    quint64 size = 0;
    quint32 crc = 0;
    // Read offset into compressed, set back to zero each time libzip opens the source.
    qint64 position = 0;
    // Must be set up with zip_error_init() before the entry is given to libzip, because the
    // callback reports from it and finishes it.
    zip_error_t error;
    // The callback gets nothing but the entry, so the function table travels with it.
    const ZipFunctions *zip = nullptr;
};

// Answers libzip's requests for one deflated entry. The calls come mainly during zip_close(), long
// after writeFile() has returned, so the entry owns all it needs. A result of -1 makes libzip ask
// for the reason with ZIP_SOURCE_ERROR.
zip_int64_t deflatedEntryCallback(
    void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *entry = static_cast<DeflatedEntry *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        entry->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 left = entry->compressed.size() - entry->position;
        // With 100 compressed bytes, position 80 and length 64 this gives 20, and the next read
        // gives 0, which libzip takes as the end. Capping length first keeps a huge unsigned value
        // from turning negative in the cast.
        const qint64 n = qMin<qint64>(left, qint64(qMin<zip_uint64_t>(length, 1u << 30)));
        std::memcpy(data, entry->compressed.constData() + entry->position, size_t(n));
        entry->position += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        // ZIP_SOURCE_GET_ARGS, which calls libzip by name.
        if (length < sizeof(zip_stat_t)) {
            entry->zip->zip_error_set(&entry->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto *st = static_cast<zip_stat_t *>(data);
        entry->zip->zip_stat_init(st);
        // Reporting the data as deflated, with sizes and checksum known, is what lets libzip copy
        // it instead of compressing it again. A wrong size or checksum here would end up in the
        // archive's headers.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD
            | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = entry->size;
        st->comp_size = zip_uint64_t(entry->compressed.size());
        st->crc = entry->crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return entry->zip->zip_error_to_data(&entry->error, data, length);
    case ZIP_SOURCE_FREE:
        // The last request for this entry: libzip owns it once zip_source_function() has
        // succeeded, and nothing may touch it after this.
        entry->zip->zip_error_fini(&entry->error);
        delete entry;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Covers open, read, close, stat, error and free; libzip learns from this that it can
        // neither seek in nor write to the source.
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        entry->zip->zip_error_set(&entry->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}
}

// State of one writer. archive is non-null exactly while the archive is open, and the public
// methods test it to decide whether they may run.
class ZuvoZipPrivate
{
public:
    // Returns false so that callers can record the text and leave in one statement.
    bool fail(const QString &text)
    {
        error = text;
        return false;
    }
    // Reads the text out of the archive handle, so it has to be called before discard() frees that
    // handle.
    bool failFromArchive() { return fail(QString::fromUtf8(zip->zip_strerror(archive))); }
    bool setAttributes(zip_int64_t index, mode_t perm, const QDateTime &atime,
        const QDateTime &mtime, const QDateTime &ctime);
    void discard();

    // Set by the first open(); nothing reaches libzip before it.
    const ZipFunctions *zip = nullptr;
    // Not owned: it may be opened here but is neither closed nor deleted.
    QIODevice *device = nullptr;
    // Holds a reference of its own beside the archive's, which is why discard() frees it
    // separately.
    zip_source_t *source = nullptr;
    zip_t *archive = nullptr;
    QIODevice::OpenMode mode = QIODevice::NotOpen;
    ZuvoZip::Compression compression = ZuvoZip::DeflateCompression;
    // Lets close() recognise an archive without entries, for which libzip produces no bytes.
    qint64 entries = 0;
    // Bytes of the local headers and entry data so far; the central directory comes on close.
    qint64 written = 0;
    // Kept until the next failure replaces it, so it has a meaning only after a call that returned
    // false.
    QString error;
};

// Sets permissions and times of an entry already added. A missing mtime becomes the current time,
// and missing atime and ctime take the mtime: with mtime alone given, all three are equal.
bool ZuvoZipPrivate::setAttributes(zip_int64_t index, mode_t perm, const QDateTime &atime,
    const QDateTime &mtime, const QDateTime &ctime)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime m = mtime.isValid() ? mtime : now;
    const QDateTime a = atime.isValid() ? atime : m;
    const QDateTime c = ctime.isValid() ? ctime : m;

    // The Unix mode belongs in the upper 16 bits: 0100644 is 0x81a4 and is stored as 0x81a40000.
    if (zip->zip_file_set_external_attributes(
            archive, index, 0, ZIP_OPSYS_UNIX, quint32(perm) << 16)
        != 0) {
        return failFromArchive();
    }
    // This fills the DOS date and time, which has a two-second resolution and no time zone; the
    // field below carries whole seconds since the epoch.
    if (zip->zip_file_set_mtime(archive, index, time_t(m.toSecsSinceEpoch()), 0) != 0) {
        return failFromArchive();
    }
    // Extended timestamp: the local copy carries all three times, the central one the
    // modification time only, both with the same flags (bit 0 mtime, 1 atime, 2 ctime).
    QByteArray local(1, char(0x07));
    // Flags and three times make 13 bytes, and the id and length that libzip puts in front make
    // 17. That is localTimestampSize, which must change along with this field or writtenSize() no
    // longer matches the archive.
    appendLittleEndian32(local, quint32(m.toSecsSinceEpoch()));
    appendLittleEndian32(local, quint32(a.toSecsSinceEpoch()));
    appendLittleEndian32(local, quint32(c.toSecsSinceEpoch()));
    QByteArray central(1, char(0x07));
    appendLittleEndian32(central, quint32(m.toSecsSinceEpoch()));
    if (zip->zip_file_extra_field_set(archive, index, 0x5455, ZIP_EXTRA_FIELD_NEW,
            reinterpret_cast<const zip_uint8_t *>(local.constData()), zip_uint16_t(local.size()),
            ZIP_FL_LOCAL)
            < 0
        || zip->zip_file_extra_field_set(archive, index, 0x5455, ZIP_EXTRA_FIELD_NEW,
               reinterpret_cast<const zip_uint8_t *>(central.constData()),
               zip_uint16_t(central.size()), ZIP_FL_CENTRAL)
            < 0) {
        return failFromArchive();
    }
    return true;
}

// Drops whatever is open without writing anything. After a successful zip_close() just the source
// is left to free. The pointers are cleared, so a second call does nothing, and before the first
// open() both are null and the unset function table is not touched. The error text is left alone
// for the caller.
void ZuvoZipPrivate::discard()
{
    if (archive) {
        zip->zip_discard(archive);
        archive = nullptr;
    }
    if (source) {
        zip->zip_source_free(source);
        source = nullptr;
    }
    mode = QIODevice::NotOpen;
    entries = 0;
    written = 0;
}

ZuvoZip::ZuvoZip(QIODevice *device)
    : d(std::make_unique<ZuvoZipPrivate>())
{
    d->device = device;
}

ZuvoZip::~ZuvoZip()
{
    // An archive that was not closed is dropped here; none of it reaches the device.
    d->discard();
}

QIODevice *ZuvoZip::device() const
{
    return d->device;
}

bool ZuvoZip::open(QIODevice::OpenMode mode)
{
    if (d->archive) {
        return d->fail(QStringLiteral("The archive is already open"));
    }
    // ReadWrite contains both flags and is refused as well, not just plain ReadOnly.
    if (!(mode & QIODevice::WriteOnly) || (mode & QIODevice::ReadOnly)) {
        return d->fail(QStringLiteral("Only writing is supported"));
    }
    if (!d->device) {
        return d->fail(QStringLiteral("No device"));
    }
    if (!d->device->isOpen() && !d->device->open(QIODevice::WriteOnly)) {
        return d->fail(d->device->errorString());
    }
    if (!d->device->isWritable()) {
        return d->fail(QStringLiteral("The device is not writable"));
    }
    // Comes before the first libzip call, since even zip_error_init() is reached through the
    // table. The table is kept for later opens, so replacing the library does not affect an object
    // that already has one.
    if (!d->zip && !(d->zip = zipFunctions(&d->error))) {
        return false;
    }
    zip_error_t error;
    d->zip->zip_error_init(&error);
    // An empty memory buffer that libzip fills when the archive is closed.
    d->source = d->zip->zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!d->source) {
        d->error = QString::fromUtf8(d->zip->zip_error_strerror(&error));
        d->zip->zip_error_fini(&error);
        return false;
    }
    d->archive = d->zip->zip_open_from_source(d->source, ZIP_TRUNCATE, &error);
    if (!d->archive) {
        d->error = QString::fromUtf8(d->zip->zip_error_strerror(&error));
        d->zip->zip_error_fini(&error);
        // libzip takes over the source only when the open succeeds, so here it still has to be
        // freed.
        d->zip->zip_source_free(d->source);
        d->source = nullptr;
        return false;
    }
    d->zip->zip_error_fini(&error);
    // The source must survive zip_close(), which is when the archive is written into it.
    d->zip->zip_source_keep(d->source);
    d->mode = mode;
    return true;
}

bool ZuvoZip::isOpen() const
{
    return d->archive != nullptr;
}

QIODevice::OpenMode ZuvoZip::mode() const
{
    return d->mode;
}

// The lazy-load test passes another file name to provoke the load errors, and null to go back to
// libzip.
void ZuvoZipLibrary::setLibraryForTesting(const char *fileName)
{
    libzip().replaceForTesting(fileName);
}

void ZuvoZip::setCompression(Compression compression)
{
    // Applies to the files written from now on; entries already added keep their method.
    d->compression = compression;
}

ZuvoZip::Compression ZuvoZip::compression() const
{
    return d->compression;
}

bool ZuvoZip::writeDir(const QString &name, const QString &user, const QString &group, mode_t perm,
    const QDateTime &atime, const QDateTime &mtime, const QDateTime &ctime)
{
    Q_UNUSED(user)
    Q_UNUSED(group)
    if (!d->archive) {
        return d->fail(QStringLiteral("The archive is not open"));
    }
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = d->zip->zip_dir_add(d->archive, utf8.constData(), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        return d->failFromArchive();
    }
    ++d->entries;
    // libzip adds the trailing "/" when the name has none.
    const char *stored = d->zip->zip_get_name(d->archive, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    // Counts bytes of the name as stored: "folder" becomes "folder/" and adds 30 + 17 + 7 = 54.
    d->written += localHeaderSize + localTimestampSize + (stored ? qint64(std::strlen(stored)) : 0);
    return d->setAttributes(index, perm, atime, mtime, ctime);
}

// Prepares a source for the data, either deflated at once or a plain copy, and adds it under the
// name. The caller's data is not needed after the return. Ownership moves in steps: to the source
// when it is created, then to the archive when the entry is added; an error before each step frees
// what has not moved yet.
bool ZuvoZip::writeFile(const QString &name, QByteArrayView data, mode_t perm, const QString &user,
    const QString &group, const QDateTime &atime, const QDateTime &mtime, const QDateTime &ctime)
{
    Q_UNUSED(user)
    Q_UNUSED(group)
    if (!d->archive) {
        return d->fail(QStringLiteral("The archive is not open"));
    }
    zip_source_t *source = nullptr;
    qint64 stored = data.size();
    // Empty data is stored, since even an empty deflate stream takes a few bytes.
    if (d->compression == DeflateCompression && !data.isEmpty()) {
        auto *entry = new DeflatedEntry;
        entry->zip = d->zip;
        d->zip->zip_error_init(&entry->error);
        if (!deflateRaw(data, &entry->compressed)) {
            d->zip->zip_error_fini(&entry->error);
            delete entry;
            return d->fail(QStringLiteral("Could not compress %1").arg(name));
        }
        entry->size = quint64(data.size());
        // The checksum is that of the uncompressed data. crc32_z takes a size_t length, so unlike
        // deflate it needs no splitting into pieces.
        entry->crc = quint32(crc32_z(crc32_z(0, nullptr, 0),
            reinterpret_cast<const Bytef *>(data.data()), size_t(data.size())));
        stored = entry->compressed.size();
        source = d->zip->zip_source_function(d->archive, deflatedEntryCallback, entry);
        if (!source) {
            // Without a source there will be no ZIP_SOURCE_FREE request, so the entry is cleaned
            // up by hand.
            d->zip->zip_error_fini(&entry->error);
            delete entry;
            return d->failFromArchive();
        }
    } else {
        // libzip reads the data only when the archive is closed: it gets its own copy.
        void *copy = nullptr;
        if (!data.isEmpty()) {
            copy = std::malloc(size_t(data.size()));
            if (!copy) {
                return d->fail(QStringLiteral("Out of memory"));
            }
            std::memcpy(copy, data.data(), size_t(data.size()));
        }
        // The final 1 tells libzip to release the buffer with free(), so the copy must come from
        // malloc. Empty data is passed as a null pointer with length 0.
        source = d->zip->zip_source_buffer(d->archive, copy, zip_uint64_t(data.size()), 1);
        if (!source) {
            std::free(copy);
            return d->failFromArchive();
        }
    }
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index
        = d->zip->zip_file_add(d->archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A failed add leaves the source with the caller. For a deflated entry this call also
        // deletes the DeflatedEntry, through the callback.
        d->zip->zip_source_free(source);
        return d->failFromArchive();
    }
    ++d->entries;
    // Must agree with the choice made above: if the method differed from what the source reports,
    // libzip would convert the data while closing and the counted size would be wrong.
    const bool deflated = d->compression == DeflateCompression && !data.isEmpty();
    if (d->zip->zip_set_file_compression(
            d->archive, index, deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0)
        != 0) {
        return d->failFromArchive();
    }
    // "a.txt" with the stored data "text" adds 30 + 17 + 5 + 4 = 56 bytes. For a deflated entry,
    // stored is the compressed size.
    d->written += localHeaderSize + localTimestampSize + utf8.size() + stored;
    return d->setAttributes(index, perm, atime, mtime, ctime);
}

qint64 ZuvoZip::writtenSize() const
{
    return d->written;
}

bool ZuvoZip::close()
{
    if (!d->archive) {
        return d->fail(QStringLiteral("The archive is not open"));
    }
    // Noted before discard() resets the count.
    const bool empty = d->entries == 0;
    // The sources are read and the archive is assembled here. On failure libzip keeps the handle
    // valid, so the text is taken first and discard() then frees it.
    if (d->zip->zip_close(d->archive) != 0) {
        d->failFromArchive();
        d->discard();
        return false;
    }
    // zip_close() has freed the handle; leaving the pointer set would make discard() free it
    // again.
    d->archive = nullptr;

    QByteArray bytes;
    if (empty) {
        bytes = QByteArray(emptyArchive, sizeof(emptyArchive));
    } else {
        zip_stat_t st;
        d->zip->zip_stat_init(&st);
        if (d->zip->zip_source_stat(d->source, &st) != 0
            || d->zip->zip_source_open(d->source) != 0) {
            // The error belongs to the source, so it is copied before discard() releases that.
            d->error = QString::fromUtf8(
                d->zip->zip_error_strerror(d->zip->zip_source_error(d->source)));
            d->discard();
            return false;
        }
        bytes.resize(qsizetype(st.size));
        const zip_int64_t read = d->zip->zip_source_read(d->source, bytes.data(), st.size);
        d->zip->zip_source_close(d->source);
        // A short read would hand an incomplete archive to the device, so it ends in an error
        // before anything is written.
        if (read != zip_int64_t(st.size)) {
            d->error = QStringLiteral("Could not read the finished archive");
            d->discard();
            return false;
        }
    }
    // bytes is an independent copy, so libzip's own can go before the write. The archive therefore
    // counts as closed even when the device then fails, and close() cannot be repeated to try
    // again.
    d->discard();
    if (d->device->write(bytes) != bytes.size()) {
        return d->fail(d->device->errorString());
    }
    return true;
}

QString ZuvoZip::errorString() const
{
    return d->error;
}
