#include "ricedecoder.h"

#include "prismar_debug.h"
#include "ricebitreader_p.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

using namespace Prismar;

namespace
{
std::optional<quint32> firstValueOf(const RiceDeltaEncoding &encoding)
{
    bool ok = false;
    const int value = encoding.firstValue.toInt(&ok);
    if (!ok) {
        qCWarning(PRISMAR_LOG) << "First value is not a int value " << encoding.firstValue;
        return std::nullopt;
    }
    return static_cast<quint32>(value);
}

QList<quint32> runningSums(quint32 first, const RiceDeltaEncoding &encoding)
{
    QList<quint32> result;
    result.reserve(std::max(encoding.numberEntries, 0) + 1);
    result.append(first);
    if (encoding.numberEntries <= 0) {
        return result;
    }
    RiceBitReader reader(encoding.encodingData, encoding.riceParameter, encoding.numberEntries);
    quint32 sum = first;
    while (reader.hasOtherEntries()) {
        quint32 delta = 0;
        if (!reader.nextValue(delta)) {
            return {};
        }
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
    const std::optional<quint32> first = firstValueOf(riceDeltaEncoding);
    if (!first) {
        return {};
    }
    return runningSums(*first, riceDeltaEncoding);
}

QList<quint32> RiceDecoder::decodeHashPrefixes(const RiceDeltaEncoding &riceDeltaEncoding)
{
    const std::optional<quint32> first = firstValueOf(riceDeltaEncoding);
    if (!first) {
        return {};
    }
    QList<quint32> result = runningSums(*first, riceDeltaEncoding);
    for (quint32 &value : result) {
        value = qbswap(value);
    }
    std::sort(result.begin(), result.end());
    for (quint32 &value : result) {
        value = qbswap(value);
    }
    return result;
}
