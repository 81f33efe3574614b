/*
 * The attribute's presence is all it says: clone() returns a fresh instance, as there is no state
 * to copy, and deserialize() ignores its input.
 */
#include "entityhiddenattribute.h"

using namespace Olvenda;

EntityHiddenAttribute::EntityHiddenAttribute() = default;
EntityHiddenAttribute::~EntityHiddenAttribute() = default;

QByteArray EntityHiddenAttribute::type() const
{
    return QByteArrayLiteral("HIDDEN");
}

EntityHiddenAttribute *EntityHiddenAttribute::clone() const
{
    return new EntityHiddenAttribute;
}

QByteArray EntityHiddenAttribute::serialized() const
{
    return QByteArray();
}

void EntityHiddenAttribute::deserialize(const QByteArray &) { }
