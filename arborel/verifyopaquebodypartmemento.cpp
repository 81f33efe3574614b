/*
 * Verifies data that carries its own signature and keeps the content that the engine extracts from
 * it next to the result. start() returns at once and the work ends in finish(), which emits
 * update(); exec() takes the same steps while the caller waits. Both ways store the verification
 * result before the signer's key is looked up, because the look-up works from that result.
 */
#include "verifyopaquebodypartmemento.h"

#include "cryptojobs_p.h"

#include "qgpgme/verifyopaquejob.h"

#include <QPointer>

using namespace Arborel;

namespace Arborel
{
class VerifyOpaqueBodyPartMementoPrivate
{
public:
    VerifyOpaqueBodyPartMementoPrivate(
        QGpgME::VerifyOpaqueJob *job, QGpgME::KeyListJob *keyListJob, const QByteArray &signedData)
        : mSignedData(signedData)
        , mJob(job)
        , mSigner(keyListJob)
    { }

    QByteArray mSignedData;
    QPointer<QGpgME::VerifyOpaqueJob> mJob;
    SignerKeyLookup mSigner;
    GpgME::VerificationResult mVerifyResult;
    // Empty until a verification has delivered its output; a start() that fails leaves it alone.
    QByteArray mPlainText;
};
}

VerifyOpaqueBodyPartMemento::VerifyOpaqueBodyPartMemento(
    QGpgME::VerifyOpaqueJob *job, QGpgME::KeyListJob *keyListJob, const QByteArray &signedData)
    : d(std::make_unique<VerifyOpaqueBodyPartMementoPrivate>(job, keyListJob, signedData))
{ }

VerifyOpaqueBodyPartMemento::~VerifyOpaqueBodyPartMemento()
{
    releaseJob(d->mJob);
}

bool VerifyOpaqueBodyPartMemento::start()
{
    if (!d->mJob) {
        return false;
    }
    const GpgME::Error err = d->mJob->start(d->mSignedData);
    if (err.code()) {
        // Callers that get false find the engine's error in verifyResult().
        d->mVerifyResult = GpgME::VerificationResult(err);
        return false;
    }
    // The job reports through the event loop, never from inside start().
    connect(d->mJob.data(), &QGpgME::VerifyOpaqueJob::result, this,
        &VerifyOpaqueBodyPartMemento::onJobResult);
    setRunning(true);
    return true;
}

void VerifyOpaqueBodyPartMemento::exec()
{
    if (!d->mJob) {
        return;
    }
    setRunning(true);
    QByteArray plainText;
    const GpgME::VerificationResult result = d->mJob->exec(d->mSignedData, plainText);
    storeResult(result, plainText);
    // storeResult() above still reads the audit log from the job. Clearing the pointer afterwards
    // leaves the destructor nothing to release.
    d->mJob->deleteLater();
    d->mJob = nullptr;
    d->mSigner.exec(d->mVerifyResult);
    setRunning(false);
}

void VerifyOpaqueBodyPartMemento::storeResult(
    const GpgME::VerificationResult &result, const QByteArray &plainText)
{
    d->mVerifyResult = result;
    d->mPlainText = plainText;
    if (d->mJob) {
        setAuditLog(d->mJob->auditLogError(), d->mJob->auditLogAsHtml());
    }
}

void VerifyOpaqueBodyPartMemento::onJobResult(
    const GpgME::VerificationResult &result, const QByteArray &plainText)
{
    storeResult(result, plainText);
    d->mJob = nullptr;
    // The lambda runs when the look-up ends. If none was started, finish() is called directly, so
    // either way the running flag is dropped and update() is sent.
    if (!d->mSigner.start(result, this, [this] { finish(); })) {
        finish();
    }
}

void VerifyOpaqueBodyPartMemento::finish()
{
    setRunning(false);
    Q_EMIT update(UpdateMode::Force);
}

const GpgME::VerificationResult &VerifyOpaqueBodyPartMemento::verifyResult() const
{
    return d->mVerifyResult;
}

const QByteArray &VerifyOpaqueBodyPartMemento::plainText() const
{
    return d->mPlainText;
}

const GpgME::Key &VerifyOpaqueBodyPartMemento::signingKey() const
{
    return d->mSigner.key();
}
