// Turns stored attribute bytes back into attribute objects. A type that nobody registered comes
// back as a raw attribute that keeps its bytes, so writing the item again loses nothing.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

#include <QByteArrayList>

#include <memory>

namespace Olvenda
{
class OLVENDA_EXPORT AttributeFactory
{
public:
    // Registers T under T().type(); a second registration of the same type name replaces the
    // first. Callers register each of their types once per process.
    template <typename T> static void registerAttribute()
    {
        registerAttribute(std::make_unique<T>());
    }
    static void registerAttribute(std::unique_ptr<Attribute> prototype);

    static bool isRegistered(const QByteArray &type);
    static QByteArrayList registeredTypes();

    // A new attribute of `type` read from `data`: of the registered class, or a raw attribute
    // holding the bytes when the type is unknown. The caller owns it.
    static Attribute *createAttribute(const QByteArray &type, const QByteArray &data = {});

private:
    AttributeFactory() = delete;
};
}
