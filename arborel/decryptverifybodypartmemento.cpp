/*
 * Runs one GpgME decrypt-and-verify job over a stored cipher text and keeps both results, the
 * plain text and the audit log. The background path, start() and then onJobResult(), and the
 * blocking exec() both end in storeResult(). Each then drops the job pointer, so a memento serves
 * one run and a later start() returns false. Only onJobResult() emits the update signal; a caller
 * of exec() reads the results as soon as it returns.
 */
#include "decryptverifybodypartmemento.h"

#include "cryptojobs_p.h"

#include "qgpgme/decryptverifyjob.h"

#include <QPointer>

using namespace Arborel;

namespace Arborel
{
class DecryptVerifyBodyPartMementoPrivate
{
public:
    QByteArray mCipherText;
    // Becomes null by itself when the job is deleted, hence the null checks before each use.
    QPointer<QGpgME::DecryptVerifyJob> mJob;
    GpgME::DecryptionResult mDecryptResult;
    GpgME::VerificationResult mVerifyResult;
    QByteArray mPlainText;
};
}

DecryptVerifyBodyPartMemento::DecryptVerifyBodyPartMemento(
    QGpgME::DecryptVerifyJob *job, const QByteArray &cipherText)
    : d(std::make_unique<DecryptVerifyBodyPartMementoPrivate>())
{
    d->mJob = job;
    d->mCipherText = cipherText;
}

DecryptVerifyBodyPartMemento::~DecryptVerifyBodyPartMemento()
{
    releaseJob(d->mJob);
}

bool DecryptVerifyBodyPartMemento::start()
{
    if (!d->mJob) {
        return false;
    }
    const GpgME::Error err = d->mJob->start(d->mCipherText);
    // The code is also non-zero for a cancelled start. The error is kept as the decryption result,
    // so decryptionResult() can tell why nothing ran.
    if (err.code()) {
        d->mDecryptResult = GpgME::DecryptionResult(err);
        return false;
    }
    connect(d->mJob.data(), &QGpgME::DecryptVerifyJob::result, this,
        &DecryptVerifyBodyPartMemento::onJobResult);
    setRunning(true);
    return true;
}

void DecryptVerifyBodyPartMemento::exec()
{
    if (!d->mJob) {
        return;
    }
    setRunning(true);
    QByteArray plainText;
    const auto result = d->mJob->exec(d->mCipherText, plainText);
    storeResult(result.first, result.second, plainText);
    d->mJob->deleteLater();
    d->mJob = nullptr;
}

void DecryptVerifyBodyPartMemento::storeResult(const GpgME::DecryptionResult &decryptResult,
    const GpgME::VerificationResult &verifyResult, const QByteArray &plainText)
{
    setRunning(false);
    d->mDecryptResult = decryptResult;
    d->mVerifyResult = verifyResult;
    d->mPlainText = plainText;
    // The audit log is read from the job, so both callers let go of the job only after this call.
    if (d->mJob) {
        setAuditLog(d->mJob->auditLogError(), d->mJob->auditLogAsHtml());
    }
}

void DecryptVerifyBodyPartMemento::onJobResult(const GpgME::DecryptionResult &decryptResult,
    const GpgME::VerificationResult &verifyResult, const QByteArray &plainText)
{
    storeResult(decryptResult, verifyResult, plainText);
    // The job deletes itself after it has reported.
    d->mJob = nullptr;
    // Last: a receiver may delete this memento.
    Q_EMIT update(UpdateMode::Force);
}

const GpgME::DecryptionResult &DecryptVerifyBodyPartMemento::decryptionResult() const
{
    return d->mDecryptResult;
}

const GpgME::VerificationResult &DecryptVerifyBodyPartMemento::verifyResult() const
{
    return d->mVerifyResult;
}

const QByteArray &DecryptVerifyBodyPartMemento::plainText() const
{
    return d->mPlainText;
}
