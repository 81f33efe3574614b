// The data of one line of a multiplying-line editor. Lines and the editor share it, so it
// travels as a shared pointer; what it holds is the subclass's business.
#pragma once

#include "vexa/vexa_export.h"

#include <QSharedPointer>

namespace Vexa
{
class VEXA_EXPORT MultiplyingLineData
{
public:
    using Ptr = QSharedPointer<MultiplyingLineData>;

    virtual ~MultiplyingLineData();
    virtual void clear() = 0;
    [[nodiscard]] virtual bool isEmpty() const = 0;
};
}
