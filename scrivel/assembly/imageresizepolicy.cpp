/*
 * Answers the questions around image resizing from the current composer settings and holds no
 * state of its own. Name patterns, MIME types and size are tested on a part, address patterns on
 * the recipients. Renaming changes the file name that the patterns are tested against, so it
 * belongs after the decision to resize.
 */
#include "imageresizepolicy.h"

#include "scrivel/assembly/scrivelsettings.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

using namespace Scrivel;

bool ImageResizePolicy::isImageMimeType(const QByteArray &mimeType)
{
    return mimeType == "image/jpeg" || mimeType == "image/gif" || mimeType == "image/png";
}

bool ImageResizePolicy::shouldResizeAttachment(const Medulo::AttachmentPart::Ptr &part) const
{
    // Blank pieces are dropped, because an empty pattern is contained in every name: " logo;
    // ;photo" leaves "logo" and "photo".
    QStringList patterns;
    for (const QString &piece :
        ScrivelSettings::filterSourcePattern().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) {
            patterns.append(trimmed);
        }
    }
    if (!patterns.isEmpty()) {
        const QString fileName = part->fileName();
        // A pattern is a case-sensitive substring, not a wildcard, and one hit is enough. With no
        // patterns left, the filter type is not looked at.
        const bool matches = std::any_of(patterns.cbegin(), patterns.cend(),
            [&fileName](const QString &p) { return fileName.contains(p); });
        switch (ScrivelSettings::filterSourceType()) {
        case ScrivelSettings::EnumFilterSourceType::IncludeFilesWithPattern:
            if (!matches) {
                return false;
            }
            break;
        case ScrivelSettings::EnumFilterSourceType::ExcludeFilesWithPattern:
            if (matches) {
                return false;
            }
            break;
        default:
            break;
        }
    }
    // An empty list does not restrict anything; splitting it would give one empty entry that
    // rejects every typed part.
    if (ScrivelSettings::resizeImagesWithFormats()
        && !ScrivelSettings::resizeImagesWithFormatsType().isEmpty()) {
        const QStringList types
            = ScrivelSettings::resizeImagesWithFormatsType().split(QLatin1Char(';'));
        if (!types.contains(QString::fromLatin1(part->mimeType()))) {
            return false;
        }
    }
    if (ScrivelSettings::skipImageLowerSizeEnabled()) {
        // The limit is in KiB and must be exceeded: with 100, a part of 102400 bytes is left alone
        // and one of 102401 qualifies. The qint64 cast keeps the product from overflowing an int
        // for large settings.
        return part->size() > qint64(ScrivelSettings::skipImageLowerSize()) * 1024
            && isImageMimeType(part->mimeType());
    }
    return true;
}

void ImageResizePolicy::renameResizedAttachment(const Medulo::AttachmentPart::Ptr &part) const
{
    const QString pattern = ScrivelSettings::renameResizedImagesPattern();
    if (!ScrivelSettings::renameResizedImages() || pattern.isEmpty()) {
        return;
    }
    const QString fileName = part->fileName();
    QString name = pattern;
    name.replace(QLatin1String("%t"), QTime::currentTime().toString(Qt::TextDate));
    name.replace(QLatin1String("%d"), QDate::currentDate().toString(Qt::TextDate));
    // %n stands for the whole file name with its extension, and %e for all that follows the first
    // dot: for "pic.old.png", "thumb.%e" becomes "thumb.old.png".
    name.replace(QLatin1String("%n"), fileName);
    name.replace(QLatin1String("%e"), QFileInfo(fileName).completeSuffix());
    const QString format = ScrivelSettings::writeFormat();
    if (format == QLatin1String("JPG")) {
        name.replace(QLatin1String("%x"), QStringLiteral("jpg"));
    } else if (format == QLatin1String("PNG")) {
        name.replace(QLatin1String("%x"), QStringLiteral("png"));
    }
    part->setFileName(name);
    part->setName(name);
}

bool ImageResizePolicy::recipientsAllowResize(const QStringList &emails) const
{
    // Needed because all_of and none_of are true for an empty list.
    if (emails.isEmpty()) {
        return false;
    }
    const int type = ScrivelSettings::filterRecipientType();
    if (type == ScrivelSettings::EnumFilterRecipientType::NoFilter) {
        return true;
    }
    const QString doNot = ScrivelSettings::doNotResizeEmailsPattern();
    const QString resize = ScrivelSettings::resizeEmailsPattern();
    if (doNot.isEmpty() && resize.isEmpty()) {
        return true;
    }
    const auto contains
        = [](const QString &p) { return [p](const QString &e) { return e.contains(p); }; };
    switch (type) {
    case ScrivelSettings::EnumFilterRecipientType::ResizeEachEmailsContainsPattern:
        // The pattern the chosen type relies on must be set: if only the other one is, the answer
        // is no.
        return !resize.isEmpty() && std::all_of(emails.cbegin(), emails.cend(), contains(resize));
    case ScrivelSettings::EnumFilterRecipientType::ResizeOneEmailContainsPattern:
        return !resize.isEmpty() && std::any_of(emails.cbegin(), emails.cend(), contains(resize));
    case ScrivelSettings::EnumFilterRecipientType::DontResizeEachEmailsContainsPattern:
        // Refuses only if every address matches, while the next case refuses at the first match.
        // With the pattern "@example.org", one recipient there and one elsewhere are allowed here
        // but refused below.
        return !doNot.isEmpty() && !std::all_of(emails.cbegin(), emails.cend(), contains(doNot));
    case ScrivelSettings::EnumFilterRecipientType::DontResizeOneEmailContainsPattern:
        return !doNot.isEmpty() && std::none_of(emails.cbegin(), emails.cend(), contains(doNot));
    default:
        return false;
    }
}

bool ImageResizePolicy::containsImage(const QList<Medulo::AttachmentPart::Ptr> &parts) const
{
    return std::any_of(
        parts.cbegin(), parts.cend(), [](const auto &p) { return isImageMimeType(p->mimeType()); });
}
