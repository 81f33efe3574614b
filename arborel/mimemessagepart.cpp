/*
 * Parses a node into child parts during construction and later builds text() from those children,
 * while the plain-text and HTML contents stay empty.
 */
#include "mimemessagepart.h"
#include "mimemessagepart_p.h"

#include "arborel_debug.h"

using namespace Arborel;

MimeMessagePart::MimeMessagePart(ObjectTreeParser *otp, ZuvoMime::Content *node, bool onlyThisNode)
    : MessagePart(otp, QString())
    , d(std::make_unique<MimeMessagePartPrivate>())
{
    d->mOnlyThisNode = onlyThisNode;
    // A null node leaves an empty part in which only the flag is set.
    if (!node) {
        qCWarning(ARBOREL_LOG) << "not a valid node";
        return;
    }
    setContent(node);
    parseInternal(node, onlyThisNode);
}

MimeMessagePart::~MimeMessagePart() = default;

QString MimeMessagePart::text() const
{
    return renderInternalText();
}

QString MimeMessagePart::plaintextContent() const
{
    return QString();
}

QString MimeMessagePart::htmlContent() const
{
    return QString();
}

bool MimeMessagePart::onlyThisNode() const
{
    return d->mOnlyThisNode;
}
