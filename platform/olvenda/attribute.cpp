/*
 * Holds the attribute base class's destructor and the warning logged when a typed lookup fails.
 */
#include "attribute.h"

#include "olvenda_debug.h"

Olvenda::Attribute::~Attribute() = default;

void Olvenda::Internal::warnUnknownAttribute(const QByteArray &type)
{
    qCWarning(OLVENDA_LOG) << "Found attribute of unknown type" << type
                           << ". Did you forget to call AttributeFactory::registerAttribute()?";
}
