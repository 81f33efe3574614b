// Private to Arborel: not installed, not part of its API (tests may include it).
// What the crypto mementos share about their jobs: letting them go, and looking the signer's key
// up once a signature is verified.
#pragma once

#include <QPointer>

#include <gpgme++/key.h>

#include <functional>

class QObject;

namespace GpgME
{
class VerificationResult;
}

namespace QGpgME
{
class Job;
class KeyListJob;
}

namespace Arborel
{
// A running job reports its cancellation and deletes itself; one never started is ours to delete.
void releaseJob(QGpgME::Job *job);

// The key of a verification's first signature. Owns the key-list job, which may be null: then no
// key is looked up.
class SignerKeyLookup
{
public:
    explicit SignerKeyLookup(QGpgME::KeyListJob *job);
    ~SignerKeyLookup();
    SignerKeyLookup(const SignerKeyLookup &) = delete;
    SignerKeyLookup &operator=(const SignerKeyLookup &) = delete;

    // Looks the key up at once; the job is let go afterwards.
    void exec(const GpgME::VerificationResult &result);
    // Starts the look-up; done runs, bound to context, once it has finished. False when nothing is
    // looked up (no job, no signer, or the job did not start): the job is let go and done never
    // runs.
    bool start(
        const GpgME::VerificationResult &result, QObject *context, std::function<void()> done);

    const GpgME::Key &key() const;

private:
    void dropJob();

    QPointer<QGpgME::KeyListJob> mJob;
    GpgME::Key mKey;
};
}
