/*
 * Stores the part for the load jobs and defers their work to the event loop.
 */
#include "attachmentloadjob.h"

#include <QTimer>

namespace Medulo
{
class AttachmentLoadJobPrivate
{
public:
    AttachmentPart::Ptr part;
};

AttachmentLoadJob::AttachmentLoadJob(QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<AttachmentLoadJobPrivate>())
{ }

AttachmentLoadJob::~AttachmentLoadJob() = default;

void AttachmentLoadJob::start()
{
    // Lets the caller connect to the result first, even if doStart() fails at once.
    QTimer::singleShot(0, this, &AttachmentLoadJob::doStart);
}

AttachmentPart::Ptr AttachmentLoadJob::attachmentPart() const
{
    return d->part;
}

void AttachmentLoadJob::setAttachmentPart(const AttachmentPart::Ptr &part)
{
    d->part = part;
}
}
