#include "encryptjob.h"

#include "contentjobbase_p.h"
#include "cryptojob_p.h"
#include "cryptoutil_p.h"
#include "protectedheadersjob.h"
#include "scrivel_debug.h"

#include "qgpgme/encryptjob.h"
#include "qgpgme/protocol.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <gpgme++/encryptionresult.h>

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::EncryptJobPrivate : public ContentJobBasePrivate
{
public:
    explicit EncryptJobPrivate(EncryptJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    void encryptionResult(const GpgME::EncryptionResult &result, const QByteArray &cipherText);

    QString gnupgHome;
    QStringList recipients;
    std::vector<GpgME::Key> keys;
    Sigvard::CryptoMessageFormat format = Sigvard::CryptoMessageFormat(0);
    std::unique_ptr<Content> content;
    Message *skeletonMessage = nullptr;
    bool protectedHeaders = true;
    bool obvoscate = false;

    Q_DECLARE_PUBLIC(EncryptJob)
};

EncryptJob::EncryptJob(QObject *parent)
    : ContentJobBase(*new EncryptJobPrivate(this), parent)
{ }

EncryptJob::~EncryptJob() = default;

void EncryptJob::setContent(std::unique_ptr<Content> content)
{
    Q_D(EncryptJob);
    d->content = std::move(content);
    if (d->content) {
        d->content->assemble();
    }
}

void EncryptJob::setCryptoMessageFormat(Sigvard::CryptoMessageFormat format)
{
    Q_D(EncryptJob);
    d->format = format;
}

void EncryptJob::setSkeletonMessage(Message *skeletonMessage)
{
    Q_D(EncryptJob);
    d->skeletonMessage = skeletonMessage;
}

void EncryptJob::setProtectedHeaders(bool protectedHeaders)
{
    Q_D(EncryptJob);
    d->protectedHeaders = protectedHeaders;
}

void EncryptJob::setProtectedHeadersObvoscate(bool obvoscate)
{
    Q_D(EncryptJob);
    d->obvoscate = obvoscate;
}

void EncryptJob::setGnupgHome(const QString &path)
{
    Q_D(EncryptJob);
    d->gnupgHome = path;
}

void EncryptJob::setEncryptionKeys(const std::vector<GpgME::Key> &keys)
{
    Q_D(EncryptJob);
    d->keys = keys;
}

void EncryptJob::setRecipients(const QStringList &recipients)
{
    Q_D(EncryptJob);
    d->recipients = recipients;
}

std::vector<GpgME::Key> EncryptJob::encryptionKeys() const
{
    Q_D(const EncryptJob);
    return d->keys;
}

QStringList EncryptJob::recipients() const
{
    Q_D(const EncryptJob);
    return d->recipients;
}

void EncryptJob::doStart()
{
    Q_D(EncryptJob);
    if (d->keys.empty()) {
        // Reported rather than left waiting: the composer job above waits for every report.
        qCDebug(SCRIVEL_LOG) << "HELP! Encrypt job but have no keys to encrypt with.";
        setError(InputError);
        setErrorText(zuvoi18n("There are no keys to encrypt the message with."));
        emitResult();
        return;
    }
    if (d->protectedHeaders && d->skeletonMessage && (d->format & Sigvard::FormatOpenPgpMime)) {
        auto *job = new ProtectedHeadersJob;
        job->setContent(std::move(d->content));
        job->setSkeletonMessage(d->skeletonMessage);
        job->setObvoscate(d->obvoscate);
        appendSubjob(job);
    }
    ContentJobBase::doStart();
}

void EncryptJob::slotResult(ZuvoJob *job)
{
    Q_D(EncryptJob);
    auto *contentJob = qobject_cast<ContentJobBase *>(job);
    if (error() != NoError || job->error() != NoError || !contentJob
        || qobject_cast<ProtectedHeadersJob *>(job)) {
        ContentJobBase::slotResult(job);
        return;
    }
    // The composer job hands one content sub-job to all its encryption jobs: each takes a copy.
    d->content.reset(contentJob->content() ? contentJob->content()->clone() : nullptr);
    if (subjobs().size() == 2) {
        if (auto *protectedJob = qobject_cast<ProtectedHeadersJob *>(subjobs().last())) {
            protectedJob->setContent(std::move(d->content));
        }
    }
    ZuvoCompositeJob::slotResult(job);
    d->runNextSubjob();
}

void EncryptJob::process()
{
    Q_D(EncryptJob);
    if ((!d->content || d->content->isEmpty()) && !d->collectedContents.empty()) {
        d->content = std::move(d->collectedContents.front());
    }
    const QGpgME::Protocol *proto = CryptoJob::protocolFor(d->format);
    if (!proto) {
        qCDebug(SCRIVEL_LOG) << "HELP! Encrypt job but have protocol to encrypt with.";
        setError(InternalError);
        setErrorText(zuvoi18n("No crypto backend is available for this format."));
        emitResult();
        return;
    }
    if (!d->content) {
        setError(InternalError);
        setErrorText(zuvoi18n("There is no content to encrypt."));
        emitResult();
        return;
    }

    d->content->assemble();
    const QByteArray bytes = (d->format & Sigvard::FormatInlineOpenPgp)
        ? d->content->decodedBody()
        : d->content->encodedContent();
    qCDebug(SCRIVEL_LOG) << "got backend, starting job";

    const bool smime = d->format & Sigvard::SmimeFormatsMask;
    QGpgME::EncryptJob *job = proto->encryptJob(!smime, d->format == Sigvard::FormatInlineOpenPgp);
    CryptoJob::applyGnupgHome(job, d->gnupgHome);
    connect(job, &QGpgME::EncryptJob::result, this,
        [d](const GpgME::EncryptionResult &result, const QByteArray &cipherText) {
            d->encryptionResult(result, cipherText);
        });
    const GpgME::Error err = job->start(d->keys, bytes, true);
    if (err.code()) {
        job->deleteLater();
        CryptoJob::setGpgError(this, err);
        emitResult();
    }
}

void EncryptJobPrivate::encryptionResult(
    const GpgME::EncryptionResult &result, const QByteArray &cipherText)
{
    Q_Q(EncryptJob);
    if (result.error()) {
        CryptoJob::setGpgError(q, result.error());
        q->emitResult();
        return;
    }
    producedContent = Util::buildCryptoContent(content, cipherText, format, false, "pgp-sha1");
    q->emitResult();
}
