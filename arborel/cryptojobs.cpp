/*
 * Lets go of crypto jobs and looks up the key behind a verification's first signature. A lookup
 * uses its job once: exec() and a failed start() drop it, and a finished start() clears the
 * pointer, so a second call looks nothing up. The callbacks hold the lookup's address but are
 * bound to context, so the lookup has to stay alive as long as context can still receive them.
 */
#include "cryptojobs_p.h"

#include "qgpgme/keylistjob.h"

#include <gpgme++/verificationresult.h>

#include <vector>

using namespace Arborel;

namespace
{
QString firstFingerprint(const GpgME::VerificationResult &result)
{
    const std::vector<GpgME::Signature> signatures = result.signatures();
    if (signatures.empty() || !signatures.front().fingerprint()) {
        return QString();
    }
    return QString::fromLatin1(signatures.front().fingerprint());
}
}

void Arborel::releaseJob(QGpgME::Job *job)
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

SignerKeyLookup::SignerKeyLookup(QGpgME::KeyListJob *job)
    : mJob(job)
{ }

SignerKeyLookup::~SignerKeyLookup()
{
    releaseJob(mJob);
}

void SignerKeyLookup::exec(const GpgME::VerificationResult &result)
{
    const QString fingerprint = firstFingerprint(result);
    if (mJob && !fingerprint.isEmpty()) {
        std::vector<GpgME::Key> keys;
        mJob->exec({ fingerprint }, false, keys);
        if (!keys.empty()) {
            // If several keys match, the last one wins, as in start(), where each nextKey replaces
            // the key before it.
            mKey = keys.back();
        }
    }
    dropJob();
}

bool SignerKeyLookup::start(
    const GpgME::VerificationResult &result, QObject *context, std::function<void()> done)
{
    const QString fingerprint = firstFingerprint(result);
    // The order counts: a missing job or an empty fingerprint stops the evaluation before start()
    // is called, so no listing runs without a fingerprint to search for.
    if (!mJob || fingerprint.isEmpty() || mJob->start({ fingerprint }, false).code()) {
        dropJob();
        return false;
    }
    QObject::connect(mJob.data(), &QGpgME::Job::done, context, [this, done = std::move(done)] {
        // The job deletes itself after it has reported.
        mJob = nullptr;
        done();
    });
    QObject::connect(mJob.data(), &QGpgME::KeyListJob::nextKey, context,
        [this](const GpgME::Key &key) { mKey = key; });
    return true;
}

const GpgME::Key &SignerKeyLookup::key() const
{
    return mKey;
}

void SignerKeyLookup::dropJob()
{
    if (mJob) {
        mJob->deleteLater();
        mJob = nullptr;
    }
}
