#include "signencryptjob.h"

#include "contentjobbase_p.h"
#include "cryptojob_p.h"
#include "cryptoutil_p.h"
#include "protectedheadersjob.h"
#include "scrivel_debug.h"

#include "qgpgme/encryptjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/signencryptjob.h"
#include "qgpgme/signjob.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <gpgme++/encryptionresult.h>
#include <gpgme++/signingresult.h>

using namespace Scrivel;
using namespace ZuvoMime;

class Scrivel::SignEncryptJobPrivate : public ContentJobBasePrivate
{
public:
    explicit SignEncryptJobPrivate(SignEncryptJob *qq)
        : ContentJobBasePrivate(qq)
    { }

    void operationResult(const GpgME::SigningResult &signingResult,
        const GpgME::EncryptionResult &encryptionResult, const QByteArray &cipherText);
    // S/MIME in two steps, so the envelope holds a MIME entity (multipart/signed, or an opaque
    // signed-data part) as every S/MIME reader expects: gpgsm has no combined operation, and the
    // bare signature it would otherwise put in the envelope is no entity.
    void startSmimeSigning(const QGpgME::Protocol *proto);
    void smimeSigned(const GpgME::SigningResult &result, const QByteArray &signature);
    void smimeEncrypted(const GpgME::EncryptionResult &result, const QByteArray &cipherText);

    std::vector<GpgME::Key> signers;
    std::vector<GpgME::Key> keys;
    QStringList recipients;
    Sigvard::CryptoMessageFormat format = Sigvard::CryptoMessageFormat(0);
    std::unique_ptr<Content> content;
    Message *skeletonMessage = nullptr;
    bool protectedHeaders = true;
    bool obvoscate = false;
    QString gnupgHome;

    Q_DECLARE_PUBLIC(SignEncryptJob)
};

SignEncryptJob::SignEncryptJob(QObject *parent)
    : ContentJobBase(*new SignEncryptJobPrivate(this), parent)
{ }

SignEncryptJob::~SignEncryptJob() = default;

void SignEncryptJob::setContent(std::unique_ptr<Content> content)
{
    Q_D(SignEncryptJob);
    d->content = std::move(content);
}

void SignEncryptJob::setCryptoMessageFormat(Sigvard::CryptoMessageFormat format)
{
    Q_D(SignEncryptJob);
    d->format = format;
}

void SignEncryptJob::setSkeletonMessage(Message *skeletonMessage)
{
    Q_D(SignEncryptJob);
    d->skeletonMessage = skeletonMessage;
}

void SignEncryptJob::setProtectedHeaders(bool protectedHeaders)
{
    Q_D(SignEncryptJob);
    d->protectedHeaders = protectedHeaders;
}

void SignEncryptJob::setProtectedHeadersObvoscate(bool obvoscate)
{
    Q_D(SignEncryptJob);
    d->obvoscate = obvoscate;
}

void SignEncryptJob::setGnupgHome(const QString &path)
{
    Q_D(SignEncryptJob);
    d->gnupgHome = path;
}

void SignEncryptJob::setSigningKeys(const std::vector<GpgME::Key> &signers)
{
    Q_D(SignEncryptJob);
    d->signers = signers;
}

void SignEncryptJob::setEncryptionKeys(const std::vector<GpgME::Key> &keys)
{
    Q_D(SignEncryptJob);
    d->keys = keys;
}

void SignEncryptJob::setRecipients(const QStringList &recipients)
{
    Q_D(SignEncryptJob);
    d->recipients = recipients;
}

std::vector<GpgME::Key> SignEncryptJob::encryptionKeys() const
{
    Q_D(const SignEncryptJob);
    return d->keys;
}

QStringList SignEncryptJob::recipients() const
{
    Q_D(const SignEncryptJob);
    return d->recipients;
}

void SignEncryptJob::doStart()
{
    Q_D(SignEncryptJob);
    if (d->protectedHeaders && d->skeletonMessage && (d->format & Sigvard::FormatOpenPgpMime)) {
        auto *job = new ProtectedHeadersJob;
        job->setContent(std::move(d->content));
        job->setSkeletonMessage(d->skeletonMessage);
        job->setObvoscate(d->obvoscate);
        appendSubjob(job);
    }
    ContentJobBase::doStart();
}

void SignEncryptJob::slotResult(ZuvoJob *job)
{
    Q_D(SignEncryptJob);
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

void SignEncryptJob::process()
{
    Q_D(SignEncryptJob);
    if ((!d->content || d->content->isEmpty()) && !d->collectedContents.empty()) {
        d->content = std::move(d->collectedContents.front());
    }
    const QGpgME::Protocol *proto = CryptoJob::protocolFor(d->format);
    if (!proto || !d->content) {
        // Reported rather than left waiting: the composer job above waits for every report.
        setError(InternalError);
        setErrorText(!proto ? zuvoi18n("No crypto backend is available for this format.")
                            : zuvoi18n("There is no content to encrypt."));
        emitResult();
        return;
    }
    if (d->keys.empty()) {
        setError(InputError);
        setErrorText(zuvoi18n("There are no keys to encrypt the message with."));
        emitResult();
        return;
    }
    qCDebug(SCRIVEL_LOG) << "creating signencrypt from:" << proto->name() << proto->displayName();

    if (d->format & Sigvard::SmimeFormatsMask) {
        d->startSmimeSigning(proto);
        return;
    }

    d->content->assemble();
    QByteArray bytes;
    if (d->format & Sigvard::FormatInlineOpenPgp) {
        bytes = d->content->decodedBody();
    } else if (d->format & Sigvard::FormatSmimeOpaque) {
        bytes = d->content->encodedContent();
    } else {
        bytes = d->content->encodedContent(NewlineType::CRLF);
    }

    const bool smime = d->format & Sigvard::SmimeFormatsMask;
    QGpgME::SignEncryptJob *job
        = proto->signEncryptJob(!smime, d->format == Sigvard::FormatInlineOpenPgp);
    CryptoJob::applyGnupgHome(job, d->gnupgHome);
    connect(job, &QGpgME::SignEncryptJob::result, this,
        [d](const GpgME::SigningResult &signingResult,
            const GpgME::EncryptionResult &encryptionResult, const QByteArray &cipherText) {
            d->operationResult(signingResult, encryptionResult, cipherText);
        });
    const GpgME::Error err = job->start(d->signers, d->keys, bytes, false);
    if (err.code()) {
        job->deleteLater();
        CryptoJob::setGpgError(this, err);
        emitResult();
    }
}

void SignEncryptJobPrivate::operationResult(const GpgME::SigningResult &signingResult,
    const GpgME::EncryptionResult &encryptionResult, const QByteArray &cipherText)
{
    Q_Q(SignEncryptJob);
    if (signingResult.error()) {
        qCDebug(SCRIVEL_LOG) << "signing failed:" << signingResult.error().asString();
        CryptoJob::setGpgError(q, signingResult.error());
        q->emitResult();
        return;
    }
    if (encryptionResult.error()) {
        qCDebug(SCRIVEL_LOG) << "encrypting failed:" << encryptionResult.error().asString();
        CryptoJob::setGpgError(q, encryptionResult.error());
        q->emitResult();
        return;
    }
    const QByteArray hashName = signingResult.createdSignature(0).hashAlgorithmAsString();
    producedContent = Util::buildCryptoContent(content, cipherText, format, false, hashName);
    q->emitResult();
}

void SignEncryptJobPrivate::startSmimeSigning(const QGpgME::Protocol *proto)
{
    Q_Q(SignEncryptJob);
    const bool opaque = format & Sigvard::FormatSmimeOpaque;
    content->assemble();
    if (!opaque && CryptoJob::escapeLineStarts(content.get())) {
        content->assemble();
    }
    // What the signature covers is what the reader checks it against: CRLF line ends.
    const QByteArray bytes
        = opaque ? content->encodedContent() : content->encodedContent(NewlineType::CRLF);
    QGpgME::SignJob *job = proto->signJob(false, false);
    CryptoJob::applyGnupgHome(job, gnupgHome);
    QObject::connect(job, &QGpgME::SignJob::result, q,
        [this](const GpgME::SigningResult &result, const QByteArray &signature) {
            smimeSigned(result, signature);
        });
    const GpgME::Error err
        = job->start(signers, bytes, opaque ? GpgME::NormalSignatureMode : GpgME::Detached);
    if (err.code()) {
        job->deleteLater();
        CryptoJob::setGpgError(q, err);
        q->emitResult();
    }
}

void SignEncryptJobPrivate::smimeSigned(
    const GpgME::SigningResult &result, const QByteArray &signature)
{
    Q_Q(SignEncryptJob);
    if (result.error().code()) {
        qCDebug(SCRIVEL_LOG) << "signing failed:" << result.error().asString();
        CryptoJob::setGpgError(q, result.error());
        q->emitResult();
        return;
    }
    const QByteArray hashName = result.createdSignature(0).hashAlgorithmAsString();
    content = Util::buildCryptoContent(content, signature, format, true, hashName);
    content->assemble();
    const QGpgME::Protocol *proto = CryptoJob::protocolFor(format);
    QGpgME::EncryptJob *job = proto->encryptJob(false, false);
    CryptoJob::applyGnupgHome(job, gnupgHome);
    QObject::connect(job, &QGpgME::EncryptJob::result, q,
        [this](const GpgME::EncryptionResult &encryption, const QByteArray &cipherText) {
            smimeEncrypted(encryption, cipherText);
        });
    const GpgME::Error err = job->start(keys, content->encodedContent(NewlineType::CRLF), false);
    if (err.code()) {
        job->deleteLater();
        CryptoJob::setGpgError(q, err);
        q->emitResult();
    }
}

void SignEncryptJobPrivate::smimeEncrypted(
    const GpgME::EncryptionResult &result, const QByteArray &cipherText)
{
    Q_Q(SignEncryptJob);
    if (result.error().code()) {
        qCDebug(SCRIVEL_LOG) << "encrypting failed:" << result.error().asString();
        CryptoJob::setGpgError(q, result.error());
        q->emitResult();
        return;
    }
    producedContent = Util::buildCryptoContent(content, cipherText, format, false, QByteArray());
    q->emitResult();
}
