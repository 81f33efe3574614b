/*
 * Keeps one outbound bit in a private object and stores it as one of two words. A new attribute
 * starts as inbound, and a copy or clone gets its own private object.
 */
#include "messagefolderattribute.h"

using namespace Olvenda;

class Olvenda::MessageFolderAttributePrivate
{
public:
    bool outbound = false;
};

MessageFolderAttribute::MessageFolderAttribute()
    : d(std::make_unique<MessageFolderAttributePrivate>())
{ }

MessageFolderAttribute::MessageFolderAttribute(const MessageFolderAttribute &other)
    : Attribute(other)
    , d(std::make_unique<MessageFolderAttributePrivate>(*other.d))
{ }

MessageFolderAttribute::~MessageFolderAttribute() = default;

bool MessageFolderAttribute::isOutboundFolder() const
{
    return d->outbound;
}

void MessageFolderAttribute::setOutboundFolder(bool outbound)
{
    d->outbound = outbound;
}

QByteArray MessageFolderAttribute::type() const
{
    return QByteArrayLiteral("MESSAGEFOLDER");
}

MessageFolderAttribute *MessageFolderAttribute::clone() const
{
    return new MessageFolderAttribute(*this);
}

QByteArray MessageFolderAttribute::serialized() const
{
    return d->outbound ? QByteArrayLiteral("outbound") : QByteArrayLiteral("inbound");
}

void MessageFolderAttribute::deserialize(const QByteArray &data)
{
    // The comparison is exact after trimming: " outbound " gives true, while "Outbound", an empty
    // value or any other text gives false, the same as "inbound".
    d->outbound = data.trimmed() == "outbound";
}
