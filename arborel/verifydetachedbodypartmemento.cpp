#include "verifydetachedbodypartmemento.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/verifydetachedjob.h"

#include <QPointer>

using namespace Arborel;

namespace Arborel
{
class VerifyDetachedBodyPartMementoPrivate
{
public:
    QByteArray mSignature;
    QByteArray mSignedData;
    QPointer<QGpgME::VerifyDetachedJob> mJob;
    QPointer<QGpgME::KeyListJob> mKeyListJob;
    GpgME::VerificationResult mVerifyResult;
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

VerifyDetachedBodyPartMemento::VerifyDetachedBodyPartMemento(QGpgME::VerifyDetachedJob *job,
    QGpgME::KeyListJob *keyListJob, const QByteArray &signature, const QByteArray &signedData)
    : d(std::make_unique<VerifyDetachedBodyPartMementoPrivate>())
{
    d->mJob = job;
    d->mKeyListJob = keyListJob;
    d->mSignature = signature;
    d->mSignedData = signedData;
}

VerifyDetachedBodyPartMemento::~VerifyDetachedBodyPartMemento()
{
    releaseJob(d->mJob);
    releaseJob(d->mKeyListJob);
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

bool VerifyDetachedBodyPartMemento::startKeyLookup()
{
    const GpgME::Error err = d->mKeyListJob->start({ firstFingerprint(d->mVerifyResult) }, false);
    if (err.code()) {
        return false;
    }
    connect(d->mKeyListJob.data(), &QGpgME::Job::done, this,
        &VerifyDetachedBodyPartMemento::onKeyLookupDone);
    connect(d->mKeyListJob.data(), &QGpgME::KeyListJob::nextKey, this,
        &VerifyDetachedBodyPartMemento::onNextKey);
    return true;
}

void VerifyDetachedBodyPartMemento::onNextKey(const GpgME::Key &key)
{
    d->mSigningKey = key;
}

void VerifyDetachedBodyPartMemento::onKeyLookupDone()
{
    d->mKeyListJob = nullptr;
    setRunning(false);
    Q_EMIT update(UpdateMode::Force);
}

const GpgME::VerificationResult &VerifyDetachedBodyPartMemento::verifyResult() const
{
    return d->mVerifyResult;
}

const GpgME::Key &VerifyDetachedBodyPartMemento::signingKey() const
{
    return d->mSigningKey;
}
