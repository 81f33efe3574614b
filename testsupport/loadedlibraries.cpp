/*
 * Answers questions about shared libraries from raw data: the ELF structures of a file on disk and
 * the text of this process's memory map. mappedLibrariesNeeding joins the two by running
 * neededLibraries over the paths mappedLibraries returns. Nothing is cached, so a call reflects
 * what is mapped at that moment.
 */
#include "loadedlibraries.h"

#include <QFile>
#include <QFileInfo>

#include <elf.h>

#include <cstring>

namespace
{
template <typename T> bool readAt(const QByteArray &data, quint64 offset, T *out)
{
    // Subtracting instead of adding keeps a huge offset read from the file from wrapping around.
    // With 100 bytes of data and a 64-byte T, offset 36 passes and 37 fails.
    if (offset > quint64(data.size()) || quint64(data.size()) - offset < sizeof(T)) {
        return false;
    }
    // The offset need not be aligned for T, so the bytes are copied rather than read through a
    // cast pointer.
    std::memcpy(out, data.constData() + offset, sizeof(T));
    return true;
}
}

QStringList ZuvoTest::neededLibraries(const QString &path, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error) {
            *error = text;
        }
        return QStringList();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(file.errorString());
    }
    const QByteArray data = file.readAll();
    Elf64_Ehdr header;
    if (!readAt(data, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64) {
        return fail(QStringLiteral("%1 is no 64-bit ELF file").arg(path));
    }
    // The dynamic section and the string table it links to.
    for (quint16 i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!readAt(data, header.e_shoff + quint64(i) * header.e_shentsize, &section)) {
            return fail(QStringLiteral("%1: section %2 lies outside the file").arg(path).arg(i));
        }
        if (section.sh_type != SHT_DYNAMIC) {
            continue;
        }
        Elf64_Shdr strings;
        // sh_link is an index into the same section header table: with e_shoff 1000 and 64-byte
        // entries, link 3 is read at 1192.
        if (!readAt(
                data, header.e_shoff + quint64(section.sh_link) * header.e_shentsize, &strings)) {
            return fail(QStringLiteral("%1: no string table for the dynamic section").arg(path));
        }
        QStringList needed;
        for (quint64 at = section.sh_offset;
             at + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            // DT_NULL ends the array even when the section has room for more entries.
            if (!readAt(data, at, &entry) || entry.d_tag == DT_NULL) {
                break;
            }
            if (entry.d_tag != DT_NEEDED) {
                continue;
            }
            // d_val is an offset into the string table: a table at 1024 and a value of 27 give
            // 1051.
            const quint64 name = strings.sh_offset + entry.d_un.d_val;
            if (name >= quint64(data.size())) {
                return fail(QStringLiteral("%1: a DT_NEEDED name lies outside the file").arg(path));
            }
            needed.append(QString::fromLatin1(data.constData() + name));
        }
        return needed;
    }
    return fail(QStringLiteral("%1 has no dynamic section").arg(path));
}

QStringList ZuvoTest::mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QStringList files;
    // address perms offset dev inode path: the path is what follows the fifth field.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // The fields before the path hold no slash, so the first one starts it; anonymous mappings
        // and names such as [heap] have none.
        const qsizetype slash = line.indexOf('/');
        if (slash < 0 || !line.contains(".so")) {
            continue;
        }
        const QString file = QString::fromLocal8Bit(line.mid(slash).trimmed());
        // A library is usually mapped in several segments with a line for each.
        if (!files.contains(file)) {
            files.append(file);
        }
    }
    return files;
}

QString ZuvoTest::mappedLibrary(const QString &soname)
{
    for (const QString &file : mappedLibraries()) {
        if (QFileInfo(file).fileName().startsWith(soname)) {
            return file;
        }
    }
    return {};
}

QStringList ZuvoTest::mappedLibrariesNeeding(const QString &soname)
{
    QStringList needing;
    for (const QString &file : mappedLibraries()) {
        // This match is exact, unlike the prefix match in mappedLibrary(). A file that cannot be
        // parsed gives an empty list and drops out.
        if (neededLibraries(file).contains(soname)) {
            needing.append(file);
        }
    }
    return needing;
}
