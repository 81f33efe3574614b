// Rice-Golomb encoding of sorted 4-byte hash prefixes the way the Safe Browsing service sends
// them: the prefixes read as little-endian numbers, sorted, the first in the clear and the
// differences coded with parameter k.
#pragma once

#include "prismar/updatedatabaseinfo.h"

#include <QList>
#include <QtEndian>

#include <algorithm>

namespace RiceTestEncoder
{
inline QByteArray encodeDeltas(const QList<quint32> &deltas, int k)
{
    QByteArray out;
    out.reserve(deltas.size() * (k + 2) / 8 + 8);
    quint64 accumulator = 0;
    int bits = 0;
    auto put = [&](quint64 value, int count) {
        accumulator |= value << bits;
        bits += count;
        while (bits >= 8) {
            out.append(char(accumulator & 0xff));
            accumulator >>= 8;
            bits -= 8;
        }
    };
    for (const quint32 delta : deltas) {
        for (quint32 q = delta >> k; q > 0; --q) {
            put(1, 1);
        }
        put(0, 1);
        put(delta & ((quint64(1) << k) - 1), k);
    }
    if (bits > 0) {
        out.append(char(accumulator & 0xff));
    }
    return out;
}

inline Prismar::RiceDeltaEncoding encodeNumbers(QList<quint32> values, int k)
{
    std::sort(values.begin(), values.end());
    QList<quint32> deltas;
    deltas.reserve(values.size());
    for (qsizetype i = 1; i < values.size(); ++i) {
        deltas.append(values.at(i) - values.at(i - 1));
    }
    Prismar::RiceDeltaEncoding encoding;
    encoding.firstValue = QByteArray::number(values.value(0));
    encoding.encodingData = deltas.isEmpty() ? QByteArray(1, char(0)) : encodeDeltas(deltas, k);
    encoding.riceParameter = deltas.isEmpty() ? 0 : k;
    encoding.numberEntries = int(deltas.size());
    return encoding;
}

// The service's numbers are below 2^31 here, since the first value is read as a signed number.
inline Prismar::RiceDeltaEncoding encodePrefixes(const QList<QByteArray> &prefixes, int k)
{
    QList<quint32> values;
    values.reserve(prefixes.size());
    for (const QByteArray &prefix : prefixes) {
        values.append(qFromLittleEndian<quint32>(prefix.constData()));
    }
    return encodeNumbers(values, k);
}
}
