// Collects the image parts of a MIME tree that belong to a multipart/related part: the images
// an HTML body embeds.
#pragma once

#include "medulo/medulo_export.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace ZuvoMime
{
class Content;
}

namespace Medulo
{
class ImageCollectorPrivate;

class MEDULO_EXPORT ImageCollector
{
public:
    ImageCollector();
    ~ImageCollector();

    // Walks the tree below and including content; the list grows with every walk.
    void collectImagesFrom(ZuvoMime::Content *content);

    // The parts belong to the walked tree, which must outlive the use of this list.
    [[nodiscard]] const std::vector<ZuvoMime::Content *> &images() const;

private:
    Q_DISABLE_COPY(ImageCollector)
    std::unique_ptr<ImageCollectorPrivate> const d;
};
}
