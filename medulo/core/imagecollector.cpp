/*
 * Walks a MIME tree depth first, parent before children, and gathers the image nodes that sit
 * directly in a multipart/related node. Calls add to the same list, so several trees can be
 * collected, and a tree passed twice is listed twice.
 */
#include "imagecollector.h"

#include "medulo/core/medulo_debug.h"

#include "zuvomime/content.h"

using namespace Medulo;

class Medulo::ImageCollectorPrivate
{
public:
    std::vector<ZuvoMime::Content *> images;
};

namespace
{
bool isImageInRelated(ZuvoMime::Content *node)
{
    const auto *contentType = node->contentType(false);
    if (!contentType || !contentType->isImage()) {
        return false;
    }
    ZuvoMime::Content *parent = node->parent();
    if (!parent) {
        return false;
    }
    // Only the direct parent counts: an image in a multipart/mixed is left out even if that lies
    // within a multipart/related.
    const auto *parentType = parent->contentType(false);
    return parentType && parentType->isMultipart()
        && parentType->subType().compare("related", Qt::CaseInsensitive) == 0;
}
}

ImageCollector::ImageCollector()
    : d(std::make_unique<ImageCollectorPrivate>())
{ }

ImageCollector::~ImageCollector() = default;

void ImageCollector::collectImagesFrom(ZuvoMime::Content *node)
{
    if (!node) {
        return;
    }
    if (isImageInRelated(node)) {
        const auto *contentId = node->contentID(false);
        qCWarning(MEDULO_LOG) << "Adding image"
                              << (contentId ? contentId->identifier() : QByteArray());
        d->images.push_back(node);
    }
    const auto children = node->contents();
    for (ZuvoMime::Content *child : children) {
        collectImagesFrom(child);
    }
}

// The nodes are not owned here, so the pointers are usable only while their tree exists.
const std::vector<ZuvoMime::Content *> &ImageCollector::images() const
{
    return d->images;
}
