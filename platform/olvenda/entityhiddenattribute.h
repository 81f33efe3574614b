// Its presence hides a folder from folder views (search folders of the service, for example).
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

namespace Olvenda
{
class OLVENDA_EXPORT EntityHiddenAttribute : public Attribute
{
public:
    EntityHiddenAttribute();
    ~EntityHiddenAttribute() override;

    // "HIDDEN"; carries no data.
    QByteArray type() const override;
    EntityHiddenAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;
};
}
