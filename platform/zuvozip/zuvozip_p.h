// Private to ZuvoZip: not installed, not part of its API (tests may include it).
#pragma once

#include "zuvozip/zuvozip_export.h"

namespace ZuvoZipLibrary
{
// From now on the archives opened use fileName instead of libzip (null: libzip again), so that a
// test sees open() fail as it does where libzip is missing or is another library.
ZUVOZIP_EXPORT void setLibraryForTesting(const char *fileName);
}
