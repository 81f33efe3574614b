/*
 * Hands out resized copies of image attachments and remembers them in one table for the whole
 * process. partForMessage() drops entries whose original is gone, compares a digest of the part
 * and the settings with the stored one, and calls resized() when no entry fits. cachedCopy() only
 * looks up and does not compare digests, so it can return a copy made before the data or settings
 * changed. The table has no lock, so calls must not overlap.
 */
#include "resizedimagecache_p.h"

#include "imageresizepolicy.h"
#include "imageresizer.h"
#include "scrivel/assembly/scrivelsettings.h"

#include "zuvocoreaddons/zuvotesthooks.h"

#include <QCryptographicHash>
#include <QHash>
#include <QWeakPointer>

using namespace Scrivel;

namespace
{
// One remembered copy. The table is keyed by the part's address, which a later part may be given
// again, so the original is kept to prove that the entry belongs to the part asked about.
struct Entry
{
    // Weak, so that the table does not keep the attachment alive.
    QWeakPointer<Medulo::AttachmentPart> original;
    QByteArray source; // digest of what the copy was made from
    Medulo::AttachmentPart::Ptr result;
};

QHash<const Medulo::AttachmentPart *, Entry> &cache()
{
    static QHash<const Medulo::AttachmentPart *, Entry> entries;
    return entries;
}

// Everything the result depends on: the part's own fields and every resizing setting.
QByteArray sourceDigest(const Medulo::AttachmentPart &part)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(part.data());
    QStringList fields { part.name(), part.fileName(), QString::fromLatin1(part.mimeType()),
        QString::number(part.size()) };
    const QList<QVariant> settings { ScrivelSettings::reduceImageToMaximum(),
        ScrivelSettings::enlargeImageToMinimum(), ScrivelSettings::maximumWidth(),
        ScrivelSettings::maximumHeight(), ScrivelSettings::minimumWidth(),
        ScrivelSettings::minimumHeight(), ScrivelSettings::customMaximumWidth(),
        ScrivelSettings::customMaximumHeight(), ScrivelSettings::customMinimumWidth(),
        ScrivelSettings::customMinimumHeight(), ScrivelSettings::keepImageRatio(),
        ScrivelSettings::writeFormat(), ScrivelSettings::skipImageLowerSizeEnabled(),
        ScrivelSettings::skipImageLowerSize(), ScrivelSettings::filterSourcePattern(),
        int(ScrivelSettings::filterSourceType()), ScrivelSettings::renameResizedImages(),
        ScrivelSettings::renameResizedImagesPattern(), ScrivelSettings::resizeImagesWithFormats(),
        ScrivelSettings::resizeImagesWithFormatsType() };
    for (const QVariant &v : settings) {
        fields.append(v.toString());
    }
    // The separator keeps neighbouring fields apart: without it "1", "23" and "12", "3" would join
    // to the same text and the same digest.
    hash.addData(fields.join(QChar(0x1f)).toUtf8());
    return hash.result();
}

// Returns the very pointer it was given when the policy declines or the image cannot be loaded or
// resized; partForMessage() relies on that identity to tell whether a copy was made.
Medulo::AttachmentPart::Ptr resized(const Medulo::AttachmentPart::Ptr &part)
{
    const ImageResizePolicy policy;
    if (!policy.shouldResizeAttachment(part)) {
        return part;
    }
    ImageResizer resizer;
    resizer.setName(part->name());
    resizer.setMimetype(part->mimeType());
    if (!resizer.loadImageFromData(part->data()) || !resizer.resizeImage()) {
        return part;
    }
    Medulo::AttachmentPart::Ptr copy(new Medulo::AttachmentPart);
    copy->setFileName(part->fileName());
    copy->setDescription(part->description());
    copy->setInline(part->isInline());
    copy->setCharset(part->charset());
    copy->setCompressed(part->isCompressed());
    copy->setEncrypted(part->isEncrypted());
    copy->setSigned(part->isSigned());
    copy->setUrl(part->url());
    // Type and data both come from the resizer, so they agree even when the image was written in
    // another format.
    copy->setMimeType(resizer.mimetype());
    copy->setData(resizer.imageArray());
    if (part->isAutoEncoding()) {
        copy->setAutoEncoding(true);
    } else {
        copy->setEncoding(part->encoding());
    }
    copy->setName(resizer.generateNewName());
    policy.renameResizedAttachment(copy);
    return copy;
}
}

Medulo::AttachmentPart::Ptr ResizedImageCache::partForMessage(
    const Medulo::AttachmentPart::Ptr &part)
{
    if (!part) {
        return part;
    }
    // The static initialiser runs once, so the reset hook is registered a single time however
    // often this is called.
    static const bool registered = [] {
        ZuvoTestHooks::registerReset([] { cache().clear(); });
        return true;
    }();
    Q_UNUSED(registered)
    // Entries of parts that are gone would hold their copies forever.
    for (auto it = cache().begin(); it != cache().end();) {
        // erase() already returns the following entry, so the iterator moves on exactly once in
        // either case.
        it = it->original.isNull() ? cache().erase(it) : std::next(it);
    }
    const QByteArray source = sourceDigest(*part);
    const auto it = cache().constFind(part.data());
    // The address alone is not enough: the original must still be this part and the digest must
    // match. When the maximum width setting goes from 800 to 640, the digest differs and the copy
    // is made anew.
    if (it != cache().constEnd() && it->original.toStrongRef() == part && it->source == source) {
        return it->result;
    }
    const Medulo::AttachmentPart::Ptr result = resized(part);
    // A part left as it was is not remembered: it is itself the answer, at no cost.
    if (result == part) {
        // Also removes an older copy, such as one made before the settings stopped asking for a
        // resize, which cachedCopy() would otherwise still return.
        cache().remove(part.data());
    } else {
        cache().insert(part.data(), Entry { part.toWeakRef(), source, result });
    }
    return result;
}

Medulo::AttachmentPart::Ptr ResizedImageCache::cachedCopy(const Medulo::AttachmentPart::Ptr &part)
{
    const auto it = cache().constFind(part.data());
    if (!part || it == cache().constEnd() || it->original.toStrongRef() != part) {
        return {};
    }
    return it->result;
}

void ResizedImageCache::clear()
{
    cache().clear();
}
