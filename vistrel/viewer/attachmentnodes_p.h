// Private to Vistrel: not installed, not part of its API (tests may include it).
// What the page's attachment links and the viewer's attachment actions both need to know of the
// node they act on.
#pragma once

#include "olvenda/item.h"
#include "olvenda/messageflags.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <memory>

namespace Vistrel::AttachmentNodes
{
inline QByteArray mimeTypeOf(const ZuvoMime::Content *node)
{
    const auto *ct = node ? node->contentType(false) : nullptr;
    return ct ? ct->mimeType().toLower() : QByteArray();
}

// The placeholder a deleted attachment leaves behind.
inline bool isDeleted(const ZuvoMime::Content *node)
{
    return mimeTypeOf(node) == "text/x-moz-deleted";
}

// The message a node of type message/rfc822 carries, or null.
inline std::shared_ptr<ZuvoMime::Message> encapsulatedMessage(ZuvoMime::Content *node)
{
    ZuvoMime::Content *parent = node ? node->parent() : nullptr;
    if (parent && parent->bodyIsMessage()) {
        return parent->bodyAsMessage();
    }
    return {};
}

// A stand-alone copy of an encapsulated message, which outlives the message around it.
inline std::shared_ptr<ZuvoMime::Message> standaloneCopy(
    const std::shared_ptr<ZuvoMime::Message> &inner)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(inner->encodedContent());
    message->parse();
    return message;
}

// A copy of an encapsulated message as the item that saving and dragging write.
inline Olvenda::Item itemForMessage(const std::shared_ptr<ZuvoMime::Message> &inner)
{
    const auto message = standaloneCopy(inner);
    Olvenda::Item item;
    item.setMimeType(QString::fromLatin1(ZuvoMime::Message::mimeType()));
    item.setPayload(message);
    Olvenda::MessageFlags::copyMessageFlags(*message, item);
    return item;
}
}
