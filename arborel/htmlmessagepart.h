// An HTML body.
#pragma once

#include "arborel/messagepart.h"

namespace Arborel
{
class HtmlMessagePartPrivate;

class ARBOREL_EXPORT HtmlMessagePart : public MessagePart
{
    Q_OBJECT
public:
    // The source is not used. A null node is logged and leaves the body empty.
    HtmlMessagePart(
        ObjectTreeParser *otp, ZuvoMime::Content *node, Interface::ObjectTreeSource *source);
    ~HtmlMessagePart() override;

    // Returns the HTML source, which the inherited htmlContent() passes on as well.
    QString text() const override;
    QString plaintextContent() const override;
    bool isHtml() const override;
    // Hands the body to the parser's HTML extract.
    void fix() const override;

    QString bodyHtml() const;

private:
    std::unique_ptr<HtmlMessagePartPrivate> const d;
};
}
