/*
 * Signs one node with a single QGpgME job whose armor, text mode and signature mode all follow
 * from the format. The result handler builds the signed node and passes it to produce(), unless
 * failedWith() reports an error. The signers live in the shared CryptoJobBasePrivate, so there is
 * no private class here.
 */
#include "signjob.h"

#include "cryptojobbase_p.h"
#include "cryptoutil_p.h"

#include "qgpgme/protocol.h"
#include "qgpgme/signjob.h"
#include "zuvomime/content.h"

#include <gpgme++/signingresult.h>

using namespace Scrivel;

SignJob::SignJob(QObject *parent)
    : CryptoJobBase(*new CryptoJobBasePrivate(this), parent)
{ }

SignJob::~SignJob() = default;

void SignJob::setSigningKeys(const std::vector<GpgME::Key> &signers)
{
    Q_D(CryptoJobBase);
    d->signers = signers;
}

void SignJob::process()
{
    Q_D(CryptoJobBase);
    const QGpgME::Protocol *proto = d->prepare();
    if (!proto) {
        return;
    }
    const bool inlineText = d->format == Sigvard::FormatInlineOpenPgp;
    const bool opaque = d->format == Sigvard::FormatSmimeOpaque;
    // Armor is off for both S/MIME formats and on for the OpenPGP ones.
    QGpgME::SignJob *job
        = proto->signJob(!(opaque || d->format == Sigvard::FormatSmime), inlineText);
    CryptoJob::applyGnupgHome(job, d->gnupgHome);
    connect(job, &QGpgME::SignJob::result, this,
        [d](const GpgME::SigningResult &result, const QByteArray &signature) {
            if (!d->failedWith(result.error(), "signing failed:")) {
                const QByteArray hashName = result.createdSignature(0).hashAlgorithmAsString();
                d->produce(
                    Util::buildCryptoContent(d->content, signature, d->format, true, hashName));
            }
        });
    // Inline gives Clearsigned and opaque S/MIME NormalSignatureMode; OpenPGP/MIME and plain
    // S/MIME both fall through to Detached.
    const GpgME::SignatureMode mode
        = inlineText ? GpgME::Clearsigned : (opaque ? GpgME::NormalSignatureMode : GpgME::Detached);
    d->checkStarted(job, job->start(d->signers, d->bytesToSign(), mode));
}
