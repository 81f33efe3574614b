/*
 * Holds a display format and a remote-content flag and turns them into bytes and back for storage
 * with an item. serialized() and deserialize() must agree on field order, widths and stream
 * version; clone() copies both values through the setters.
 */
#include "messagedisplayformatattribute.h"

#include <QDataStream>
#include <QIODevice>

using namespace Vistrel;

namespace Vistrel
{
class MessageDisplayFormatAttributePrivate
{
public:
    int mMessageFormat = 0;
    bool mRemoteContent = false;
};
}

MessageDisplayFormatAttribute::MessageDisplayFormatAttribute()
    : d(new MessageDisplayFormatAttributePrivate)
{ }

MessageDisplayFormatAttribute::~MessageDisplayFormatAttribute() = default;

QByteArray MessageDisplayFormatAttribute::type() const
{
    // The job that resets the format removes the attribute by this name; renaming it would leave
    // overrides already stored under the old name unfound.
    static const QByteArray sType("MessageDisplayFormatAttribute");
    return sType;
}

MessageDisplayFormatAttribute *MessageDisplayFormatAttribute::clone() const
{
    // The copy gets its own private object, and the caller owns it.
    auto *attribute = new MessageDisplayFormatAttribute;
    attribute->setMessageFormat(d->mMessageFormat);
    attribute->setRemoteContent(d->mRemoteContent);
    return attribute;
}

QByteArray MessageDisplayFormatAttribute::serialized() const
{
    QByteArray result;
    QDataStream s(&result, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_13);
    // Fixed widths keep the size independent of the platform's int: format 2 with remote content
    // gives 00 00 00 02 01.
    s << qint32(d->mMessageFormat) << quint8(d->mRemoteContent ? 1 : 0);
    return result;
}

void MessageDisplayFormatAttribute::deserialize(const QByteArray &data)
{
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_5_13);
    qint32 format = 0;
    quint8 remote = 0;
    // A short stream reads its missing bytes as zero.
    s >> format >> remote;
    d->mMessageFormat = format;
    // Any nonzero byte counts as true.
    d->mRemoteContent = remote != 0;
}

int MessageDisplayFormatAttribute::messageFormat() const
{
    return d->mMessageFormat;
}

void MessageDisplayFormatAttribute::setMessageFormat(int format)
{
    d->mMessageFormat = format;
}

bool MessageDisplayFormatAttribute::remoteContent() const
{
    return d->mRemoteContent;
}

void MessageDisplayFormatAttribute::setRemoteContent(bool remote)
{
    d->mRemoteContent = remote;
}

bool MessageDisplayFormatAttribute::operator==(const MessageDisplayFormatAttribute &other) const
{
    return d->mMessageFormat == other.d->mMessageFormat
        && d->mRemoteContent == other.d->mRemoteContent;
}
