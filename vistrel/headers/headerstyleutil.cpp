/*
 * Turns single parts of a message into text and HTML fragments that the header styles put
 * together. Pictures drawn or decoded here pass through imgToDataUrl(), so the page carries them
 * itself and needs no image on disk. The spam bars are drawn from scores that a separate reader
 * extracts, and the sender's picture is sought in several places, the first hit winning. The one
 * state kept between calls is a small cache of decoded X-Face pictures.
 */
#include "headerstyleutil.h"

#include "contactdisplaymessagememento.h"
#include "headerstyle.h"
#include "spamscore.h"
#include "zuvoxface.h"

#include "vistrel/support/vistrel_debug.h"

#include "arborel/nodehelper.h"
#include "medulo/core/dateformatter.h"
#include "medulo/core/medulosettingsbase.h"
#include "medulo/core/stringutil.h"
#include "strux/struxtexttohtml.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QBuffer>
#include <QImage>

using namespace Vistrel;

namespace
{
// A Face header is a base64 PNG of at most 723 bytes; anything beyond is not looked at.
constexpr int MaximumFaceLength = 992;

// The ampersand has to go first: replaced last, it would turn the "&lt;" made from "<" into
// "&amp;lt;". Single quotes are left alone, so the result belongs in an attribute written with
// double quotes.
QString htmlAttributeEscaped(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return text;
}

// The same sender's picture is drawn again on every render of the page: keep the data URLs of
// the last few X-Face texts (a pure function of the text) instead of decoding and encoding anew.
// GUI thread only, like the rest of the header styles.
QString xfaceDataUrl(const QString &text)
{
    struct Entry
    {
        QString text;
        QString url;
    };
    static QList<Entry> cache;
    for (qsizetype i = 0; i < cache.size(); ++i) {
        if (cache.at(i).text == text) {
            if (i > 0) {
                // Keeps the list ordered by last use, which the eviction below relies on.
                cache.move(i, 0);
            }
            return cache.first().url;
        }
    }
    ZuvoXFace codec;
    const QImage image = codec.toImage(text);
    // A text that does not decode is cached as well, with an empty URL, so the next render does
    // not try it again.
    const QString url = image.isNull() ? QString() : HeaderStyleUtil::imgToDataUrl(image);
    cache.prepend(Entry { text, url });
    // Holds at most 16 entries: the 17th pushes out the last one, which has gone unused the
    // longest.
    if (cache.size() > 16) {
        cache.removeLast();
    }
    return url;
}

// Gives a null pointer for a null message or a missing header, so callers must test the result
// before using it.
QSharedPointer<ZuvoMime::Headers::Generics::MailboxList> mailboxList(
    ZuvoMime::Message *message, const char *name)
{
    const ZuvoMime::Headers::Base *header = message ? message->headerByType(name) : nullptr;
    if (!header) {
        return {};
    }
    // Any concrete mailbox-list header parses the text; only its mailboxes are used.
    QSharedPointer<ZuvoMime::Headers::Generics::MailboxList> list(
        new ZuvoMime::Headers::ResentFrom);
    // Going through the header's 7-bit text works whatever class headerByType() returned, as
    // nothing is cast.
    list->from7BitString(header->as7BitString(false));
    return list;
}
}

HeaderStyleUtil::HeaderStyleUtil() = default;

// Text that is not read right to left, an empty string or plain digits included, counts as "ltr".
QString HeaderStyleUtil::directionOf(const QString &str) const
{
    return str.isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

QString HeaderStyleUtil::strToHtml(const QString &str, int flags)
{
    return Strux::StruxTextToHtml::convertToHtml(str, flags, 4096, 512);
}

QString HeaderStyleUtil::dateString(
    ZuvoMime::Message *message, HeaderStyleUtilDateFormat dateFormat) const
{
    // A null message and a missing Date header both become an invalid QDateTime, which the
    // overload below shows as "Unknown".
    const ZuvoMime::Headers::Date *date = message ? message->date(false) : nullptr;
    return dateString(date ? date->dateTime() : QDateTime(), dateFormat);
}

QString HeaderStyleUtil::dateString(
    const QDateTime &date, HeaderStyleUtilDateFormat dateFormat) const
{
    if (!date.isValid()) {
        qCDebug(VISTREL_LOG) << "Unable to parse date";
        return zuvoi18nc("Unknown date", "Unknown");
    }
    // The sender's zone is dropped here: the reader sees the time in the zone of this computer.
    const QDateTime local = date.toLocalTime();
    switch (dateFormat) {
    case ShortDate:
        return Medulo::DateFormatter::formatDate(
            Medulo::DateFormatter::LocaleFormat, local, QString(), true);
    case LongDate:
        return Medulo::DateFormatter::formatDate(
            Medulo::DateFormatter::FixedFormat, local, QString(), true);
    case FancyShortDate:
        return Medulo::DateFormatter::formatDate(
            Medulo::DateFormatter::RelativeFormat, local, QString(), true);
    case FancyLongDate:
        return Medulo::DateFormatter::formatDate(
            Medulo::DateFormatter::RelativeFormat, local, QString(), false);
    case CustomDate:
    default:
        // Gets the date as it was passed in, since dateStr() converts to local time itself.
        return dateStr(date);
    }
}

QString HeaderStyleUtil::dateHtml(const QDateTime &date, HeaderStyleUtilDateFormat screenFormat,
    HeaderStyleUtilDateFormat printFormat) const
{
    const QString screen = dateString(date, screenFormat);
    const QString print = dateString(date, printFormat);
    // Equal texts need one copy only; an invalid date ends here too, as both formats give
    // "Unknown". Otherwise both texts go into the page, and the style sheet has to hide the one
    // whose class does not fit the medium.
    if (screen == print) {
        return strToHtml(screen);
    }
    return QLatin1String("<span class=\"noprint\">") + strToHtml(screen)
        + QLatin1String("</span><span class=\"printonly\">") + strToHtml(print)
        + QLatin1String("</span>");
}

QString HeaderStyleUtil::dateStr(const QDateTime &dateTime) const
{
    // The settings are read on each call, so a changed format shows at the next render. The stored
    // number is cast straight to the enum, so the two numberings must stay in step. Validity is
    // not tested here; dateString() turns invalid dates away beforehand.
    return Medulo::DateFormatter::formatDate(
        static_cast<Medulo::DateFormatter::FormatType>(Medulo::MeduloSettingsBase::dateFormat()),
        dateTime.toLocalTime(), Medulo::MeduloSettingsBase::customDateFormat(), true);
}

QString HeaderStyleUtil::dateShortStr(const QDateTime &dateTime) const
{
    // The relative format is fixed here and does not follow the user's setting.
    const Medulo::DateFormatter formatter(Medulo::DateFormatter::RelativeFormat);
    return formatter.dateString(dateTime, QString(), true);
}

QString HeaderStyleUtil::subjectString(ZuvoMime::Message *message, int flags) const
{
    const ZuvoMime::Headers::Subject *subject = message ? message->subject(false) : nullptr;
    const QString text = subject ? subject->asUnicodeString() : QString();
    if (text.isEmpty()) {
        return zuvoi18n("No Subject");
    }
    return strToHtml(text, flags);
}

QString HeaderStyleUtil::subjectDirectionString(ZuvoMime::Message *message) const
{
    if (message && message->subject(false)) {
        return directionOf(Medulo::StringUtil::cleanSubject(message));
    }
    // The placeholder is translated, so its direction follows the language of the translation.
    return directionOf(zuvoi18n("No Subject"));
}

QString HeaderStyleUtil::spamStatus(ZuvoMime::Message *message) const
{
    QString html;
    const QList<SpamToolScore> scores = SpamScoreReader::readScores(message);
    for (const SpamToolScore &score : scores) {
        html += score.toolName + QLatin1Char(' ')
            + drawSpamMeter(score.error, score.score, score.confidence, score.scoreHeader,
                score.confidenceHeader);
    }
    return html;
}

// Draws one row of 20 pixels, which the img tag stretches to a height of 5, and puts the
// explanation into the tooltip. With an error code other than 0 the bar is plain grey and the
// percentage is not used. Otherwise each full 5 percent colours one pixel from the left and the
// rest stays white.
QString HeaderStyleUtil::drawSpamMeter(int error, double percent, double confidence,
    const QString &filterHeader, const QString &confidenceHeader)
{
    // Red and green of each pixel, blue being 0: from green at the left through yellow in the
    // middle to red at the right.
    static const int gradient[20][2] = {
        { 0, 255 },
        { 27, 254 },
        { 54, 252 },
        { 80, 250 },
        { 107, 249 },
        { 135, 247 },
        { 161, 246 },
        { 187, 244 },
        { 214, 242 },
        { 241, 241 },
        { 255, 228 },
        { 255, 202 },
        { 255, 177 },
        { 255, 151 },
        { 255, 126 },
        { 255, 101 },
        { 255, 76 },
        { 255, 51 },
        { 255, 25 },
        { 255, 0 },
    };
    // An indexed image: fill() and setPixel() below take palette places, not colours. Places 1 to
    // 20 hold the gradient as far as it is used, 21 is the white ground and 22 the grey of the
    // error bar.
    QImage meter(20, 1, QImage::Format_Indexed8);
    meter.setColorCount(24);
    meter.setColor(21, 0xffffffff);
    meter.setColor(22, 0xffaaaaaa);
    QString title;
    QString after;
    if (error != 0) {
        meter.fill(22);
        QString message;
        // The codes are those of SpamToolScore::error; a code without a case of its own, such as
        // 1, gets the general text.
        switch (error) {
        case 2:
            message = zuvoi18n("No Spam agent");
            break;
        case 3:
            message = zuvoi18n("Spam filter score not a number");
            break;
        case 4:
            message = zuvoi18n("Threshold not a valid number");
            break;
        case 5:
            message = zuvoi18n("Spam filter score could not be extracted from header");
            break;
        case 6:
            message = zuvoi18n("Threshold could not be extracted from header");
            break;
        default:
            message = zuvoi18n("Error evaluating spam score");
            break;
        }
        title = zuvoi18n("%1.\n\nFull report:\n%2", message, filterHeader);
    } else {
        meter.fill(21);
        // The fraction is cut off before dividing: 37.8 gives 37 / 5 = 7 coloured pixels, 4.9
        // gives none and 100 gives all 20. The bounds keep a score such as 140, which would give
        // 28, from reaching past the gradient table and the image.
        const int n = qBound(0, int(percent) / 5, 20);
        for (int i = 0; i < n; ++i) {
            meter.setColor(i + 1, qRgba(gradient[i][0], gradient[i][1], 0, 255));
            meter.setPixel(i, 0, uint(i + 1));
        }
        // A negative confidence means there is none to show: the bar is then followed by a blank
        // alone.
        if (confidence >= 0) {
            after = QString::number(confidence, 'g', 6) + QLatin1String("% &nbsp;");
            // The arguments are numbered by their place in the call, not in the text: %2 is the
            // score header and %4 the confidence header, both quoted in full in the report.
            title = zuvoi18n("%1% probability of being spam with confidence %3%.\n\nFull report:\n"
                             "Probability=%2\nConfidence=%4",
                QString::number(percent, 'f', 2), filterHeader,
                QString::number(confidence, 'g', -1), confidenceHeader);
        } else {
            after = QStringLiteral("&nbsp;");
            title = zuvoi18n("%1% probability of being spam.\n\nFull report:\nProbability=%2",
                QString::number(percent, 'f', 2), filterHeader);
        }
    }
    // The title quotes header text from the mail, so it is escaped before it enters the attribute.
    // All four values go into one arg() call, which does not search inserted text again; a "%1"
    // within a header therefore stays as it is.
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" style=\"border: 1px solid "
                          "black;\" title=\"%4\" />")
               .arg(imgToDataUrl(meter), QStringLiteral("20"), QStringLiteral("5"),
                   htmlAttributeEscaped(title))
        + after;
}

// A null image writes no bytes and would leave the bare prefix "data:image/PNG;base64,", which is
// not an empty string; xface() and xfaceDataUrl() rule that case out before calling.
QString HeaderStyleUtil::imgToDataUrl(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/%1;base64,%2")
        .arg(QStringLiteral("PNG"), QString::fromLatin1(bytes.toBase64()));
}

QSharedPointer<ZuvoMime::Headers::Generics::MailboxList> HeaderStyleUtil::resentFromList(
    ZuvoMime::Message *message) const
{
    return mailboxList(message, "Resent-From");
}

QSharedPointer<ZuvoMime::Headers::Generics::MailboxList> HeaderStyleUtil::resentToList(
    ZuvoMime::Message *message) const
{
    return mailboxList(message, "Resent-To");
}

// The contact step leaves either an address in photoUrl or pixels in image; the Face and X-Face
// steps run only while both are empty. While a contact look-up is unfinished, the headers'
// pictures are shown in its place.
HeaderStyleUtil::SenderPicture HeaderStyleUtil::xface(
    const HeaderStyle *style, ZuvoMime::Message *message) const
{
    SenderPicture picture;
    if (!message) {
        return picture;
    }
    QImage image;
    Arborel::NodeHelper *nodeHelper = style ? style->nodeHelper() : nullptr;
    // Without a style, a node helper or permission for asynchronous work the address book is
    // skipped and the search starts at the Face header.
    if (style && style->allowAsync() && nodeHelper) {
        auto *memento = dynamic_cast<ContactDisplayMessageMemento *>(
            nodeHelper->bodyPartMemento(message, "contactphoto"));
        // Later renders find the memento under the same key, so the signals are connected just
        // once for it. The node helper holds it from then on; it is not deleted here.
        if (!memento) {
            const ZuvoMime::Headers::From *from = message->from(false);
            const QString email = from ? ZuvoEmailAddress::firstEmailAddress(
                                      QString::fromLatin1(from->as7BitString(false)))
                                       : QString();
            memento = new ContactDisplayMessageMemento(email);
            nodeHelper->setBodyPartMemento(message, "contactphoto", memento);
            if (QObject *source = style->sourceObject()) {
                // The source is known only as a QObject, so signals and slots are named as text
                // and matched at run time: renaming one of them still compiles but breaks the
                // connection.
                QObject::connect(memento, SIGNAL(update(Arborel::UpdateMode)), source,
                    SLOT(update(Arborel::UpdateMode)));
                QObject::connect(memento, SIGNAL(changeDisplayMail(int, bool)), source,
                    SIGNAL(changeDisplayMail(int, bool)));
            }
        }
        if (memento->isFinished()) {
            const ZuvoContacts::Picture photo = memento->photo();
            // The first branch that fits decides. An intern picture whose data turns out to be
            // null leads on to the Face header, not to the avatar.
            if (photo.isIntern()) {
                image = photo.data();
            } else if (!memento->urlImage().isNull()) {
                image = memento->urlImage();
            } else if (!photo.url().isEmpty()
                && (photo.url().startsWith(QLatin1Char('/'))
                    || photo.url().startsWith(QLatin1String("file:"))
                    || memento->remoteContentAllowed())) {
                // A remote address goes into the page only for a contact whose remote content
                // is allowed; the page would fetch it otherwise.
                picture.photoUrl = photo.url();
                // A plain path needs a scheme to work as an image address: "/tmp/a.png" becomes
                // "file:/tmp/a.png". The size stays at the default 60 by 60, as the image is not
                // opened here.
                if (picture.photoUrl.startsWith(QLatin1Char('/'))) {
                    picture.photoUrl.prepend(QLatin1String("file:"));
                }
            } else if (!memento->avatarPixmap().isNull()) {
                image = memento->avatarPixmap().toImage();
            }
        }
    }

    if (picture.photoUrl.isEmpty() && image.isNull()) {
        const ZuvoMime::Headers::Base *face = message->headerByType("Face");
        const QString faceText = face ? face->asUnicodeString() : QString();
        if (!faceText.isEmpty()) {
            qCDebug(VISTREL_LOG) << "Found Face: header";
            const QByteArray bytes = faceText.toUtf8();
            // Measured before the blanks are removed, so folding counts towards the limit; exactly
            // 992 bytes still pass.
            if (bytes.size() > MaximumFaceLength) {
                qCDebug(VISTREL_LOG) << "Face: header too long at" << bytes.size();
            } else {
                QImage faceImage;
                // Folding leaves blanks in the value; anything else outside the alphabet means
                // the value is no base64.
                QByteArray compact = bytes;
                compact.replace(' ', "").replace('\t', "").replace('\r', "").replace('\n', "");
                const auto decoded = QByteArray::fromBase64Encoding(
                    compact, QByteArray::AbortOnBase64DecodingErrors);
                // Naming the format keeps the data from being tried as another image type.
                if (!decoded || !faceImage.loadFromData(*decoded, "PNG")) {
                    qCDebug(VISTREL_LOG) << "Failed to load decoded png from Face: header";
                } else if (faceImage.size() == QSize(48, 48)) {
                    // The page gets a PNG written anew from the decoded pixels, not the bytes of
                    // the header. A picture of another size is not scaled but dropped, and the
                    // search goes on with X-Face.
                    picture.photoUrl = imgToDataUrl(faceImage);
                    picture.photoWidth = 48;
                    picture.photoHeight = 48;
                } else {
                    qCDebug(VISTREL_LOG) << "Face: header image is" << faceImage.width() << "by"
                                         << faceImage.height() << "not 48x48 Pixels";
                }
            }
        }
    }

    if (picture.photoUrl.isEmpty() && image.isNull()) {
        const ZuvoMime::Headers::Base *xfaceHeader = message->headerByType("X-Face");
        const QString xfaceText = xfaceHeader ? xfaceHeader->asUnicodeString() : QString();
        if (!xfaceText.isEmpty()) {
            const QString url = xfaceDataUrl(xfaceText);
            // A value that does not decode shows no picture rather than an empty one.
            if (!url.isEmpty()) {
                picture.photoUrl = url;
                // X-Face pictures are 48 by 48 by definition; the cache returns only the URL, so
                // the size is set here.
                picture.photoWidth = 48;
                picture.photoHeight = 48;
            } else {
                qCDebug(VISTREL_LOG) << "X-Face: header does not decode";
            }
        }
    }

    // Only a contact's image gets here, since the other steps fill photoUrl themselves.
    if (!image.isNull() && picture.photoUrl.isEmpty()) {
        picture.photoWidth = image.width();
        picture.photoHeight = image.height();
        if (picture.photoHeight > 60) {
            picture.photoHeight = 60;
            // Keeps the proportions at a height of 60: 200 by 300 has the ratio 1.5 and becomes 40
            // by 60. The height alone triggers this, so 400 by 50 stays as it is.
            picture.photoWidth = int(60 / (double(image.height()) / image.width()));
            // Both sides are already worked out, so Qt must not fit the ratio again: the pixels
            // have to match the size reported to the page.
            image = image.scaled(picture.photoWidth, picture.photoHeight, Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation);
        }
        picture.photoUrl = imgToDataUrl(image);
    }
    return picture;
}
