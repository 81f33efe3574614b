/*
 * Runs the reload as an asynchronous job: start() defers to doStart(), which hands the original
 * part's URL to a load job, and loadJobResult() turns that job's outcome into this one's. On
 * success the fresh part takes over the original's settings and becomes visible through
 * updatedPart(); on failure the load job's error is passed on. Each path must end in exactly one
 * emitResult(), as that is how a caller learns the outcome.
 */
#include "attachmentupdatejob.h"

#include "attachmentfromurlbasejob.h"
#include "attachmentfromurlutils.h"
#include "medulo_debug.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QTimer>

namespace Medulo
{
class AttachmentUpdateJobPrivate
{
public:
    explicit AttachmentUpdateJobPrivate(AttachmentUpdateJob *q)
        : q(q)
    { }

    void doStart();
    void loadJobResult(ZuvoJob *job);

    AttachmentUpdateJob *const q;
    AttachmentPart::Ptr originalPart;
    AttachmentPart::Ptr updatedPart;
};

void AttachmentUpdateJobPrivate::doStart()
{
    // A null part takes the same error path as a part without a URL.
    const QUrl url = originalPart ? originalPart->url() : QUrl();
    if (url.isEmpty()) {
        qCDebug(MEDULO_LOG) << " url is empty. We can't update file";
        q->setError(ZuvoJob::UserDefinedError);
        q->setErrorText(zuvoi18n("URL is empty."));
        q->emitResult();
        return;
    }
    AttachmentFromUrlBaseJob *job = AttachmentFromUrlUtils::createAttachmentJob(url, q);
    QObject::connect(job, &ZuvoJob::result, q, [this](ZuvoJob *job) { loadJobResult(job); });
    job->start();
}

void AttachmentUpdateJobPrivate::loadJobResult(ZuvoJob *job)
{
    if (job->error()) {
        q->setError(job->error());
        q->setErrorText(job->errorString());
        q->emitResult();
        return;
    }
    // The cast is unchecked at run time, so createAttachmentJob() must return only jobs derived
    // from AttachmentLoadJob.
    updatedPart = static_cast<AttachmentLoadJob *>(job)->attachmentPart();
    updatedPart->setName(originalPart->name());
    updatedPart->setFileName(originalPart->fileName());
    updatedPart->setDescription(originalPart->description());
    updatedPart->setSigned(originalPart->isSigned());
    updatedPart->setEncrypted(originalPart->isEncrypted());
    updatedPart->setEncoding(originalPart->encoding());
    updatedPart->setMimeType(originalPart->mimeType());
    updatedPart->setInline(originalPart->isInline());
    q->emitResult();
}

AttachmentUpdateJob::AttachmentUpdateJob(const AttachmentPart::Ptr &part, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<AttachmentUpdateJobPrivate>(this))
{
    d->originalPart = part;
}

AttachmentUpdateJob::~AttachmentUpdateJob() = default;

void AttachmentUpdateJob::start()
{
    // The zero timer lets start() return first, so even the empty-URL error is emitted from the
    // event loop.
    QTimer::singleShot(0, this, [this]() { d->doStart(); });
}

AttachmentPart::Ptr AttachmentUpdateJob::originalPart() const
{
    return d->originalPart;
}

AttachmentPart::Ptr AttachmentUpdateJob::updatedPart() const
{
    return d->updatedPart;
}
}
