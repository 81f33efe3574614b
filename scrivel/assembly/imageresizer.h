// Scales one image attachment to the bounds of the composer settings and writes it back in its
// own format or the configured fall-back format.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Scrivel
{
class SCRIVEL_EXPORT ImageResizer
{
public:
    ImageResizer();
    ~ImageResizer();

    void setName(const QString &name);
    void setMimetype(const QByteArray &mimeType);
    // The format is detected from the data, never taken from the declared type.
    bool loadImageFromData(const QByteArray &data);
    // True only when a scaled image was written.
    bool resizeImage();
    QByteArray imageArray() const;
    // The type of what resizeImage() wrote.
    QByteArray mimetype() const;
    // The name fitted to the written format.
    QString generateNewName();

private:
    Q_DISABLE_COPY(ImageResizer)
    class ImageResizerPrivate;
    std::unique_ptr<ImageResizerPrivate> const d;
};
}
