// Private to Medulo: not installed, not part of its API (tests may include it).
// Where the fields of a raw header block start and end, without copying them: the verifier looks
// at every field's name and raw bytes, but needs the unfolded value of its signatures only.
#pragma once

#include "dkimheaderparser.h"

#include <QByteArrayView>

#include <functional>

namespace Medulo
{
namespace DKIMHeaderScan
{
// Offsets into the block: the name is [nameStart, colon), the raw value every byte after the
// colon up to rawEnd, the value (still folded when folded is set) [valueStart, valueEnd).
struct Field
{
    qsizetype nameStart;
    qsizetype colon;
    qsizetype rawEnd;
    qsizetype valueStart;
    qsizetype valueEnd;
    bool folded;

    [[nodiscard]] QByteArrayView rawName(QByteArrayView head) const
    {
        return head.sliced(nameStart, colon - nameStart);
    }
    [[nodiscard]] QByteArrayView rawValue(QByteArrayView head) const
    {
        return head.sliced(colon + 1, rawEnd - colon - 1);
    }
};

// The fields of head, top first, as DKIMHeaderParser::parse splits them.
void forEachField(QByteArrayView head, const std::function<void(const Field &)> &visit);

// The header DKIMHeaderParser::parse makes of one field.
[[nodiscard]] DKIMHeaderParser::Header header(QByteArrayView head, const Field &field);
}
}
