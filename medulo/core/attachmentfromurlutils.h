// Picks the load job for a URL: a folder is zipped, anything else is read as a file.
#pragma once

#include "medulo/medulo_export.h"

#include <QUrl>

class QObject;

namespace Medulo
{
class AttachmentFromUrlBaseJob;

namespace AttachmentFromUrlUtils
{
// Not started; the size limit of the core settings applies when it is above 0.
MEDULO_EXPORT AttachmentFromUrlBaseJob *createAttachmentJob(const QUrl &url, QObject *parent);
}
}
