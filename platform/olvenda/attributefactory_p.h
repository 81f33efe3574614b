// Private to Olvenda: not installed, not part of its API (tests may include it).
// Attribute containers shared by items, collections and tags, and the stand-in for attribute
// types the factory does not know.
#pragma once

#include "olvenda/attribute.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <map>
#include <memory>

namespace Olvenda
{
class RawAttribute final : public Attribute
{
public:
    RawAttribute(const QByteArray &type, const QByteArray &data)
        : mType(type)
        , mData(data)
    { }
    QByteArray type() const override { return mType; }
    Attribute *clone() const override { return new RawAttribute(mType, mData); }
    QByteArray serialized() const override { return mData; }
    void deserialize(const QByteArray &data) override { mData = data; }

private:
    QByteArray mType;
    QByteArray mData;
};

// Owns the attributes of one value. Copies are deep, so two copies of an item never share an
// attribute object. Removed types are remembered until the store has seen them, so that a modify
// job deletes them instead of leaving the stored copy in place.
class AttributeStorage
{
public:
    AttributeStorage() = default;
    AttributeStorage(const AttributeStorage &other);
    AttributeStorage &operator=(const AttributeStorage &other);

    bool contains(const QByteArray &type) const;
    Attribute *get(const QByteArray &type) const;
    void add(Attribute *attribute);
    void remove(const QByteArray &type);
    void clear();
    QList<const Attribute *> all() const;
    bool isEmpty() const { return !mData || mData->attributes.empty(); }

    QSet<QByteArray> removedTypes() const { return mData ? mData->removed : QSet<QByteArray>(); }
    void forgetRemovals();

    QMap<QByteArray, QByteArray> serializedAll() const;
    // Builds the objects through the attribute factory; only the listed types unless `all`.
    void loadSerialized(
        const QMap<QByteArray, QByteArray> &stored, bool all, const QSet<QByteArray> &types);

private:
    using Map = std::map<QByteArray, std::unique_ptr<Attribute>>;
    struct Data
    {
        Map attributes;
        QSet<QByteArray> removed;
    };
    Data &data();

    // Made with the first attribute or removal: most values have neither, and an empty map is
    // still as big as six pointers in each of them.
    std::unique_ptr<Data> mData;
};
}
