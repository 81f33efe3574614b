/*
 * Runs one detached-signature check, either through start(), which returns at once and reports
 * with update(), or through exec(), which blocks and emits no signal here. Both store the
 * verification result first and then look up the signer's key, and the running flag is dropped
 * only after that.
 */
#include "verifydetachedbodypartmemento.h"

#include "cryptojobs_p.h"

#include "qgpgme/verifydetachedjob.h"

#include <QPointer>

using namespace Arborel;

namespace Arborel
{
class VerifyDetachedBodyPartMementoPrivate
{
public:
    VerifyDetachedBodyPartMementoPrivate(QGpgME::VerifyDetachedJob *job,
        QGpgME::KeyListJob *keyListJob, const QByteArray &signature, const QByteArray &signedData)
        : mSignature(signature)
        , mSignedData(signedData)
        , mJob(job)
        , mSigner(keyListJob)
    { }

    QByteArray mSignature;
    QByteArray mSignedData;
    // Turns null when the job is deleted elsewhere, which the tests for a null job rely on.
    QPointer<QGpgME::VerifyDetachedJob> mJob;
    SignerKeyLookup mSigner;
    GpgME::VerificationResult mVerifyResult;
};
}

VerifyDetachedBodyPartMemento::VerifyDetachedBodyPartMemento(QGpgME::VerifyDetachedJob *job,
    QGpgME::KeyListJob *keyListJob, const QByteArray &signature, const QByteArray &signedData)
    : d(std::make_unique<VerifyDetachedBodyPartMementoPrivate>(
        job, keyListJob, signature, signedData))
{ }

VerifyDetachedBodyPartMemento::~VerifyDetachedBodyPartMemento()
{
    releaseJob(d->mJob);
}

bool VerifyDetachedBodyPartMemento::start()
{
    if (!d->mJob) {
        return false;
    }
    connect(d->mJob.data(), &QGpgME::VerifyDetachedJob::result, this,
        &VerifyDetachedBodyPartMemento::onJobResult);
    const GpgME::Error err = d->mJob->start(d->mSignature, d->mSignedData);
    if (err.code()) {
        // The error is kept as the result; as nothing runs, no update() will follow.
        d->mVerifyResult = GpgME::VerificationResult(err);
        return false;
    }
    setRunning(true);
    return true;
}

void VerifyDetachedBodyPartMemento::exec()
{
    if (!d->mJob) {
        return;
    }
    setRunning(true);
    storeResult(d->mJob->exec(d->mSignature, d->mSignedData));
    // storeResult() has just read the audit log from the job, so the job may go only now.
    d->mJob->deleteLater();
    d->mJob = nullptr;
    d->mSigner.exec(d->mVerifyResult);
    setRunning(false);
}

void VerifyDetachedBodyPartMemento::storeResult(const GpgME::VerificationResult &result)
{
    d->mVerifyResult = result;
    if (d->mJob) {
        setAuditLog(d->mJob->auditLogError(), d->mJob->auditLogAsHtml());
    }
}

void VerifyDetachedBodyPartMemento::onJobResult(const GpgME::VerificationResult &result)
{
    storeResult(result);
    // The job has reported, so the destructor must not release it. A false from the look-up below
    // means that none is running, and finish() has to be called here.
    d->mJob = nullptr;
    if (!d->mSigner.start(result, this, [this] { finish(); })) {
        finish();
    }
}

void VerifyDetachedBodyPartMemento::finish()
{
    setRunning(false);
    Q_EMIT update(UpdateMode::Force);
}

const GpgME::VerificationResult &VerifyDetachedBodyPartMemento::verifyResult() const
{
    return d->mVerifyResult;
}

const GpgME::Key &VerifyDetachedBodyPartMemento::signingKey() const
{
    return d->mSigner.key();
}
