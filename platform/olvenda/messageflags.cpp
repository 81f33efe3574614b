/*
 * Derives an item's flags from a parsed message: first from its two status headers, then from the
 * top-level content type, then from its attachments. Each step only adds flags, so none undoes
 * what an earlier one set.
 */
#include "messageflags.h"

#include "olvenda/item.h"

#include "zuvomime/message.h"

using namespace Olvenda;

// A missing header gives an empty array, in which the letter tests of copyMessageFlags() find
// nothing. Upper-casing lets "ro" count like "RO", which contains 'R' and so marks the item as
// seen.
static QByteArray headerValue(const ZuvoMime::Message &message, const char *name)
{
    const ZuvoMime::Headers::Base *header = message.headerByType(name);
    return header ? header->as7BitString(false).trimmed().toUpper() : QByteArray();
}

void MessageFlags::copyMessageFlags(const ZuvoMime::Message &message, Item &item)
{
    const QByteArray status = headerValue(message, "Status");
    const QByteArray xStatus = headerValue(message, "X-Status");
    if (status.contains('R') || xStatus.contains('R')) {
        item.setFlag(Seen);
    }
    if (xStatus.contains('A')) {
        item.setFlag(Answered);
    }
    if (xStatus.contains('F')) {
        item.setFlag(Flagged);
    }

    if (const ZuvoMime::Headers::ContentType *type = message.contentType(false)) {
        if (type->isMimeType("multipart/signed")) {
            item.setFlag(Signed);
        } else if (type->isMimeType("multipart/encrypted")) {
            item.setFlag(Encrypted);
        } else if (type->isMimeType("application/pkcs7-mime")
            || type->isMimeType("application/x-pkcs7-mime")) {
            // Without smime-type the part is taken for what it most often is: enveloped data.
            const QString smimeType = type->parameter(QStringLiteral("smime-type")).toLower();
            // The parameter was lower-cased above, so "Signed-Data" matches too; any other value
            // falls to Encrypted.
            item.setFlag(smimeType == QLatin1String("signed-data") ? Signed : Encrypted);
        }
    }
    // attachments() only reads, but is not declared const.
    if (!const_cast<ZuvoMime::Message &>(message).attachments().isEmpty()) {
        item.setFlag(HasAttachment);
    }
}
