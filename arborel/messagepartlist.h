// A sequence of parts; the root of every parse is one.
#pragma once

#include "arborel/messagepart.h"

namespace Arborel
{
class ARBOREL_EXPORT MessagePartList : public MessagePart
{
    Q_OBJECT
public:
    explicit MessagePartList(ObjectTreeParser *otp);
    ~MessagePartList() override;

    QString text() const override;
    QString plaintextContent() const override;
    QString htmlContent() const override;
};
}
