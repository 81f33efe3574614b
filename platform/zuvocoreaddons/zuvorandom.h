// Random strings for identifiers.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QString>

namespace ZuvoRandom
{
// length characters from [A-Za-z0-9]; empty for length < 1.
ZUVOCOREADDONS_EXPORT QString randomString(int length);
// Test hook: from now on the strings come from a generator with this seed, so they repeat from
// run to run. ZuvoTestHooks::resetAll() returns to the system generator.
ZUVOCOREADDONS_EXPORT void setSeedForTesting(quint32 seed);
}
