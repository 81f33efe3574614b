/*
 * Holds one image from loading to the encoded result. The name, the MIME type and the data go in
 * first, then resizeImage() scales and encodes into the buffer, and the getters describe that
 * result. The MIME type must be set before resizing because it selects the output format. The type
 * and the new name are worked out again from the same settings, so these must not change in
 * between.
 */
#include "imageresizer.h"

#include "scrivel/assembly/scrivelsettings.h"

#include <QBuffer>
#include <QImage>

using namespace Scrivel;

class ImageResizer::ImageResizerPrivate
{
public:
    // The format written: the source's own for JPEG and PNG, else the fall-back setting.
    QByteArray outputFormat() const
    {
        if (mimeType == "image/jpeg") {
            return QByteArrayLiteral("JPG");
        }
        if (mimeType == "image/png") {
            return QByteArrayLiteral("PNG");
        }
        const QByteArray format = ScrivelSettings::writeFormat().toLocal8Bit();
        return format.isEmpty() ? QByteArrayLiteral("PNG") : format;
    }

    QImage image;
    QBuffer buffer;
    QString name;
    QByteArray mimeType;
    QByteArray written;
};

ImageResizer::ImageResizer()
    : d(std::make_unique<ImageResizerPrivate>())
{ }

ImageResizer::~ImageResizer() = default;

void ImageResizer::setName(const QString &name)
{
    d->name = name;
}

void ImageResizer::setMimetype(const QByteArray &mimeType)
{
    d->mimeType = mimeType;
}

bool ImageResizer::loadImageFromData(const QByteArray &data)
{
    d->image = QImage::fromData(data);
    return !d->image.isNull();
}

bool ImageResizer::resizeImage()
{
    if (d->image.isNull()) {
        return false;
    }
    const int w = d->image.width();
    const int h = d->image.height();
    int nw = w;
    int nh = h;
    if (ScrivelSettings::reduceImageToMaximum()) {
        // A setting of -1 means that the custom value applies; the other three bounds work the
        // same way.
        const int maxW = ScrivelSettings::maximumWidth() == -1
            ? ScrivelSettings::customMaximumWidth()
            : ScrivelSettings::maximumWidth();
        const int maxH = ScrivelSettings::maximumHeight() == -1
            ? ScrivelSettings::customMaximumHeight()
            : ScrivelSettings::maximumHeight();
        // Each axis is clamped by itself and the ratio is restored when scaling: 4000x3000 with
        // maxima of 1600 gives a 1600x1600 box and, with the ratio kept, a 1600x1200 image.
        nw = qMin(w, maxW);
        nh = qMin(h, maxH);
    }
    if (ScrivelSettings::enlargeImageToMinimum()) {
        const int minW = ScrivelSettings::minimumWidth() == -1
            ? ScrivelSettings::customMinimumWidth()
            : ScrivelSettings::minimumWidth();
        const int minH = ScrivelSettings::minimumHeight() == -1
            ? ScrivelSettings::customMinimumHeight()
            : ScrivelSettings::minimumHeight();
        // Applied after the maximum, so the minimum wins a conflict: width 4000 with maximum 800
        // and minimum 1000 ends at 1000.
        nw = qMax(nw, minW);
        nh = qMax(nh, minH);
    }
    // A bound of 0 ("no size chosen") would scale the image away.
    if ((nw == w && nh == h) || nw <= 0 || nh <= 0) {
        return false;
    }
    // Drops the bytes of an earlier run. QBuffer ignores setData() while open, which is why the
    // buffer is closed again after saving.
    d->buffer.setData(QByteArray());
    if (!d->buffer.open(QIODevice::WriteOnly)) {
        return false;
    }
    d->image = d->image.scaled(nw, nh,
        ScrivelSettings::keepImageRatio() ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
        Qt::FastTransformation);
    d->written = d->outputFormat().toUpper();
    const bool ok = d->image.save(&d->buffer, d->written.constData(), -1);
    d->buffer.close();
    if (!ok) {
        d->written.clear();
    }
    return ok;
}

QByteArray ImageResizer::imageArray() const
{
    return d->buffer.data();
}

QByteArray ImageResizer::mimetype() const
{
    // Without a declared type the result stays empty, although outputFormat() would fall back to
    // the setting.
    if (d->mimeType.isEmpty()) {
        return {};
    }
    if (d->mimeType == "image/png" || d->mimeType == "image/jpeg") {
        return d->mimeType;
    }
    // Labelled by what was written: a fall-back written as "jpg" or "jpeg" is JPEG whatever
    // the case of the setting.
    const QByteArray format = d->outputFormat().toUpper();
    return (format == "JPG" || format == "JPEG") ? QByteArrayLiteral("image/jpeg")
                                                 : QByteArrayLiteral("image/png");
}

// Overwrites the stored name, yet calling it again gives the same name, since the extension it
// added is recognised.
QString ImageResizer::generateNewName()
{
    if (d->name.isEmpty()) {
        return {};
    }
    if (d->mimeType == "image/png" || d->mimeType == "image/jpeg") {
        return d->name;
    }
    const QByteArray format = d->outputFormat().toUpper();
    const QString ext
        = (format == "JPG" || format == "JPEG") ? QStringLiteral("jpg") : QStringLiteral("png");
    const QString lower = d->name.toLower();
    if (lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg"))
        || lower.endsWith(QLatin1String(".jpeg"))) {
        // Keeps the name up to and including its last dot: "Logo.PNG" written as JPEG becomes
        // "Logo.jpg". Another extension is kept and extended, so "anim.gif" written as PNG becomes
        // "anim.gif.png".
        d->name = d->name.left(d->name.lastIndexOf(QLatin1Char('.')) + 1) + ext;
    } else {
        d->name += QLatin1Char('.') + ext;
    }
    return d->name;
}
