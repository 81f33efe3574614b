// A typed piece of data that the system attaches to a stored item, folder or tag. The store keeps
// attributes as bytes under their type name; the attribute factory turns them back into objects.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QByteArray>

#include <type_traits>

namespace Olvenda
{
class OLVENDA_EXPORT Attribute
{
public:
    virtual ~Attribute();

    // The name under which the store keeps the attribute; one class per name.
    virtual QByteArray type() const = 0;
    // A new attribute with the same content; the caller owns it.
    virtual Attribute *clone() const = 0;
    virtual QByteArray serialized() const = 0;
    virtual void deserialize(const QByteArray &data) = 0;

protected:
    Attribute() = default;
    Attribute(const Attribute &) = default;
    Attribute &operator=(const Attribute &) = default;
};
}

namespace Olvenda::Internal
{
// Logs that an attribute of `type` was found but is not of the class asked for, which happens when
// items were read before the class was registered with the attribute factory.
OLVENDA_EXPORT void warnUnknownAttribute(const QByteArray &type);

template <typename T, typename A> auto attributeCast(A *attribute, const QByteArray &type)
{
    using Result = std::conditional_t<std::is_const_v<A>, const T *, T *>;
    if (!attribute) {
        return Result(nullptr);
    }
    if (auto typed = dynamic_cast<Result>(attribute)) {
        return typed;
    }
    warnUnknownAttribute(type);
    return Result(nullptr);
}

// The attribute of class T on an item, folder or tag; with `create`, one is added when missing.
template <typename T, typename Owner> T *typedAttribute(Owner &owner, bool create)
{
    const QByteArray type = T().type();
    Attribute *existing = owner.attribute(type);
    if (auto typed = dynamic_cast<T *>(existing)) {
        return typed;
    }
    if (!create) {
        return attributeCast<T>(existing, type);
    }
    // A raw copy of a type registered too late is converted, keeping its stored bytes.
    auto *created = new T;
    if (existing) {
        created->deserialize(existing->serialized());
    }
    owner.addAttribute(created);
    return created;
}
}
