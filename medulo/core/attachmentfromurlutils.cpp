/*
 * Chooses between the folder job and the file job by the MIME type that Qt's database gives for
 * the URL, then puts the configured size limit on whichever was made.
 */
#include "attachmentfromurlutils.h"

#include "attachmentfromfolderjob.h"
#include "attachmentfromurljob.h"
#include "medulo_debug.h"
#include "medulosettingsbase.h"

#include <QMimeDatabase>

namespace Medulo
{
AttachmentFromUrlBaseJob *AttachmentFromUrlUtils::createAttachmentJob(
    const QUrl &url, QObject *parent)
{
    AttachmentFromUrlBaseJob *job = nullptr;
    if (QMimeDatabase().mimeTypeForUrl(url).name() == QLatin1String("inode/directory")) {
        qCDebug(MEDULO_LOG) << "Creating attachment from folder";
        job = new AttachmentFromFolderJob(url, parent);
    } else {
        qCDebug(MEDULO_LOG) << "Creating attachment from file";
        job = new AttachmentFromUrlJob(url, parent);
    }
    const int maximumAttachmentSize = MeduloSettingsBase::self()->maximumAttachmentSize();
    // With a setting of 0 or less the job keeps the limit it was constructed with.
    if (maximumAttachmentSize > 0) {
        job->setMaximumAllowedSize(maximumAttachmentSize);
    }
    return job;
}
}
