// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/attributefactory_p.h"
#include "olvenda/item.h"

#include <memory>

namespace Olvenda
{
// The payload of one or more item copies. Replaced as a whole, never changed in place.
struct PayloadHolder
{
    std::any value;
    const void *identity = nullptr;
};

class ItemPrivate : public QSharedData
{
public:
    static ItemPrivate *get(Item &item) { return item.d.data(); }
    static const ItemPrivate *get(const Item &item) { return item.d.constData(); }

    const void *payloadIdentity() const
    {
        if (!payload) {
            return nullptr;
        }
        return payload->identity ? payload->identity : payload.get();
    }

    // The value now says what the store holds: nothing is left for a modify job to write.
    void markStored()
    {
        flagsChanged = false;
        tagsChanged = false;
        remoteIdChanged = false;
        attributes.forgetRemovals();
    }

    // Next to the reference count of QSharedData, where it fills what would be padding.
    int revision = -1;
    Item::Id id = -1;
    QString remoteId;
    QString mimeType;
    qint64 size = 0;
    Collection parent;
    Item::Flags flags;
    Tag::List tags;
    std::shared_ptr<const PayloadHolder> payload;
    AttributeStorage attributes;

    // What a modify job writes besides attributes: only what the caller changed, so that a bare
    // Item(id) with one new attribute does not wipe the stored flags.
    bool flagsChanged = false;
    bool tagsChanged = false;
    bool remoteIdChanged = false;
    // The payload is a message of its header only: writing it back would cut off the body.
    bool headerOnly = false;
};
}
