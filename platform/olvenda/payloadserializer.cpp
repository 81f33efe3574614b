/*
 * Keeps one process-wide list of payload serializers and finds the right one by payload, MIME type
 * or name. Lookups walk the list from the front and return the first match, or null if there is
 * none. One mutex guards registration and lookup alike. It is held while the serializers' own
 * functions are called, so those must not call back into the registry, or they would deadlock.
 */
#include "payloadserializer.h"

#include "olvenda/contactpayloadserializer_p.h"
#include "olvenda/item.h"
#include "olvenda/messagepayloadserializer_p.h"

#include <QMutex>
#include <QMutexLocker>

#include <vector>

using namespace Olvenda;

namespace
{
struct Registry
{
    QMutex mutex;
    std::vector<std::unique_ptr<PayloadSerializer>> serializers;

    Registry()
    {
        // The built-in ones are in place before any registration, so one registered under the same
        // name replaces them.
        serializers.push_back(std::make_unique<MessagePayloadSerializer>());
        serializers.push_back(std::make_unique<ContactPayloadSerializer>());
        serializers.push_back(std::make_unique<ContactGroupPayloadSerializer>());
    }
};

Registry &registry()
{
    // Built on first use, and C++ makes that initialization thread-safe.
    static Registry r;
    return r;
}
}

PayloadSerializer::~PayloadSerializer() = default;

void PayloadSerializer::registerSerializer(std::unique_ptr<PayloadSerializer> serializer)
{
    if (!serializer) {
        return;
    }
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (auto &existing : r.serializers) {
        if (existing->name() == serializer->name()) {
            // Replaces in place, so the new serializer keeps the old one's position and with it
            // its precedence in lookups.
            existing = std::move(serializer);
            return;
        }
    }
    r.serializers.push_back(std::move(serializer));
}

const PayloadSerializer *PayloadSerializer::forItem(const Item &item)
{
    // Without a payload there is no type to match, so no serializer is asked.
    if (!item.hasPayload()) {
        return nullptr;
    }
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (const auto &serializer : r.serializers) {
        if (serializer->canSerialize(item)) {
            return serializer.get();
        }
    }
    return nullptr;
}

const PayloadSerializer *PayloadSerializer::forMimeType(const QString &mimeType)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (const auto &serializer : r.serializers) {
        // MIME types are compared without regard to case, while byName() needs the exact bytes.
        if (serializer->mimeTypes().contains(mimeType, Qt::CaseInsensitive)) {
            return serializer.get();
        }
    }
    return nullptr;
}

const PayloadSerializer *PayloadSerializer::byName(const QByteArray &name)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (const auto &serializer : r.serializers) {
        if (serializer->name() == name) {
            return serializer.get();
        }
    }
    return nullptr;
}
