#include "messagepayloadserializer_p.h"

#include "olvenda/item.h"

#include "zuvomime/message.h"
#include "zuvomime/util.h"

using namespace Olvenda;

using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

QByteArray MessagePayloadSerializer::name() const
{
    return QByteArrayLiteral("message");
}

QStringList MessagePayloadSerializer::mimeTypes() const
{
    return { QString::fromLatin1(ZuvoMime::Message::mimeType()) };
}

bool MessagePayloadSerializer::canSerialize(const Item &item) const
{
    // A null message stays an object: there are no bytes that would read back as "null".
    return item.hasPayload<MessagePtr>() && item.payload<MessagePtr>() != nullptr;
}

QByteArray MessagePayloadSerializer::serialize(const Item &item) const
{
    // The encoded form reflects headers changed since the last assemble, without changing the
    // caller's message; a line that ends in a CR ("\r\r\n" as received, which a signature may
    // cover) reads back with it.
    return ZuvoMime::losslessContent(*item.payload<MessagePtr>());
}

bool MessagePayloadSerializer::deserialize(Item &item, const QByteArray &data) const
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    // A folder's items are read by the thousand and most of their heads never field by field:
    // the fields become objects again when first asked for.
    message->releaseHeaderObjects();
    item.setPayload<MessagePtr>(message);
    return true;
}
