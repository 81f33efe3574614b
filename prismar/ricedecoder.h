// Decodes the Rice-Golomb delta coding ("RICE") of update sets: removal indices and 4-byte hash
// prefixes.
#pragma once

#include "prismar/prismar_private_export.h"
#include "prismar/updatedatabaseinfo.h"

#include <QList>

namespace Prismar
{
class PRISMAR_TESTS_EXPORT RiceDecoder
{
public:
    // The values in coded order, first value first; empty when the encoding is malformed.
    [[nodiscard]] static QList<quint32> decodeIndices(const RiceDeltaEncoding &riceDeltaEncoding);
    // The values sorted by their little-endian bytes, which are the prefixes; empty when the
    // encoding is malformed.
    [[nodiscard]] static QList<quint32> decodeHashPrefixes(
        const RiceDeltaEncoding &riceDeltaEncoding);
};
}
