// The user's verdict on a stored message: an attribute with the flag false means the user
// confirmed that the message is not a scam, so its warning is not shown again.
#pragma once

#include "vistrel/vistrel_export.h"

#include "olvenda/attribute.h"

namespace Vistrel
{
class VISTREL_EXPORT ScamAttribute : public Olvenda::Attribute
{
public:
    ScamAttribute();
    ~ScamAttribute() override;

    [[nodiscard]] QByteArray type() const override;
    [[nodiscard]] ScamAttribute *clone() const override;
    [[nodiscard]] QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

    [[nodiscard]] bool isAScam() const;
    void setIsAScam(bool isAScam);

private:
    bool mIsAScam = false;
};
}
