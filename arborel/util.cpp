/*
 * Decides how message nodes are presented: which ones count as attachments, what they are called
 * and which icon they get. Names used as labels pass through nameForDisplay() first, and for icons
 * they are matched by pattern alone, so no file is opened for them. iconNameForContent() settles
 * on a MIME type and leaves the icon to iconNameForMimetype(), which turns to file names only when
 * the type gives no icon.
 */
#include "util.h"

#include "arborel_debug.h"
#include "nodehelper.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/util.h"

#include <QMimeDatabase>

#include <algorithm>

using namespace Arborel;

namespace
{
// A type for a file name alone: names come from mail, so no file may be looked at for them.
QMimeType mimeTypeForFileNameOnly(const QString &fileName)
{
    const QMimeDatabase db;
    // Keeps what follows the last slash: "a/b.pdf" becomes "b.pdf". Without a slash lastIndexOf()
    // gives -1, and mid(0) keeps the whole name.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const QList<QMimeType> types = db.mimeTypesForFileName(name);
    for (const QMimeType &type : types) {
        if (type.name() != QLatin1String("application/octet-stream")) {
            return type;
        }
    }
    // MatchExtension restricts the look-up to the name; the default mode could open a file of that
    // name in the working directory.
    return db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}
}

QString Util::htmlModeToString(HtmlMode mode)
{
    switch (mode) {
    case Normal:
        return QStringLiteral("Normal PlainText Message, non-multipart");
    case Html:
        return QStringLiteral("A HTML message, non-multipart");
    case MultipartPlain:
        return QStringLiteral(
            "A multipart/alternative message, the plain text part is currently displayed");
    case MultipartHtml:
        return QStringLiteral(
            "A multipart/alternative message, the HTML part is currently displayed");
    case MultipartIcal:
        return QStringLiteral(
            "A multipart/alternative message, the ICal part is currently displayed");
    }
    return QString();
}

// Types are compared in lower case, as MIME makes them case-insensitive. A Text/Plain node
// directly under message/rfc822 gives true; under multipart/mixed it goes on to the last test,
// which also judges a node without a Content-Type. A null node gives false.
bool Util::isTypeBlacklisted(const ZuvoMime::Content *node)
{
    if (!node) {
        return false;
    }
    if (const auto ct = node->contentType(false)) {
        const QByteArray mediaType = ct->mediaType().toLower();
        if (mediaType == "multipart") {
            return true;
        }
        if (mediaType == "text" && ct->subType().toLower() == "plain") {
            const ZuvoMime::Content *parent = node->parent();
            if (parent) {
                if (const auto pct = parent->contentType(false);
                    pct && pct->mediaType().toLower() == "message") {
                    return true;
                }
            }
        }
    }
    return ZuvoMime::isCryptoPart(node) || node->isTopLevel();
}

// Unlike TextMessagePart::label(), this also tries the Content-Description and has no "Unnamed" to
// end with, so callers must expect an empty string.
QString Util::labelForContent(const ZuvoMime::Content *node)
{
    if (!node) {
        return QString();
    }
    if (const auto ct = node->contentType(false)) {
        const QString name = ct->name();
        if (!name.isEmpty()) {
            return nameForDisplay(name);
        }
    }
    const QString fileName = NodeHelper::fileName(node);
    if (!fileName.isEmpty()) {
        return nameForDisplay(fileName);
    }
    if (const auto cd = node->contentDescription(false)) {
        return nameForDisplay(cd->asUnicodeString());
    }
    return QString();
}

// The first range holds the embeddings and overrides with their terminator, the second the
// isolates with theirs, and the single values are the three direction marks. All of them fit in
// one UTF-16 unit, so testing one QChar at a time is enough.
bool Util::isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E
        || u == 0x200F || u == 0x061C;
}

QString Util::nameForDisplay(const QString &name)
{
    if (std::none_of(name.cbegin(), name.cend(), isBidiControl)) {
        return name;
    }
    QString shown;
    // A control grows from one to eight characters, as in "[U+061C]", so the 16 spare places cover
    // two of them before the string has to grow.
    shown.reserve(name.size() + 16);
    for (const QChar c : name) {
        if (isBidiControl(c)) {
            shown += QStringLiteral("[U+%1]").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            shown += c;
        }
    }
    return shown;
}

QMimeType Util::mimetype(const QString &fileName)
{
    const QMimeDatabase db;
    const QList<QMimeType> types = db.mimeTypesForFileName(fileName);
    for (const QMimeType &type : types) {
        if (type.name() != QLatin1String("application/octet-stream")) {
            return type;
        }
    }
    return db.mimeTypeForFile(fileName);
}

// Goes from alias to type to icon. A non-empty type that Qt does not know yields "unknown" and so
// never reaches the fallback names; these serve when the type is empty or has no icon name. With
// nothing to go on, the result is empty.
QString Util::iconNameForMimetype(
    const QString &mimeType, const QString &fallbackFileName1, const QString &fallbackFileName2)
{
    static const QHash<QString, QString> aliases = {
        { QStringLiteral("image/jpg"), QStringLiteral("image/jpeg") },
        { QStringLiteral("message/global"), QStringLiteral("message/rfc822") },
        { QStringLiteral("application/x-pkcs7-signature"),
            QStringLiteral("application/pkcs7-signature") },
        { QStringLiteral("application/x-vnd.kolab.contact"), QStringLiteral("text/x-vcard") },
        { QStringLiteral("application/x-vnd.kolab.event"),
            QStringLiteral("application/x-vnd.olvenda.calendar.event") },
        { QStringLiteral("application/x-vnd.kolab.task"),
            QStringLiteral("application/x-vnd.olvenda.calendar.todo") },
        { QStringLiteral("application/x-vnd.kolab.journal"),
            QStringLiteral("application/x-vnd.olvenda.calendar.journal") },
        { QStringLiteral("application/x-vnd.kolab.note"),
            QStringLiteral("application/x-vnd.olvenda.note") },
    };
    if (mimeType == QLatin1String("text/x-moz-deleted")) {
        return QStringLiteral("unknown");
    }
    const QString type = aliases.value(mimeType, mimeType);

    QString iconName;
    if (!type.isEmpty()) {
        const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
        if (mime.isValid()) {
            iconName = mime.iconName();
        } else {
            iconName = QStringLiteral("unknown");
            qCWarning(ARBOREL_LOG) << "unknown mimetype" << type;
        }
    }
    if (iconName == QLatin1String("text-vcard")) {
        iconName = QStringLiteral("text-x-vcard");
    }
    if (iconName.isEmpty()) {
        const QString fallback
            = !fallbackFileName1.isEmpty() ? fallbackFileName1 : fallbackFileName2;
        if (!fallback.isEmpty()) {
            iconName = mimeTypeForFileNameOnly(fallback).iconName();
        }
    }
    return iconName;
}

QString Util::iconNameForContent(const ZuvoMime::Content *node)
{
    if (!node) {
        return QString();
    }
    const auto ct = node->contentType(false);
    const auto cd = node->contentDisposition(false);
    QByteArray mimeType = ct ? ct->mimeType() : QByteArray();
    const QString dispositionFileName = cd ? cd->filename() : QString();
    // A missing or generic type says nothing, so the attachment's file name decides: "report.pdf"
    // sent as application/octet-stream becomes application/pdf.
    if ((!ct || mimeType == "application/octet-stream") && !dispositionFileName.isEmpty()) {
        mimeType = mimeTypeForFileNameOnly(dispositionFileName).name().toLatin1();
    }
    // Lower case is needed because the alias table is matched exactly.
    return iconNameForMimetype(
        QString::fromLatin1(mimeType).toLower(), dispositionFileName, ct ? ct->name() : QString());
}
