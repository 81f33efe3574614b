// The decisions around resizing: whether a part is to be resized, how a resized part is renamed,
// whether a message's recipients allow it and whether there is an image at all. Reads the
// composer settings at each call.
#pragma once

#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentpart.h"

#include <QList>
#include <QStringList>

namespace Scrivel
{
class SCRIVEL_EXPORT ImageResizePolicy
{
public:
    bool shouldResizeAttachment(const Medulo::AttachmentPart::Ptr &part) const;
    void renameResizedAttachment(const Medulo::AttachmentPart::Ptr &part) const;
    bool recipientsAllowResize(const QStringList &emails) const;
    bool containsImage(const QList<Medulo::AttachmentPart::Ptr> &parts) const;
    static bool isImageMimeType(const QByteArray &mimeType);
};
}
