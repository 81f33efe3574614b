/*
 * Provides the top-level message as a Content without a parent, with typed access to the usual
 * mail headers. Assembling adds a MIME-Version header where one is needed and then leaves the
 * writing to Content. Cloning goes through the encoded bytes and a new parse. Loading the file
 * also registers the types that queued signals carry.
 */
#include "message.h"

#include "content_p.h"

namespace
{
// Queued signals carry messages and indexes between threads.
const int messageMetaType = qRegisterMetaType<std::shared_ptr<ZuvoMime::Message>>();
// The constant exists for its initializer, which runs the registration during static
// initialization.
const int indexMetaType = qRegisterMetaType<ZuvoMime::ContentIndex>();
}

namespace ZuvoMime
{
Message::Message()
    : Content(nullptr)
{ }

Message::~Message() = default;

QByteArray Message::mimeType()
{
    return QByteArrayLiteral("message/rfc822");
}

void Message::assemble()
{
    // A parsed message whose head did not change keeps its bytes, MIME-Version or not.
    ContentPrivate *dd = ContentPrivate::get(this);
    // Passing false asks for an existing header, so this check does not add a Content-Type itself.
    const Headers::ContentType *ct = contentType(false);
    if (ct && !ct->isEmpty() && !hasHeader("MIME-Version") && dd->headChanged()) {
        auto *version = new Headers::MIMEVersion;
        version->from7BitString(QByteArrayLiteral("1.0"));
        const char *firstContentHeader = nullptr;
        for (const Headers::Base *h : headers()) {
            // Finds the first content header as the place for MIME-Version. One that was modified
            // and is now empty is passed over.
            if (qstrnicmp(h->type(), "Content-", 8) == 0 && (!h->isModified() || !h->isEmpty())) {
                firstContentHeader = h->type();
                break;
            }
        }
        insertHeaderBefore(version, firstContentHeader);
    }
    // Has to come last, so that the inserted header is part of what is assembled.
    Content::assemble();
}

Content *Message::clone() const
{
    // Through the CRLF form, as Content::clone(), so that a CR before a line end is kept.
    auto *m = new Message;
    // setContent() just supplies the bytes; parse() must follow before the copy has its headers
    // and parts. The caller owns the returned object.
    m->setContent(encodedContent(NewlineType::CRLF));
    m->parse();
    return m;
}

// Defines the const and non-const overload of an accessor, both forwarding to
// header<Type>(create). A new line below needs both declared in the class.
#define ZUVOMIME_MESSAGE_ACCESSOR(name, Type)                                                      \
    Headers::Type *Message::name(bool create)                                                      \
    {                                                                                              \
        return header<Headers::Type>(create);                                                      \
    }                                                                                              \
    Headers::Type *Message::name(bool create) const                                                \
    {                                                                                              \
        return header<Headers::Type>(create);                                                      \
    }

ZUVOMIME_MESSAGE_ACCESSOR(from, From)
ZUVOMIME_MESSAGE_ACCESSOR(sender, Sender)
ZUVOMIME_MESSAGE_ACCESSOR(to, To)
ZUVOMIME_MESSAGE_ACCESSOR(cc, Cc)
ZUVOMIME_MESSAGE_ACCESSOR(bcc, Bcc)
ZUVOMIME_MESSAGE_ACCESSOR(replyTo, ReplyTo)
ZUVOMIME_MESSAGE_ACCESSOR(subject, Subject)
ZUVOMIME_MESSAGE_ACCESSOR(date, Date)
ZUVOMIME_MESSAGE_ACCESSOR(messageID, MessageID)
ZUVOMIME_MESSAGE_ACCESSOR(inReplyTo, InReplyTo)
ZUVOMIME_MESSAGE_ACCESSOR(references, References)
ZUVOMIME_MESSAGE_ACCESSOR(organization, Organization)
ZUVOMIME_MESSAGE_ACCESSOR(userAgent, UserAgent)
ZUVOMIME_MESSAGE_ACCESSOR(mimeVersion, MIMEVersion)

#undef ZUVOMIME_MESSAGE_ACCESSOR
}
