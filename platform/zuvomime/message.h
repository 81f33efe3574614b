// A whole Internet message: the top node of a MIME tree, with the message header fields.
#pragma once

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/zuvomime_export.h"

#include <QMetaType>

#include <memory>

namespace ZuvoMime
{
class ZUVOMIME_EXPORT Message : public Content
{
public:
    using Ptr = std::shared_ptr<Message>;
    using List = QList<Ptr>;

    Message();
    ~Message() override;

    // "message/rfc822".
    static QByteArray mimeType();

    // Regenerates what changed; also adds "MIME-Version: 1.0" (before the first Content-* header)
    // when the message has a Content-Type and no MIME-Version. A message of headers only gets
    // none.
    void assemble() override;
    Content *clone() const override;

    Headers::From *from(bool create = true);
    Headers::From *from(bool create = true) const;
    Headers::Sender *sender(bool create = true);
    Headers::Sender *sender(bool create = true) const;
    Headers::To *to(bool create = true);
    Headers::To *to(bool create = true) const;
    Headers::Cc *cc(bool create = true);
    Headers::Cc *cc(bool create = true) const;
    Headers::Bcc *bcc(bool create = true);
    Headers::Bcc *bcc(bool create = true) const;
    Headers::ReplyTo *replyTo(bool create = true);
    Headers::ReplyTo *replyTo(bool create = true) const;
    Headers::Subject *subject(bool create = true);
    Headers::Subject *subject(bool create = true) const;
    Headers::Date *date(bool create = true);
    Headers::Date *date(bool create = true) const;
    Headers::MessageID *messageID(bool create = true);
    Headers::MessageID *messageID(bool create = true) const;
    Headers::InReplyTo *inReplyTo(bool create = true);
    Headers::InReplyTo *inReplyTo(bool create = true) const;
    Headers::References *references(bool create = true);
    Headers::References *references(bool create = true) const;
    Headers::Organization *organization(bool create = true);
    Headers::Organization *organization(bool create = true) const;
    Headers::UserAgent *userAgent(bool create = true);
    Headers::UserAgent *userAgent(bool create = true) const;
    Headers::MIMEVersion *mimeVersion(bool create = true);
    Headers::MIMEVersion *mimeVersion(bool create = true) const;
};
}

Q_DECLARE_METATYPE(std::shared_ptr<ZuvoMime::Message>)
