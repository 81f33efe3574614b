// What every header style needs besides its own layout: writing direction, escaping, the date in
// several forms, the subject, the spam-status bars and the sender's picture.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDateTime>
#include <QSharedPointer>
#include <QString>

namespace ZuvoMime
{
class Message;
namespace Headers::Generics
{
class MailboxList;
}
}

namespace Vistrel
{
class HeaderStyle;

class VISTREL_EXPORT HeaderStyleUtil
{
public:
    enum HeaderStyleUtilDateFormat
    {
        ShortDate = 0,
        LongDate = 1,
        FancyShortDate = 2,
        FancyLongDate = 3,
        // The user's configured format; every larger value means the same.
        CustomDate = 4
    };

    struct SenderPicture
    {
        // Empty when there is no picture.
        QString photoUrl;
        int photoWidth = 60;
        int photoHeight = 60;
    };

    HeaderStyleUtil();

    // "rtl" or "ltr".
    [[nodiscard]] QString directionOf(const QString &str) const;
    // The text as HTML, with links; markup in it is always escaped.
    [[nodiscard]] static QString strToHtml(const QString &str, int flags = 2);
    // The date as HTML in the on-screen format; when that differs from the printable one (a
    // relative "Yesterday"), a printout shows the printable one instead.
    [[nodiscard]] QString dateHtml(const QDateTime &date, HeaderStyleUtilDateFormat screenFormat,
        HeaderStyleUtilDateFormat printFormat = ShortDate) const;
    [[nodiscard]] QString dateString(
        ZuvoMime::Message *message, HeaderStyleUtilDateFormat dateFormat) const;
    [[nodiscard]] QString dateString(
        const QDateTime &date, HeaderStyleUtilDateFormat dateFormat) const;
    [[nodiscard]] QString dateStr(const QDateTime &dateTime) const;
    [[nodiscard]] QString dateShortStr(const QDateTime &dateTime) const;
    // The subject as HTML; the (unescaped) "No Subject" when it is missing or empty.
    [[nodiscard]] QString subjectString(ZuvoMime::Message *message, int flags = 2) const;
    [[nodiscard]] QString subjectDirectionString(ZuvoMime::Message *message) const;
    // One spam bar per filter that reported; empty when none did.
    [[nodiscard]] QString spamStatus(ZuvoMime::Message *message) const;
    [[nodiscard]] QSharedPointer<ZuvoMime::Headers::Generics::MailboxList> resentFromList(
        ZuvoMime::Message *message) const;
    [[nodiscard]] QSharedPointer<ZuvoMime::Headers::Generics::MailboxList> resentToList(
        ZuvoMime::Message *message) const;
    // The sender's picture: the address book's (when the style allows look-ups), then the Face
    // header, then the X-Face header.
    [[nodiscard]] SenderPicture xface(const HeaderStyle *style, ZuvoMime::Message *message) const;

    // "data:image/PNG;base64,..." of the image.
    [[nodiscard]] static QString imgToDataUrl(const QImage &image);
    // The bar of one filter result.
    [[nodiscard]] static QString drawSpamMeter(int error, double percent, double confidence,
        const QString &filterHeader, const QString &confidenceHeader);
};
}
