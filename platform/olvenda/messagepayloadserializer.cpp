#include "messagepayloadserializer_p.h"

#include "olvenda/item.h"

#include "zuvomime/message.h"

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
    // encodedContent() reflects headers changed since the last assemble, without changing the
    // caller's message. A line that ends in a CR ("\r\r\n" as received, which a signature may
    // cover) is kept by the CRLF form only: its LF form would read back as a CRLF line end.
    const MessagePtr message = item.payload<MessagePtr>();
    const QByteArray lf = message->encodedContent();
    return lf.contains("\r\n") ? message->encodedContent(ZuvoMime::NewlineType::CRLF) : lf;
}

bool MessagePayloadSerializer::deserialize(Item &item, const QByteArray &data) const
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    item.setPayload<MessagePtr>(message);
    return true;
}
