// Private to Olvenda: not installed, not part of its API (tests may include it).
// Keeps contacts as vCard 4.0 and contact groups as a small JSON document, so address-book items
// are on disk like messages and every fetch builds its own object from the stored bytes.
#pragma once

#include "olvenda/payloadserializer.h"

namespace Olvenda
{
class ContactPayloadSerializer final : public PayloadSerializer
{
public:
    QByteArray name() const override;
    QStringList mimeTypes() const override;
    bool canSerialize(const Item &item) const override;
    QByteArray serialize(const Item &item) const override;
    bool deserialize(Item &item, const QByteArray &data) const override;
};

class ContactGroupPayloadSerializer final : public PayloadSerializer
{
public:
    QByteArray name() const override;
    QStringList mimeTypes() const override;
    bool canSerialize(const Item &item) const override;
    QByteArray serialize(const Item &item) const override;
    bool deserialize(Item &item, const QByteArray &data) const override;
};
}
