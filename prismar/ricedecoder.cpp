/*
 * Turns a Rice-coded set of deltas back into numbers: the first value comes as text, and each
 * decoded delta is added to the sum before it. Both entry points share these steps; hash prefixes
 * are sorted afterwards. Input that fails a check gives an empty list, never a partial one.
 */
#include "ricedecoder.h"

#include "prismar_debug.h"
#include "ricebitreader_p.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <optional>

using namespace Prismar;

namespace
{
// Indices are non-negative 32-bit ints; a hash prefix fills all 32 bits.
std::optional<quint32> firstValueOf(const RiceDeltaEncoding &encoding, quint32 maximum)
{
    bool ok = false;
    const uint value = encoding.firstValue.toUInt(&ok);
    if (!ok || value > maximum) {
        qCWarning(PRISMAR_LOG) << "First value is not a int value " << encoding.firstValue;
        return std::nullopt;
    }
    return static_cast<quint32>(value);
}

QList<quint32> runningSums(quint32 first, const RiceDeltaEncoding &encoding)
{
    if (encoding.numberEntries < 0 || encoding.riceParameter < 0 || encoding.riceParameter > 31) {
        qCWarning(PRISMAR_LOG) << "Rice parameters out of range" << encoding.riceParameter
                               << encoding.numberEntries;
        return {};
    }
    // Every entry takes at least its stop bit and the remainder bits: a count the data cannot
    // hold is refused before anything is reserved for it.
    const qint64 bits = qint64(encoding.encodingData.size()) * 8;
    // With parameter 2 an entry takes at least 3 bits, so 4 bytes (32 bits) can hold at most 10: a
    // count of 11 is refused.
    if (encoding.numberEntries > bits / (encoding.riceParameter + 1)) {
        qCWarning(PRISMAR_LOG) << "Rice coded data too short for" << encoding.numberEntries
                               << "entries";
        return {};
    }
    QList<quint32> result;
    // The first value is not counted in numberEntries, hence one place more.
    result.reserve(qsizetype(encoding.numberEntries) + 1);
    result.append(first);
    if (encoding.numberEntries == 0) {
        return result;
    }
    RiceBitReader reader(encoding.encodingData, encoding.riceParameter, encoding.numberEntries);
    quint32 sum = first;
    while (reader.hasOtherEntries()) {
        quint32 delta = 0;
        if (!reader.nextValue(delta)) {
            return {};
        }
        // Example: first value 5, parameter 2, one entry, data byte 0x09. From the low end, bits
        // 1, 0 give quotient 1 and the next two give remainder 2; the delta is (1 << 2) + 2 = 6,
        // and the list becomes 5, 11.
        sum += delta;
        result.append(sum);
    }
    return result;
}
}

QList<quint32> RiceDecoder::decodeIndices(const RiceDeltaEncoding &riceDeltaEncoding)
{
    if (riceDeltaEncoding.firstValue.isEmpty()) {
        return {};
    }
    const std::optional<quint32> first = firstValueOf(riceDeltaEncoding, quint32(INT_MAX));
    if (!first) {
        return {};
    }
    return runningSums(*first, riceDeltaEncoding);
}

QList<quint32> RiceDecoder::decodeHashPrefixes(const RiceDeltaEncoding &riceDeltaEncoding)
{
    const std::optional<quint32> first = firstValueOf(riceDeltaEncoding, UINT_MAX);
    if (!first) {
        return {};
    }
    QList<quint32> result = runningSums(*first, riceDeltaEncoding);
    // Swapping before and after the sort orders the values by their lowest byte first, which on a
    // little-endian machine is their byte order in memory: 0x00000201 comes before 0x00000102,
    // because 0x01020000 is less than 0x02010000.
    for (quint32 &value : result) {
        value = qbswap(value);
    }
    std::sort(result.begin(), result.end());
    for (quint32 &value : result) {
        value = qbswap(value);
    }
    return result;
}
