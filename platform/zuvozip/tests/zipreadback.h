// Reads a finished zip archive back with libzip, so tests check what another zip reader sees.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <zip.h>

namespace ZuvoTest
{
struct ZipEntry
{
    QString name;
    QByteArray data;
    quint32 mode = 0; // Unix mode from the external attributes
    quint8 opsys = 0;
    quint16 method = 0;
    QDateTime mtime; // from the DOS date and time
    QByteArray extendedTimestamp; // 0x5455 extra field of the local header
    QByteArray extendedTimestampCentral;
};

// Null list and *ok false when libzip cannot read the archive.
inline QList<ZipEntry> readZip(const QByteArray &archive, bool *ok = nullptr)
{
    QList<ZipEntry> entries;
    if (ok) {
        *ok = false;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t *za = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!za) {
        if (source) {
            zip_source_free(source);
        }
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipEntry entry;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) {
            zip_close(za);
            return {};
        }
        entry.name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        entry.method = st.comp_method;
        entry.mtime = QDateTime::fromSecsSinceEpoch(st.mtime);
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &entry.opsys, &attributes);
        entry.mode = attributes >> 16;
        zip_uint16_t length = 0;
        if (const zip_uint8_t *field = zip_file_extra_field_get_by_id(
                za, zip_uint64_t(i), 0x5455, 0, &length, ZIP_FL_LOCAL)) {
            entry.extendedTimestamp = QByteArray(reinterpret_cast<const char *>(field), length);
        }
        if (const zip_uint8_t *field = zip_file_extra_field_get_by_id(
                za, zip_uint64_t(i), 0x5455, 0, &length, ZIP_FL_CENTRAL)) {
            entry.extendedTimestampCentral
                = QByteArray(reinterpret_cast<const char *>(field), length);
        }
        if (zip_file_t *file = zip_fopen_index(za, zip_uint64_t(i), 0)) {
            entry.data.resize(qsizetype(st.size));
            const zip_int64_t read = zip_fread(file, entry.data.data(), st.size);
            zip_fclose(file);
            if (read != zip_int64_t(st.size)) {
                zip_close(za);
                return {};
            }
        }
        entries.append(entry);
    }
    zip_close(za);
    if (ok) {
        *ok = true;
    }
    return entries;
}

// The times of an extended-timestamp field written with all three (flags 7): mtime, atime, ctime.
inline QList<qint64> extendedTimes(const QByteArray &field)
{
    QList<qint64> times;
    for (qsizetype pos = 1; pos + 4 <= field.size(); pos += 4) {
        quint32 value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | quint8(field.at(pos + i));
        }
        times.append(qint64(value));
    }
    return times;
}
}
