#include "signjob.h"

#include "contentjobbase_p.h"
#include "cryptojob_p.h"
#include "cryptoutil_p.h"
#include "protectedheadersjob.h"
#include "scrivel_debug.h"

#include "qgpgme/protocol.h"
#include "qgpgme/signjob.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <gpgme++/signingresult.h>

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::SignJobPrivate : public ContentJobBasePrivate
{
public:
    explicit SignJobPrivate(SignJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    void signingResult(const GpgME::SigningResult &result, const QByteArray &signature);

    std::unique_ptr<Content> content;
    Message *skeletonMessage = nullptr;
    std::vector<GpgME::Key> signers;
    Sigvard::CryptoMessageFormat format = Sigvard::CryptoMessageFormat(0);
    bool protectedHeaders = true;
    QString gnupgHome;

    Q_DECLARE_PUBLIC(SignJob)
};

SignJob::SignJob(QObject *parent)
    : ContentJobBase(*new SignJobPrivate(this), parent)
{ }

SignJob::~SignJob() = default;

void SignJob::setContent(std::unique_ptr<Content> content)
{
    Q_D(SignJob);
    d->content = std::move(content);
}

void SignJob::setCryptoMessageFormat(Sigvard::CryptoMessageFormat format)
{
    Q_D(SignJob);
    d->format = format;
}

void SignJob::setSigningKeys(const std::vector<GpgME::Key> &signers)
{
    Q_D(SignJob);
    d->signers = signers;
}

void SignJob::setSkeletonMessage(Message *skeletonMessage)
{
    Q_D(SignJob);
    d->skeletonMessage = skeletonMessage;
}

void SignJob::setProtectedHeaders(bool protectedHeaders)
{
    Q_D(SignJob);
    d->protectedHeaders = protectedHeaders;
}

void SignJob::setGnupgHome(const QString &path)
{
    Q_D(SignJob);
    d->gnupgHome = path;
}

void SignJob::doStart()
{
    Q_D(SignJob);
    if (d->protectedHeaders && d->skeletonMessage && (d->format & Sigvard::FormatOpenPgpMime)) {
        auto *job = new ProtectedHeadersJob;
        job->setContent(std::move(d->content));
        job->setSkeletonMessage(d->skeletonMessage);
        job->setObvoscate(false);
        appendSubjob(job);
    }
    ContentJobBase::doStart();
}

void SignJob::slotResult(ZuvoJob *job)
{
    Q_D(SignJob);
    if (error() == NoError && job->error() == NoError && subjobs().size() == 2) {
        // The content sub-job finished: its node goes to the protected headers job behind it.
        auto *protectedJob = qobject_cast<ProtectedHeadersJob *>(subjobs().last());
        auto *contentJob = qobject_cast<ContentJobBase *>(job);
        if (protectedJob && contentJob && contentJob != protectedJob) {
            protectedJob->setContent(contentJob->takeContent());
            ZuvoCompositeJob::slotResult(job);
            d->runNextSubjob();
            return;
        }
    }
    ContentJobBase::slotResult(job);
}

void SignJob::process()
{
    Q_D(SignJob);
    if (!d->content && !d->collectedContents.empty()) {
        d->content = std::move(d->collectedContents.front());
    }
    const QGpgME::Protocol *proto = CryptoJob::protocolFor(d->format);
    if (!d->content || !proto) {
        setError(InternalError);
        setErrorText(!d->content ? zuvoi18n("There is no content to sign.")
                                 : zuvoi18n("No crypto backend is available for this format."));
        emitResult();
        return;
    }
    qCDebug(SCRIVEL_LOG) << "creating signJob from:" << proto->name() << proto->displayName();

    d->content->assemble();
    QByteArray bytes;
    if (d->format & Sigvard::FormatInlineOpenPgp) {
        bytes = d->content->decodedBody();
    } else if (d->format & Sigvard::FormatSmimeOpaque) {
        bytes = d->content->encodedContent();
    } else {
        if (CryptoJob::escapeLineStarts(d->content.get())) {
            d->content->assemble();
        }
        bytes = d->content->encodedContent(NewlineType::CRLF);
    }

    const bool smime = d->format == Sigvard::FormatSmime || d->format == Sigvard::FormatSmimeOpaque;
    QGpgME::SignJob *job = proto->signJob(!smime, d->format == Sigvard::FormatInlineOpenPgp);
    CryptoJob::applyGnupgHome(job, d->gnupgHome);
    connect(job, &QGpgME::SignJob::result, this,
        [d](const GpgME::SigningResult &result, const QByteArray &signature) {
            d->signingResult(result, signature);
        });

    const GpgME::SignatureMode mode = d->format == Sigvard::FormatInlineOpenPgp
        ? GpgME::Clearsigned
        : (d->format == Sigvard::FormatSmimeOpaque ? GpgME::NormalSignatureMode : GpgME::Detached);
    const GpgME::Error err = job->start(d->signers, bytes, mode);
    if (err.code()) {
        job->deleteLater();
        CryptoJob::setGpgError(this, err);
        emitResult();
    }
}

void SignJobPrivate::signingResult(const GpgME::SigningResult &result, const QByteArray &signature)
{
    Q_Q(SignJob);
    if (result.error().code()) {
        qCDebug(SCRIVEL_LOG) << "signing failed:" << result.error().asString();
        CryptoJob::setGpgError(q, result.error());
        q->emitResult();
        return;
    }
    const QByteArray hashName = result.createdSignature(0).hashAlgorithmAsString();
    producedContent = Util::buildCryptoContent(content, signature, format, true, hashName);
    q->emitResult();
}
