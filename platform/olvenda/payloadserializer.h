// Turns an item's typed payload into bytes and back. The store keeps payloads as bytes where a
// serializer exists, so every fetch hands out its own object built from what was stored.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace Olvenda
{
class Item;

class OLVENDA_EXPORT PayloadSerializer
{
public:
    virtual ~PayloadSerializer();

    // A short fixed name that the store keeps with the bytes.
    virtual QByteArray name() const = 0;
    // The item MIME types whose bytes this serializer reads.
    virtual QStringList mimeTypes() const = 0;
    // Whether the item's payload is of the type this serializer writes.
    virtual bool canSerialize(const Item &item) const = 0;
    virtual QByteArray serialize(const Item &item) const = 0;
    // Sets the payload from the bytes; false for bytes it cannot read.
    virtual bool deserialize(Item &item, const QByteArray &data) const = 0;

    // Registered serializers live until the process ends; a later one with the same name
    // replaces the earlier.
    static void registerSerializer(std::unique_ptr<PayloadSerializer> serializer);
    static const PayloadSerializer *forItem(const Item &item);
    static const PayloadSerializer *forMimeType(const QString &mimeType);
    static const PayloadSerializer *byName(const QByteArray &name);
};
}
