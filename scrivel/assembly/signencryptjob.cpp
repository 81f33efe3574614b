/*
 * Signs and encrypts one node through QGpgME along one of two paths picked by the format. The
 * OpenPGP formats run a single combined job that ends in operationResult(). The S/MIME formats
 * chain two jobs: startSmimeSigning() leads to smimeSigned(), which starts the encryption that
 * ends in smimeEncrypted(). The steps run from result signals and share the fields of the private
 * base, above all content, which the signed entity replaces between the two S/MIME steps.
 */
#include "signencryptjob.h"

#include "cryptojobbase_p.h"
#include "cryptoutil_p.h"

#include "qgpgme/encryptjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/signencryptjob.h"
#include "qgpgme/signjob.h"
#include "zuvomime/content.h"

#include <gpgme++/encryptionresult.h>
#include <gpgme++/signingresult.h>

using namespace Scrivel;

class Scrivel::SignEncryptJobPrivate : public CryptoJobBasePrivate
{
public:
    explicit SignEncryptJobPrivate(SignEncryptJob *qq)
        : CryptoJobBasePrivate(qq)
    { }

    void operationResult(const GpgME::SigningResult &signingResult,
        const GpgME::EncryptionResult &encryptionResult, const QByteArray &cipherText);
    // S/MIME in two steps, so the envelope holds a MIME entity (multipart/signed, or an opaque
    // signed-data part) as every S/MIME reader expects: gpgsm has no combined operation, and the
    // bare signature it would otherwise put in the envelope is no entity.
    void startSmimeSigning(const QGpgME::Protocol *proto);
    void smimeSigned(const GpgME::SigningResult &result, const QByteArray &signature);
    void smimeEncrypted(const GpgME::EncryptionResult &result, const QByteArray &cipherText);

    Q_DECLARE_PUBLIC(SignEncryptJob)
};

SignEncryptJob::SignEncryptJob(QObject *parent)
    : EncryptingJobBase(*new SignEncryptJobPrivate(this), parent)
{ }

SignEncryptJob::~SignEncryptJob() = default;

void SignEncryptJob::setSigningKeys(const std::vector<GpgME::Key> &signers)
{
    Q_D(SignEncryptJob);
    // Only stored here and read when a signing operation is started, so the keys have to be set
    // before process() runs.
    d->signers = signers;
}

void SignEncryptJob::process()
{
    Q_D(SignEncryptJob);
    const QGpgME::Protocol *proto = d->prepare();
    if (!proto) {
        return;
    }
    if (d->format & Sigvard::SmimeFormatsMask) {
        d->startSmimeSigning(proto);
        return;
    }
    // Armored output for both OpenPGP formats; text mode is on only for inline OpenPGP.
    QGpgME::SignEncryptJob *job
        = proto->signEncryptJob(true, d->format == Sigvard::FormatInlineOpenPgp);
    CryptoJob::applyGnupgHome(job, d->gnupgHome);
    // With this as the context object Qt drops the connection when the job is destroyed, so the
    // lambda cannot run with a dangling d.
    connect(job, &QGpgME::SignEncryptJob::result, this,
        [d](const GpgME::SigningResult &signingResult,
            const GpgME::EncryptionResult &encryptionResult, const QByteArray &cipherText) {
            d->operationResult(signingResult, encryptionResult, cipherText);
        });
    // The last argument is alwaysTrust: being false, it leaves the backend's validity check of the
    // recipient keys in force.
    d->checkStarted(job, job->start(d->signers, d->keys, d->bytesToEncrypt(), false));
}

void SignEncryptJobPrivate::operationResult(const GpgME::SigningResult &signingResult,
    const GpgME::EncryptionResult &encryptionResult, const QByteArray &cipherText)
{
    // The order decides the error text: if both halves report an error, only the signing one is
    // passed on.
    if (failedWith(signingResult.error(), "signing failed:")
        || failedWith(encryptionResult.error(), "encrypting failed:")) {
        return;
    }
    // With several signers the hash name of the first signature stands for all of them.
    const QByteArray hashName = signingResult.createdSignature(0).hashAlgorithmAsString();
    produce(Util::buildCryptoContent(content, cipherText, format, false, hashName));
}

void SignEncryptJobPrivate::startSmimeSigning(const QGpgME::Protocol *proto)
{
    Q_Q(SignEncryptJob);
    const QByteArray bytes = bytesToSign();
    QGpgME::SignJob *job = proto->signJob(false, false);
    CryptoJob::applyGnupgHome(job, gnupgHome);
    QObject::connect(job, &QGpgME::SignJob::result, q,
        [this](const GpgME::SigningResult &result, const QByteArray &signature) {
            smimeSigned(result, signature);
        });
    // Opaque signing embeds the entity in the signature data. Plain FormatSmime gives false here
    // and so a detached signature, with the entity beside it in multipart/signed.
    const bool opaque = format & Sigvard::FormatSmimeOpaque;
    checkStarted(
        job, job->start(signers, bytes, opaque ? GpgME::NormalSignatureMode : GpgME::Detached));
}

void SignEncryptJobPrivate::smimeSigned(
    const GpgME::SigningResult &result, const QByteArray &signature)
{
    Q_Q(SignEncryptJob);
    if (failedWith(result.error(), "signing failed:")) {
        return;
    }
    const QByteArray hashName = result.createdSignature(0).hashAlgorithmAsString();
    // The signed entity has to be in content, and assembled, before bytesToEncrypt() is called
    // below; otherwise the envelope would be made from the unsigned node. The flag is true for a
    // signature and false for cipher text.
    content = Util::buildCryptoContent(content, signature, format, true, hashName);
    content->assemble();
    QGpgME::EncryptJob *job = CryptoJob::protocolFor(format)->encryptJob(false, false);
    CryptoJob::applyGnupgHome(job, gnupgHome);
    QObject::connect(job, &QGpgME::EncryptJob::result, q,
        [this](const GpgME::EncryptionResult &encryption, const QByteArray &cipherText) {
            smimeEncrypted(encryption, cipherText);
        });
    checkStarted(job, job->start(keys, bytesToEncrypt(), false));
}

void SignEncryptJobPrivate::smimeEncrypted(
    const GpgME::EncryptionResult &result, const QByteArray &cipherText)
{
    if (failedWith(result.error(), "encrypting failed:")) {
        return;
    }
    // The hash name is empty because this layer carries no signature; smimeSigned() has already
    // used the name for the inner entity.
    produce(Util::buildCryptoContent(content, cipherText, format, false, QByteArray()));
}
