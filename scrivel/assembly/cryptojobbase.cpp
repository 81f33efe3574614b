/*
 * Moves one node from its source to the engine. The node comes from setContent() or a content
 * sub-job, passes through the protected headers job if one was added, and is picked up by
 * prepare(), after which bytesToSign() or bytesToEncrypt() yields the engine's input and produce()
 * ends the job. The failure helpers report as well, so a caller has to return right after one of
 * them has done so.
 */
#include "cryptojobbase.h"
#include "cryptojobbase_p.h"

#include "protectedheadersjob.h"
#include "scrivel_debug.h"

#include "qgpgme/job.h"
#include "qgpgme/protocol.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <gpgme++/error.h>

using namespace Scrivel;
using namespace ZuvoMime;

CryptoJobBasePrivate::CryptoJobBasePrivate(CryptoJobBase *qq)
    : ContentJobBasePrivate(qq)
{ }

CryptoJobBasePrivate::~CryptoJobBasePrivate() = default;

void CryptoJobBasePrivate::fail(int code, const QString &text)
{
    Q_Q(CryptoJobBase);
    // Code and text are set before the report, because whoever receives the result reads them from
    // the job.
    q->setError(code);
    q->setErrorText(text);
    q->emitResult();
}

bool CryptoJobBasePrivate::failedWith(const GpgME::Error &error, const char *what)
{
    Q_Q(CryptoJobBase);
    // Code 0 means success; nothing is reported and the caller goes on.
    if (!error.code()) {
        return false;
    }
    qCDebug(SCRIVEL_LOG) << what << error.asString();
    CryptoJob::setGpgError(q, error);
    q->emitResult();
    return true;
}

void CryptoJobBasePrivate::checkStarted(QGpgME::Job *job, const GpgME::Error &error)
{
    if (error.code()) {
        // Deleted through the event loop, so the object still exists while the current calls
        // unwind.
        job->deleteLater();
        failedWith(error, "could not start:");
    }
}

const QGpgME::Protocol *CryptoJobBasePrivate::prepare()
{
    // An empty node counts as none. The front entry is the protected headers job's node:
    // slotResult() puts a content sub-job's node straight into `content` and bypasses the
    // collecting base for it. The entry may be null, which the check further down reports.
    if ((!content || content->isEmpty()) && !collectedContents.empty()) {
        content = std::move(collectedContents.front());
    }
    // Reported rather than left waiting: the composer job above waits for every report.
    const QGpgME::Protocol *proto = CryptoJob::protocolFor(format);
    if (!proto) {
        fail(JobBase::InternalError, zuvoi18n("No crypto backend is available for this format."));
        return nullptr;
    }
    if (!content) {
        fail(JobBase::InternalError,
            encrypts ? zuvoi18n("There is no content to encrypt.")
                     : zuvoi18n("There is no content to sign."));
        return nullptr;
    }
    content->assemble();
    qCDebug(SCRIVEL_LOG) << "crypto back-end:" << proto->name() << proto->displayName();
    return proto;
}

QByteArray CryptoJobBasePrivate::bytesToSign()
{
    if (format & Sigvard::FormatInlineOpenPgp) {
        return content->decodedBody();
    }
    if (format & Sigvard::FormatSmimeOpaque) {
        return content->encodedContent();
    }
    // A detached signature breaks when a server quotes "From " or a reader handles a leading
    // dash; quoted-printable keeps those lines the same for every hop.
    if (CryptoJob::escapeLineStarts(content.get())) {
        // The escapes went into the node itself, not a copy, so the bytes signed here are the ones
        // the node yields later. Changing the node after this point would break the signature.
        content->assemble();
    }
    return content->encodedContent(NewlineType::CRLF);
}

QByteArray CryptoJobBasePrivate::bytesToEncrypt() const
{
    if (format & Sigvard::FormatInlineOpenPgp) {
        return content->decodedBody();
    }
    return content->encodedContent(NewlineType::CRLF);
}

void CryptoJobBasePrivate::produce(std::unique_ptr<Content> node)
{
    Q_Q(CryptoJobBase);
    // Stored before the report, because a parent content job takes the node while it handles the
    // result.
    producedContent = std::move(node);
    q->emitResult();
}

CryptoJobBase::CryptoJobBase(CryptoJobBasePrivate &dd, QObject *parent)
    : ContentJobBase(dd, parent)
{ }

CryptoJobBase::~CryptoJobBase() = default;

void CryptoJobBase::setContent(std::unique_ptr<Content> content)
{
    Q_D(CryptoJobBase);
    d->content = std::move(content);
    if (d->content) {
        d->content->assemble();
    }
}

void CryptoJobBase::setCryptoMessageFormat(Sigvard::CryptoMessageFormat format)
{
    Q_D(CryptoJobBase);
    d->format = format;
}

void CryptoJobBase::setSkeletonMessage(Message *skeletonMessage)
{
    Q_D(CryptoJobBase);
    d->skeletonMessage = skeletonMessage;
}

void CryptoJobBase::setProtectedHeaders(bool protectedHeaders)
{
    Q_D(CryptoJobBase);
    d->protectedHeaders = protectedHeaders;
}

void CryptoJobBase::setGnupgHome(const QString &path)
{
    Q_D(CryptoJobBase);
    d->gnupgHome = path;
}

void CryptoJobBase::doStart()
{
    // Has to come before the base runs: with no sub-job queued, the base would go straight to
    // process() and the headers would be left out.
    addProtectedHeadersJob();
    ContentJobBase::doStart();
}

void CryptoJobBase::addProtectedHeadersJob()
{
    Q_D(CryptoJobBase);
    // Both doStart() and slotResult() call this, and whichever comes first adds the job; the flag
    // turns the second call into a no-op.
    if (d->protectedHeadersJobAdded || !d->protectedHeaders || !d->skeletonMessage
        || !(d->format & Sigvard::FormatOpenPgpMime)) {
        return;
    }
    d->protectedHeadersJobAdded = true;
    auto *job = new ProtectedHeadersJob;
    // Moves the node out, which leaves this job without one, so prepare() later takes the
    // protected node. When a content sub-job has yet to deliver, null is passed here and
    // slotResult() supplies the node.
    job->setContent(std::move(d->content));
    job->setSkeletonMessage(d->skeletonMessage);
    job->setObvoscate(d->obvoscate);
    appendSubjob(job);
}

void CryptoJobBase::slotResult(ZuvoJob *job)
{
    Q_D(CryptoJobBase);
    auto *contentJob = qobject_cast<ContentJobBase *>(job);
    // Failures, jobs that are not content jobs and the protected headers job take the normal road,
    // where the node is collected. Only a successful content sub-job gets the special handling
    // below.
    if (error() != NoError || job->error() != NoError || !contentJob
        || qobject_cast<ProtectedHeadersJob *>(job)) {
        ContentJobBase::slotResult(job);
        return;
    }
    // The content sub-job finished. A job that shares it with others (one encrypted copy per
    // recipient group) may not have been started itself: its protected headers come now.
    addProtectedHeadersJob();
    if (d->encrypts) {
        // A clone leaves the sub-job's node in place for the other encrypting jobs that share it;
        // a missing node stays null.
        d->content.reset(contentJob->content() ? contentJob->content()->clone() : nullptr);
    } else {
        d->content = contentJob->takeContent();
    }
    // Two entries are the content job that just finished, still listed until the composite base
    // handles it below, and the protected headers job behind it. With just one, the node stays
    // here for prepare().
    if (subjobs().size() == 2) {
        if (auto *protectedJob = qobject_cast<ProtectedHeadersJob *>(subjobs().last())) {
            protectedJob->setContent(std::move(d->content));
        }
    }
    // Skips ContentJobBase::slotResult(), which would take the node out of the sub-job and collect
    // it. The next encrypting job sharing that sub-job would then find nothing to clone.
    ZuvoCompositeJob::slotResult(job);
    d->runNextSubjob();
}
