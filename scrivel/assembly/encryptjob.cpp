/*
 * Runs one asynchronous QGpgME encryption: prepare() yields the protocol or null, which ends
 * process() at once, and the result handler turns the cipher text into the MIME structure for the
 * chosen format.
 */
#include "encryptjob.h"

#include "cryptojobbase_p.h"
#include "cryptoutil_p.h"

#include "qgpgme/encryptjob.h"
#include "qgpgme/protocol.h"
#include "zuvomime/content.h"

#include <gpgme++/encryptionresult.h>

using namespace Scrivel;

EncryptJob::EncryptJob(QObject *parent)
    : EncryptingJobBase(*new CryptoJobBasePrivate(this), parent)
{ }

EncryptJob::~EncryptJob() = default;

void EncryptJob::process()
{
    Q_D(CryptoJobBase);
    const QGpgME::Protocol *proto = d->prepare();
    if (!proto) {
        return;
    }
    const bool smime = d->format & Sigvard::SmimeFormatsMask;
    // The arguments are armor and text mode: inline OpenPGP gets both, OpenPGP/MIME armor only,
    // S/MIME neither.
    QGpgME::EncryptJob *job = proto->encryptJob(!smime, d->format == Sigvard::FormatInlineOpenPgp);
    CryptoJob::applyGnupgHome(job, d->gnupgHome);
    connect(job, &QGpgME::EncryptJob::result, this,
        [d](const GpgME::EncryptionResult &result, const QByteArray &cipherText) {
            if (!d->failedWith(result.error(), "encrypting failed:")) {
                // The hash name plays no part in an encrypted structure.
                d->produce(
                    Util::buildCryptoContent(d->content, cipherText, d->format, false, "pgp-sha1"));
            }
        });
    // The final true is alwaysTrust: keys of unproven validity are accepted, so choosing them is
    // up to the caller.
    d->checkStarted(job, job->start(d->keys, d->bytesToEncrypt(), true));
}
