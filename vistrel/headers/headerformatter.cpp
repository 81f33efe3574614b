/*
 * Supplies theme templates with header values through two independent calls: format() fetches a
 * header from the message and wraps it in a QVariant, i18nName() returns the translated label.
 * What the variant holds depends on the class, so the reader of a value must know which formatter
 * made it. The address and default formatters use the name from their constructor for both the
 * look-up and the label, while the others are tied to one header. No formatter keeps anything from
 * one message to the next.
 */
#include "headerformatter_p.h"

#include "headerstyleutil.h"

#include "arborel/nodehelper.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

using namespace Vistrel;

HeaderFormatter::~HeaderFormatter() = default;

AddressHeaderFormatter::AddressHeaderFormatter(const QByteArray &name)
    : mHeaderName(name)
{ }

QVariant AddressHeaderFormatter::format(
    ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool)
{
    return QVariant::fromValue(
        nodeHelper->mailHeaderAsAddressList(mHeaderName.constData(), message));
}

// Compares byte for byte, so the constructor's name must have the spelling used here, as in
// "reply-To"; any other name gets an empty label.
QString AddressHeaderFormatter::i18nName()
{
    if (mHeaderName == "to") {
        return zuvoi18n("To:");
    } else if (mHeaderName == "cc") {
        return zuvoi18n("CC:");
    } else if (mHeaderName == "bcc") {
        return zuvoi18n("BCC:");
    } else if (mHeaderName == "from") {
        return zuvoi18n("From:");
    } else if (mHeaderName == "sender") {
        return zuvoi18n("Sender:");
    } else if (mHeaderName == "reply-To") {
        return zuvoi18n("Reply To:");
    } else if (mHeaderName == "resent-From") {
        return zuvoi18n("resent from:");
    } else if (mHeaderName == "resent-To") {
        return zuvoi18n("resent to:");
    }
    return QString();
}

QVariant SubjectFormatter::format(
    ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool showEmoticons)
{
    int flags = 2;
    // The flags passed on are 2 without emoticons and 2 | 4 = 6 with them.
    if (showEmoticons) {
        flags |= 4;
    }
    const ZuvoMime::Headers::Base *subject = nodeHelper->mailHeaderAsBase("subject", message);
    return HeaderStyleUtil::strToHtml(subject ? subject->asUnicodeString() : QString(), flags);
}

QString SubjectFormatter::i18nName()
{
    return zuvoi18n("Subject:");
}

QVariant TessalyHeaderDateFormatter::format(
    ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool)
{
    return nodeHelper->dateHeader(message);
}

QString TessalyHeaderDateFormatter::i18nName()
{
    return zuvoi18n("Date:");
}

QVariant MessageIdFormatter::format(ZuvoMime::Message *message, Arborel::NodeHelper *, bool)
{
    const ZuvoMime::Headers::MessageID *id = message->messageID(false);
    // A message without this header gives an invalid QVariant, unlike DefaultHeaderFormatter,
    // whose variant then holds an empty string.
    if (!id) {
        return QVariant();
    }
    return id->identifier();
}

QString MessageIdFormatter::i18nName()
{
    return zuvoi18n("Message-Id:");
}

DefaultHeaderFormatter::DefaultHeaderFormatter(const QByteArray &name)
    : mHeaderName(name)
{ }

QVariant DefaultHeaderFormatter::format(
    ZuvoMime::Message *message, Arborel::NodeHelper *nodeHelper, bool)
{
    const ZuvoMime::Headers::Base *header
        = nodeHelper->mailHeaderAsBase(mHeaderName.constData(), message);
    return header ? header->asUnicodeString() : QString();
}

QString DefaultHeaderFormatter::i18nName()
{
    if (mHeaderName == "list-id") {
        return zuvoi18n("List-Id:");
    }
    return QString();
}
