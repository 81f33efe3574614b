// Which shared libraries a library file asks for and which ones this process has mapped: for the
// tests of layers that open a C library on first use instead of linking it.
#pragma once

#include "testsupport/zuvotestsupport_export.h"

#include <QString>
#include <QStringList>

namespace ZuvoTest
{
// The DT_NEEDED entries of a 64-bit ELF file, as readelf -d lists them ("libc.so.6"); empty, with
// *error set, when the file cannot be read as one.
ZUVOTESTSUPPORT_EXPORT QStringList neededLibraries(const QString &path, QString *error = nullptr);

// The files of the shared objects mapped into this process (/proc/self/maps), each once.
ZUVOTESTSUPPORT_EXPORT QStringList mappedLibraries();

// The mapped file whose name begins with soname ("libcrypto.so.3"), or an empty string.
ZUVOTESTSUPPORT_EXPORT QString mappedLibrary(const QString &soname);

// The mapped files that name soname among their DT_NEEDED entries: why it is mapped.
ZUVOTESTSUPPORT_EXPORT QStringList mappedLibrariesNeeding(const QString &soname);
}
