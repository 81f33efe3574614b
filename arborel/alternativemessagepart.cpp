/*
 * Gives each usable alternative of a multipart node a MIME part of its own and answers for text
 * and HTML from those parts. The constructor does the work: it picks at most one child node per
 * mode, then builds one part for each picked node, and the content getters only read the resulting
 * map. The preferred mode is stored beside that map; fix() is the one method that acts on it, so
 * changing it rebuilds nothing.
 */
#include "alternativemessagepart.h"
#include "alternativemessagepart_p.h"

#include "arborel_debug.h"
#include "mimemessagepart.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

using namespace Arborel;

namespace
{
// Looks at direct children only and returns the first match, so a second text/html sibling is
// ignored. Children without a content type are skipped, and null means no match.
ZuvoMime::Content *firstChildOfType(const ZuvoMime::Content *node, const QByteArray &type)
{
    const auto children = node->contents();
    for (ZuvoMime::Content *child : children) {
        if (const auto ct = child->contentType(false); ct && ct->mimeType() == type) {
            return child;
        }
    }
    return nullptr;
}
}

AlternativeMessagePart::AlternativeMessagePart(
    ObjectTreeParser *otp, ZuvoMime::Content *node, Util::HtmlMode preferredMode)
    : MessagePart(otp, QString())
    , d(std::make_unique<AlternativeMessagePartPrivate>())
{
    d->mPreferredMode = preferredMode;
    setContent(node);
    if (!node) {
        qCWarning(ARBOREL_LOG) << "not a valid node";
        return;
    }

    ZuvoMime::Content *calendar = firstChildOfType(node, "text/calendar");
    ZuvoMime::Content *html = firstChildOfType(node, "text/html");
    ZuvoMime::Content *plain = firstChildOfType(node, "text/plain");
    // Without a direct text/html child a container stands in for it, multipart/related before
    // multipart/mixed. With text/plain beside multipart/related, the related node becomes the
    // MultipartHtml entry and isHtml() is true.
    if (!html) {
        html = firstChildOfType(node, "multipart/related");
        if (!html) {
            html = firstChildOfType(node, "multipart/mixed");
        }
    }
    if (calendar) {
        d->mChildNodes[Util::MultipartIcal] = calendar;
    }
    if (plain) {
        d->mChildNodes[Util::MultipartPlain] = plain;
    }
    if (html) {
        d->mChildNodes[Util::MultipartHtml] = html;
    }
    // Both maps stay empty here, as for a null node, so text() and htmlContent() return a null
    // string.
    if (d->mChildNodes.isEmpty()) {
        qCWarning(ARBOREL_LOG) << "no valid nodes";
        return;
    }
    for (auto it = d->mChildNodes.constBegin(); it != d->mChildNodes.constEnd(); ++it) {
        d->mChildParts[it.key()] = QSharedPointer<MimeMessagePart>::create(otp, it.value(), true);
    }
}

AlternativeMessagePart::~AlternativeMessagePart() = default;

QString AlternativeMessagePart::text() const
{
    const auto plain = d->mChildParts.value(Util::MultipartPlain);
    return plain ? plain->text() : QString();
}

QString AlternativeMessagePart::plaintextContent() const
{
    return text();
}

QString AlternativeMessagePart::htmlContent() const
{
    const auto html = d->mChildParts.value(Util::MultipartHtml);
    // With only a plain child this returns plain text; isHtml() tells which of the two came back.
    return html ? html->text() : plaintextContent();
}

bool AlternativeMessagePart::isHtml() const
{
    return d->mChildParts.contains(Util::MultipartHtml);
}

void AlternativeMessagePart::fix() const
{
    if (const auto plain = d->mChildParts.value(Util::MultipartPlain)) {
        plain->fix();
    }
    // Normal and Html have no child, so they fix the plain child only.
    if (d->mPreferredMode != Util::MultipartPlain) {
        if (const auto preferred = d->mChildParts.value(d->mPreferredMode)) {
            preferred->fix();
        }
    }
}

Util::HtmlMode AlternativeMessagePart::preferredMode() const
{
    return d->mPreferredMode;
}

void AlternativeMessagePart::setPreferredMode(Util::HtmlMode preferredMode)
{
    d->mPreferredMode = preferredMode;
}

QList<Util::HtmlMode> AlternativeMessagePart::availableModes()
{
    return d->mChildParts.keys();
}

QMap<Util::HtmlMode, QSharedPointer<MimeMessagePart>> AlternativeMessagePart::childParts() const
{
    return d->mChildParts;
}
