/*
 * Keeps one prototype object per attribute type name and makes new attributes by cloning it and
 * feeding the clone the stored bytes. AttributeStorage builds on this: it owns the attributes of
 * one value by type name and remembers which types were removed. The registry is shared by the
 * whole process behind a mutex, while a storage has no lock of its own. A storage's data block may
 * be absent, which reads as empty; it is made when first needed.
 */
#include "attributefactory.h"
#include "attributefactory_p.h"

#include "olvenda/entityhiddenattribute.h"
#include "olvenda/errorattribute.h"
#include "olvenda/mdnstateattribute.h"
#include "olvenda/messagefolderattribute.h"
#include "olvenda/outboxattributes.h"
#include "olvenda/persistentsearchattribute.h"
#include "olvenda/tagattribute.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

using namespace Olvenda;

namespace
{
struct Registry
{
    QMutex mutex;
    std::map<QByteArray, std::unique_ptr<Attribute>> prototypes;

    // Runs inside the initialisation of the static in registry(), so the built-in types are
    // present before a caller can register its own, and no lock is needed here.
    Registry()
    {
        add(std::make_unique<ErrorAttribute>());
        add(std::make_unique<MDNStateAttribute>());
        add(std::make_unique<MessageFolderAttribute>());
        add(std::make_unique<TagAttribute>());
        add(std::make_unique<EntityHiddenAttribute>());
        add(std::make_unique<PersistentSearchAttribute>());
        add(std::make_unique<TransportAttribute>());
        add(std::make_unique<DispatchModeAttribute>());
        add(std::make_unique<SentBehaviourAttribute>());
        add(std::make_unique<AddressAttribute>());
        add(std::make_unique<SentActionAttribute>());
    }
    // Takes no lock itself: once the registry exists, the caller must hold the mutex.
    void add(std::unique_ptr<Attribute> prototype)
    {
        // Read before the move below, which leaves the pointer null.
        const QByteArray type = prototype->type();
        prototypes[type] = std::move(prototype);
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}
}

void AttributeFactory::registerAttribute(std::unique_ptr<Attribute> prototype)
{
    if (!prototype) {
        return;
    }
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.add(std::move(prototype));
}

bool AttributeFactory::isRegistered(const QByteArray &type)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    return r.prototypes.count(type) > 0;
}

QByteArrayList AttributeFactory::registeredTypes()
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    QByteArrayList types;
    for (const auto &entry : r.prototypes) {
        types.append(entry.first);
    }
    return types;
}

Attribute *AttributeFactory::createAttribute(const QByteArray &type, const QByteArray &data)
{
    Attribute *attribute = nullptr;
    {
        Registry &r = registry();
        // Cloning stays under the lock because registering the same type on another thread would
        // destroy the prototype. The mutex is not recursive, so clone() must not call back into
        // the factory.
        QMutexLocker locker(&r.mutex);
        const auto it = r.prototypes.find(type);
        if (it != r.prototypes.end()) {
            attribute = it->second->clone();
        }
    }
    if (!attribute) {
        return new RawAttribute(type, data);
    }
    // Runs after the lock is released, so deserialize() may use the factory itself.
    attribute->deserialize(data);
    return attribute;
}

// Pending removals are copied as well, so a modify job given the copy still sees them.
AttributeStorage::AttributeStorage(const AttributeStorage &other)
{
    if (other.mData) {
        Data &mine = data();
        for (const auto &entry : other.mData->attributes) {
            mine.attributes[entry.first].reset(entry.second->clone());
        }
        mine.removed = other.mData->removed;
    }
}

AttributeStorage &AttributeStorage::operator=(const AttributeStorage &other)
{
    if (this != &other) {
        // Clones everything first and then swaps; the old attributes go with the temporary, so
        // pointers obtained from get() before the assignment become invalid.
        AttributeStorage copy(other);
        mData.swap(copy.mData);
    }
    return *this;
}

AttributeStorage::Data &AttributeStorage::data()
{
    if (!mData) {
        mData = std::make_unique<Data>();
    }
    return *mData;
}

bool AttributeStorage::contains(const QByteArray &type) const
{
    return mData && mData->attributes.count(type) > 0;
}

Attribute *AttributeStorage::get(const QByteArray &type) const
{
    if (!mData) {
        return nullptr;
    }
    const auto it = mData->attributes.find(type);
    return it == mData->attributes.end() ? nullptr : it->second.get();
}

void AttributeStorage::add(Attribute *attribute)
{
    if (!attribute) {
        return;
    }
    const QByteArray type = attribute->type();
    Data &d = data();
    auto &slot = d.attributes[type];
    // Adding the object already held must not reset the slot, which would delete it and keep a
    // dangling pointer.
    if (slot.get() != attribute) {
        slot.reset(attribute);
    }
    // A type that is present again is no longer a pending removal; otherwise removedTypes() would
    // list it beside its new attribute.
    d.removed.remove(type);
}

// The removal is recorded even when the type is not held here, since loadSerialized() may have
// left out a type that the store has.
void AttributeStorage::remove(const QByteArray &type)
{
    Data &d = data();
    d.attributes.erase(type);
    d.removed.insert(type);
}

// Marks only the types held at this moment as removed; earlier removals stay recorded.
void AttributeStorage::clear()
{
    if (!mData) {
        return;
    }
    for (const auto &entry : mData->attributes) {
        mData->removed.insert(entry.first);
    }
    mData->attributes.clear();
}

void AttributeStorage::forgetRemovals()
{
    if (!mData) {
        return;
    }
    mData->removed.clear();
    if (mData->attributes.empty()) {
        mData.reset();
    }
}

// The storage keeps ownership: a pointer is valid only until its attribute is replaced or removed,
// or the storage goes away. The order is that of the type names.
QList<const Attribute *> AttributeStorage::all() const
{
    QList<const Attribute *> list;
    if (!mData) {
        return list;
    }
    list.reserve(qsizetype(mData->attributes.size()));
    for (const auto &entry : mData->attributes) {
        list.append(entry.second.get());
    }
    return list;
}

QMap<QByteArray, QByteArray> AttributeStorage::serializedAll() const
{
    QMap<QByteArray, QByteArray> map;
    if (!mData) {
        return map;
    }
    for (const auto &entry : mData->attributes) {
        map.insert(entry.first, entry.second->serialized());
    }
    return map;
}

void AttributeStorage::loadSerialized(
    const QMap<QByteArray, QByteArray> &stored, bool all, const QSet<QByteArray> &types)
{
    // Earlier attributes and pending removals are both dropped.
    mData.reset();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (all || types.contains(it.key())) {
            // Filled directly, so the key is the stored name whatever the object's type() returns.
            // A load that picks nothing never calls data() and leaves the block absent.
            data().attributes[it.key()].reset(
                AttributeFactory::createAttribute(it.key(), it.value()));
        }
    }
}
