/*
 * Writes the message headers as simple lines of HTML inside one div. The strategy decides what is
 * shown: if it lists no header and displays by default, every header is dumped as "Name: value";
 * otherwise a fixed sequence from subject to reply-to is gone through, each asked for by its
 * lower-case name. Escaping and date forms come from HeaderStyleUtil, address links from
 * StringUtil.
 */
#include "plainheaderstyle.h"

#include "headerstrategy.h"
#include "headerstyleutil.h"

#include "medulo/core/stringutil.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QGuiApplication>

using namespace Vistrel;

class Vistrel::PlainHeaderStylePrivate
{
public:
    QString formatAllMessageHeaders(ZuvoMime::Message *message) const;

    HeaderStyleUtil mHeaderStyleUtil;
};

namespace
{
// A template, so that each address accessor can pass its pointer with its own type.
template <typename Header> QString anchor(const Header *header)
{
    return Medulo::StringUtil::emailAddrAsAnchor(header, Medulo::StringUtil::FullAddress, QString(),
        Medulo::StringUtil::MailtoLinks, Medulo::StringUtil::CompleteList, QString(), 4);
}
}

QString PlainHeaderStylePrivate::formatAllMessageHeaders(ZuvoMime::Message *message) const
{
    QString result;
    const QList<ZuvoMime::Headers::Base *> headers = message->headers();
    for (const ZuvoMime::Headers::Base *header : headers) {
        // Name and value are joined first and escaped together, so markup in a header shows up as
        // text. The order is that of headers().
        const QString line
            = QString::fromLatin1(header->type()) + QLatin1String(": ") + header->asUnicodeString();
        result += HeaderStyleUtil::strToHtml(line) + QLatin1String("<br />\n");
    }
    return result;
}

PlainHeaderStyle::PlainHeaderStyle()
    : d(std::make_unique<PlainHeaderStylePrivate>())
{ }

PlainHeaderStyle::~PlainHeaderStyle() = default;

const char *PlainHeaderStyle::name() const
{
    return "plain";
}

QString PlainHeaderStyle::format(ZuvoMime::Message *message) const
{
    if (!message) {
        return QString();
    }
    // Used without a null test, so a strategy has to be set before format() is called.
    const HeaderStrategy *strategy = headerStrategy();
    // The block follows the layout direction of the application, whereas the subject gets a
    // direction from its own text: a Hebrew subject still reads correctly in an English window.
    const QString dir
        = QGuiApplication::isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr");
    const QString subjectDir = d->mHeaderStyleUtil.subjectDirectionString(message);

    // Returns before any of the formatting below, so this view has no translated labels, address
    // links or vCard link. It is left to right whatever the application's layout.
    if (strategy->headersToDisplay().isEmpty()
        && strategy->defaultPolicy() == HeaderStrategy::Display) {
        return QLatin1String("<div class=\"header\" dir=\"ltr\">")
            + d->formatAllMessageHeaders(message) + QLatin1String("</div>");
    }

    QString headerStr = QStringLiteral("<div class=\"header\" dir=\"%1\">").arg(dir);
    if (strategy->showHeader(QStringLiteral("subject"))) {
        // Starts from the default of strToHtml(); with emoticons on, the value becomes 2 | 4 = 6.
        int flags = 2;
        if (showEmoticons()) {
            flags |= 4;
        }
        // The subject is appended after arg() has run, so a "%1" in it is not taken for a
        // placeholder.
        headerStr += QStringLiteral("<div dir=\"%1\"><b style=\"font-size:130%\">").arg(subjectDir)
            + d->mHeaderStyleUtil.subjectString(message, flags) + QLatin1String("</b></div>\n");
    }
    if (strategy->showHeader(QStringLiteral("date"))) {
        const ZuvoMime::Headers::Date *dateHeader = message->date(false);
        const QDateTime dateTime = dateHeader ? dateHeader->dateTime() : QDateTime();
        // A print run needs the short date alone. On screen dateHtml() adds that same short date
        // for printouts when it differs from the user's format, so paper shows the same either
        // way.
        const QString date = isPrinting()
            ? HeaderStyleUtil::strToHtml(
                d->mHeaderStyleUtil.dateString(dateTime, HeaderStyleUtil::ShortDate))
            : d->mHeaderStyleUtil.dateHtml(dateTime, HeaderStyleUtil::CustomDate);
        headerStr += zuvoi18n("Date: ") + date + QLatin1String("<br/>\n");
    }
    if (strategy->showHeader(QStringLiteral("from"))) {
        // From and To are asked for with true and written without a test, so their labels appear
        // even if there is no address; CC, BCC and Reply-To are asked for with false and left out
        // when null.
        headerStr += zuvoi18n("From: ") + anchor(message->from(true));
        if (!vCardName().isEmpty()) {
            headerStr += QLatin1String("&nbsp;&nbsp;<a href=\"") + vCardName()
                + QLatin1String("\">") + zuvoi18n("[vCard]") + QLatin1String("</a>");
        }
        const ZuvoMime::Headers::Base *organization = message->headerByType("Organization");
        // Part of the From line, so it shows only if the strategy allows both "from" and
        // "organization".
        if (strategy->showHeader(QStringLiteral("organization")) && organization) {
            headerStr += QLatin1String("&nbsp;&nbsp;(")
                + HeaderStyleUtil::strToHtml(organization->asUnicodeString()) + QLatin1Char(')');
        }
        headerStr += QLatin1String("<br/>\n");
    }
    if (strategy->showHeader(QStringLiteral("to"))) {
        headerStr += zuvoi18nc("To-field of the mailheader.", "To: ") + anchor(message->to(true))
            + QLatin1String("<br/>\n");
    }
    if (strategy->showHeader(QStringLiteral("cc")) && message->cc(false)) {
        const QString str = anchor(message->cc(false));
        // A header may exist without yielding an address; the label is then left out as well.
        if (!str.isEmpty()) {
            headerStr += zuvoi18n("CC: ") + str + QLatin1String("<br/>\n");
        }
    }
    // Received mail seldom carries this header, so the line mostly appears for the user's own
    // messages.
    if (strategy->showHeader(QStringLiteral("bcc")) && message->bcc(false)) {
        const QString str = anchor(message->bcc(false));
        if (!str.isEmpty()) {
            headerStr += zuvoi18n("BCC: ") + str + QLatin1String("<br/>\n");
        }
    }
    if (strategy->showHeader(QStringLiteral("reply-to")) && message->replyTo(false)) {
        headerStr
            += zuvoi18n("Reply to: ") + anchor(message->replyTo(false)) + QLatin1String("<br/>\n");
    }
    // Closes the div opened before the subject, so a strategy that shows none of these headers
    // still gives a well-formed, empty block.
    headerStr += QLatin1String("</div>\n");
    return headerStr;
}
