/*
 * Decodes the body of a node once, in the constructor, and serves that string from then on; fix()
 * appends it to the HTML the parser collects.
 */
#include "htmlmessagepart.h"
#include "htmlmessagepart_p.h"

#include "arborel_debug.h"
#include "decodedbody_p.h"
#include "decodetext_p.h"
#include "objecttreeparser.h"

#include "zuvomime/content.h"

using namespace Arborel;

HtmlMessagePart::HtmlMessagePart(
    ObjectTreeParser *otp, ZuvoMime::Content *node, Interface::ObjectTreeSource *source)
    : MessagePart(otp, QString())
    , d(std::make_unique<HtmlMessagePartPrivate>())
{
    Q_UNUSED(source)
    if (!node) {
        qCWarning(ARBOREL_LOG) << "not a valid node";
        return;
    }
    setContent(node);
    // The parser picks the codec; without a parser it is UTF-8. A codec unknown to decodeText()
    // leaves the body empty.
    const QByteArray codec = otp ? otp->codecNameForNode(node) : QByteArray("utf-8");
    d->mBodyHtml = decodeText(codec, decodedBody(node));
}

HtmlMessagePart::~HtmlMessagePart() = default;

QString HtmlMessagePart::text() const
{
    return d->mBodyHtml;
}

QString HtmlMessagePart::plaintextContent() const
{
    // The inherited version would return text(), which is HTML source here.
    return QString();
}

bool HtmlMessagePart::isHtml() const
{
    return true;
}

void HtmlMessagePart::fix() const
{
    if (ObjectTreeParser *otp = objectTreeParser()) {
        otp->appendHtmlContent(d->mBodyHtml);
    }
}

QString HtmlMessagePart::bodyHtml() const
{
    return d->mBodyHtml;
}
