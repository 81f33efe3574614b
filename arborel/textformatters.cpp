// Formatters for text bodies: plain text, HTML and Mailman digests.
#include "bodypartformatters_p.h"

#include "arborel_debug.h"
#include "attachmentmessagepart.h"
#include "bodypart.h"
#include "decodedbody_p.h"
#include "htmlmessagepart.h"
#include "messagepartlist.h"
#include "mimemessagepart.h"
#include "nodehelper.h"
#include "objecttreeparser.h"
#include "objecttreesource.h"
#include "processresult.h"
#include "textcontent_p.h"
#include "textmessagepart.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/util.h"

using namespace Arborel;

QSharedPointer<MessagePart> TextPlainBodyPartFormatter::process(Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    const bool decrypt = part.source() && part.source()->decryptMessage();
    QSharedPointer<TextMessagePart> mp;
    // A text node that is not the message's text content is treated as an attachment, even though
    // its type is the same.
    if (textContentOf(node) == node) {
        mp = QSharedPointer<TextMessagePart>::create(part.objectTreeParser(), node, decrypt);
    } else {
        mp = QSharedPointer<AttachmentMessagePart>::create(part.objectTreeParser(), node, decrypt);
    }
    if (ProcessResult *result = part.processResult()) {
        result->setInlineSignatureState(mp->signatureState());
        result->setInlineEncryptionState(mp->encryptionState());
    }
    part.nodeHelper()->setNodeDisplayedEmbedded(node, true);
    return mp;
}

QSharedPointer<MessagePart> TextHtmlBodyPartFormatter::process(Interface::BodyPart &part) const
{
    return QSharedPointer<HtmlMessagePart>::create(
        part.objectTreeParser(), part.content(), part.source());
}

namespace
{
// Either header is enough, but X-Mailer counts only if its value contains "mailman" in any case.
bool hasMailmanHeaders(const ZuvoMime::Content *node)
{
    if (!node || node->head().isEmpty()) {
        return false;
    }
    if (node->hasHeader("X-Mailman-Version")) {
        return true;
    }
    if (const ZuvoMime::Headers::Base *mailer = node->headerByType("X-Mailer")) {
        return mailer->asUnicodeString().contains(QLatin1String("MAILMAN"), Qt::CaseInsensitive);
    }
    return false;
}

// Builds a node of its own from text, which has to bring its header and a blank line, and wraps it
// in a message part. The helper takes ownership of the node as extra content of parentNode.
QSharedPointer<MessagePart> digestSubPart(Interface::BodyPart &part,
    const ZuvoMime::Content *parentNode, const QByteArray &text, const QString &description)
{
    auto node = std::make_unique<ZuvoMime::Content>();
    node->setContent(ZuvoMime::CRLFtoLF(text));
    node->parse();
    if (!node->head().isEmpty()) {
        node->contentDescription()->fromUnicodeString(description);
    }
    // Taken before the move, which leaves node empty; the part needs the pointer afterwards.
    ZuvoMime::Content *raw = node.get();
    part.nodeHelper()->attachExtraContent(parentNode, std::move(node));
    return QSharedPointer<MimeMessagePart>::create(part.objectTreeParser(), raw, false);
}

qsizetype nextDelimiter(const QString &s, qsizetype from)
{
    static const QLatin1String delimiters[] = {
        QLatin1String("--__--__--\n\nMessage:"),
        QLatin1String("--__--__--\r\n\r\nMessage:"),
        QLatin1String("--__--__--\r\n\r\n_____________"),
        QLatin1String("--__--__--\n\n_____________"),
    };
    for (const auto &delimiter : delimiters) {
        const qsizetype pos = s.indexOf(delimiter, from, Qt::CaseInsensitive);
        if (pos >= 0) {
            return pos;
        }
    }
    return -1;
}
}

QSharedPointer<MessagePart> MailmanBodyPartFormatter::process(Interface::BodyPart &part) const
{
    ZuvoMime::Content *node = part.content();
    if (!hasMailmanHeaders(node)) {
        return {};
    }
    // Latin-1 maps each byte to one character, so toLatin1() further down gives back the same
    // bytes whatever the charset of the mail.
    const QString s = QString::fromLatin1(decodedBody(node));

    qsizetype thisDelim = s.indexOf(QLatin1String("--__--__--\n\nMessage:"));
    if (thisDelim < 0) {
        thisDelim = s.indexOf(QLatin1String("--__--__--\r\n\r\nMessage:"));
    }
    if (thisDelim < 0) {
        return {};
    }
    // One past the delimiter just found, so that the same one is not found again. A body with
    // fewer than two delimiters is no digest, and null is returned before anything has been
    // changed.
    qsizetype nextDelim = nextDelimiter(s, thisDelim + 1);
    if (nextDelim < 0) {
        return {};
    }

    ZuvoMime::Content *topLevel = part.topLevelContent();
    auto result = QSharedPointer<MessagePartList>::create(part.objectTreeParser());
    // The text before the first delimiter gets a header of its own, so that digestSubPart() can
    // parse it as a complete node.
    const QString header
        = QStringLiteral("Content-Type: text/plain\nContent-Description: digest header\n\n")
        + s.left(thisDelim);
    result->appendSubPart(
        digestSubPart(part, topLevel, header.toLatin1(), QStringLiteral("Digest Header")));

    // The node counts as a digest only while its messages are built; it is set to text/plain again
    // after the loop, before the footer is made.
    node->contentType()->setMimeType("multipart/digest");
    // On each pass the message lies between thisDelim and nextDelim.
    while (nextDelim >= 0) {
        qsizetype start = s.indexOf(QLatin1String("\nMessage:"), thisDelim, Qt::CaseInsensitive);
        if (start >= 0) {
            ++start;
        } else {
            start = s.indexOf(QLatin1String("\n_____________"), thisDelim);
            start = start >= 0 ? start + 1 : thisDelim;
        }
        // Skips the rest of the "Message:" line. In "--__--__--\n\nMessage: 1\nFrom: a", the
        // search finds the line break at 11, start becomes 12, the line ends at 22, and the
        // message begins at 23 with "From: a".
        const qsizetype lineEnd = s.indexOf(QLatin1Char('\n'), start);
        if (lineEnd >= 0) {
            start = lineEnd;
        }
        // Stops just before the next delimiter. The clamp matters when start lies beyond it,
        // because mid() takes a length of -1 as "up to the end".
        const QString messageText = s.mid(start + 1, qMax<qsizetype>(0, nextDelim - start - 1));
        const QString text
            = QStringLiteral(
                  "Content-Type: message/rfc822\nContent-Description: embedded message\n\n")
            + messageText;

        QString description = QStringLiteral("embedded message");
        const qsizetype subject = text.indexOf(QLatin1String("\nSubject:"), 0, Qt::CaseInsensitive);
        if (subject >= 0) {
            // "\nSubject:" has 9 characters, so this is the position after the colon. The line
            // break always precedes even a first-line subject, since the header added above ends
            // in one.
            const qsizetype from = subject + 9;
            const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
            description = end >= 0 ? text.mid(from, end - from) : text.mid(from);
        }
        qCDebug(ARBOREL_LOG) << "        embedded message found: \"" << description;
        result->appendSubPart(digestSubPart(part, topLevel, text.toLatin1(), description));

        // One past the start of the delimiter just used, so the search moves on; -1 ends the loop.
        thisDelim = nextDelim + 1;
        nextDelim = nextDelimiter(s, thisDelim);
    }
    node->contentType()->setMimeType("text/plain");

    // The footer begins on the line after the row of underscores. If that row has no line break
    // after it, the footer starts at the row itself.
    qsizetype footerStart = s.indexOf(QLatin1String("_____________"), thisDelim);
    if (footerStart >= 0) {
        const qsizetype lineEnd = s.indexOf(QLatin1Char('\n'), footerStart);
        if (lineEnd >= 0) {
            footerStart = lineEnd + 1;
        }
    } else {
        // thisDelim already stands one past the last delimiter.
        footerStart = thisDelim + 1;
    }
    const QString footer
        = QStringLiteral("Content-Type: text/plain\nContent-Description: digest footer\n\n")
        + s.mid(footerStart);
    result->appendSubPart(
        digestSubPart(part, topLevel, footer.toLatin1(), QStringLiteral("Digest Footer")));
    return result;
}
