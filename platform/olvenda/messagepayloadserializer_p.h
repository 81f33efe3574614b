// Private to Olvenda: not installed, not part of its API (tests may include it).
// Keeps message payloads as their encoded bytes, so each fetch parses its own message object and
// nobody shares (or changes) the stored one.
#pragma once

#include "olvenda/payloadserializer.h"

namespace Olvenda
{
class MessagePayloadSerializer final : public PayloadSerializer
{
public:
    QByteArray name() const override;
    QStringList mimeTypes() const override;
    bool canSerialize(const Item &item) const override;
    QByteArray serialize(const Item &item) const override;
    bool deserialize(Item &item, const QByteArray &data) const override;
};
}
