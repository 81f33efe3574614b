/*
 * Holds the source URL and size limit for jobs that load an attachment from a URL; it only stores
 * them, and the subclass applies them when it runs.
 */
#include "attachmentfromurlbasejob.h"

namespace Medulo
{
class AttachmentFromUrlBaseJobPrivate
{
public:
    QUrl url;
    // The folder job reads -1 as no limit.
    qint64 maxSize = -1;
};

AttachmentFromUrlBaseJob::AttachmentFromUrlBaseJob(const QUrl &url, QObject *parent)
    : AttachmentLoadJob(parent)
    , d(std::make_unique<AttachmentFromUrlBaseJobPrivate>())
{
    d->url = url;
}

AttachmentFromUrlBaseJob::~AttachmentFromUrlBaseJob() = default;

qint64 AttachmentFromUrlBaseJob::maximumAllowedSize() const
{
    return d->maxSize;
}

void AttachmentFromUrlBaseJob::setMaximumAllowedSize(qint64 size)
{
    d->maxSize = size;
}

QUrl AttachmentFromUrlBaseJob::url() const
{
    return d->url;
}

void AttachmentFromUrlBaseJob::setUrl(const QUrl &url)
{
    d->url = url;
}
}
