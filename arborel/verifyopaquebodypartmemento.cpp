#include "verifyopaquebodypartmemento.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/verifyopaquejob.h"

#include <QPointer>

using namespace Arborel;

namespace Arborel
{
class VerifyOpaqueBodyPartMementoPrivate
{
public:
    QByteArray mSignedData;
    QPointer<QGpgME::VerifyOpaqueJob> mJob;
    QPointer<QGpgME::KeyListJob> mKeyListJob;
    GpgME::VerificationResult mVerifyResult;
    QByteArray mPlainText;
    GpgME::Key mSigningKey;
};

namespace
{
// A running job reports its cancellation and deletes itself; one never started is ours to delete.
void releaseJob(QGpgME::Job *job)
{
    if (!job) {
        return;
    }
    if (job->isRunning()) {
        job->slotCancel();
    } else {
        job->deleteLater();
    }
}

QString firstFingerprint(const GpgME::VerificationResult &result)
{
    const std::vector<GpgME::Signature> signatures = result.signatures();
    if (signatures.empty() || !signatures.front().fingerprint()) {
        return QString();
    }
    return QString::fromLatin1(signatures.front().fingerprint());
}
}
}

VerifyOpaqueBodyPartMemento::VerifyOpaqueBodyPartMemento(
    QGpgME::VerifyOpaqueJob *job, QGpgME::KeyListJob *keyListJob, const QByteArray &signedData)
    : d(std::make_unique<VerifyOpaqueBodyPartMementoPrivate>())
{
    d->mJob = job;
    d->mKeyListJob = keyListJob;
    d->mSignedData = signedData;
}

VerifyOpaqueBodyPartMemento::~VerifyOpaqueBodyPartMemento()
{
    releaseJob(d->mJob);
    releaseJob(d->mKeyListJob);
}

bool VerifyOpaqueBodyPartMemento::start()
{
    if (!d->mJob) {
        return false;
    }
    const GpgME::Error err = d->mJob->start(d->mSignedData);
    if (err.code()) {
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
    d->mJob->deleteLater();
    d->mJob = nullptr;
    const QString fingerprint = firstFingerprint(d->mVerifyResult);
    if (d->mKeyListJob && !fingerprint.isEmpty()) {
        std::vector<GpgME::Key> keys;
        d->mKeyListJob->exec({ fingerprint }, false, keys);
        if (!keys.empty()) {
            d->mSigningKey = keys.back();
        }
    }
    if (d->mKeyListJob) {
        d->mKeyListJob->deleteLater();
        d->mKeyListJob = nullptr;
    }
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
    if (d->mKeyListJob && !firstFingerprint(result).isEmpty() && startKeyLookup()) {
        return;
    }
    if (d->mKeyListJob) {
        d->mKeyListJob->deleteLater();
        d->mKeyListJob = nullptr;
    }
    setRunning(false);
    Q_EMIT update(UpdateMode::Force);
}

bool VerifyOpaqueBodyPartMemento::startKeyLookup()
{
    const GpgME::Error err = d->mKeyListJob->start({ firstFingerprint(d->mVerifyResult) }, false);
    if (err.code()) {
        return false;
    }
    connect(d->mKeyListJob.data(), &QGpgME::Job::done, this,
        &VerifyOpaqueBodyPartMemento::onKeyLookupDone);
    connect(d->mKeyListJob.data(), &QGpgME::KeyListJob::nextKey, this,
        &VerifyOpaqueBodyPartMemento::onNextKey);
    return true;
}

void VerifyOpaqueBodyPartMemento::onNextKey(const GpgME::Key &key)
{
    d->mSigningKey = key;
}

void VerifyOpaqueBodyPartMemento::onKeyLookupDone()
{
    d->mKeyListJob = nullptr;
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
    return d->mSigningKey;
}
