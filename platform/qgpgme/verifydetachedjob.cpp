/*
 * Checks a detached signature through one helper shared by both ways of running the job. start
 * hands the work to startOperation and reports through the result signal, while exec does it in
 * the calling thread and returns the result.
 */
#include "qgpgme/verifydetachedjob.h"

#include "job_p.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>

using namespace QGpgME;

namespace
{
GpgME::VerificationResult verifyDetached(
    GpgME::Context &ctx, const QByteArray &signature, const QByteArray &signedData)
{
    return ctx.verifyDetachedSignature(dataFromBytes(signature), dataFromBytes(signedData));
}
}

VerifyDetachedJob::VerifyDetachedJob(GpgME::Protocol protocol, QObject *parent)
    : Job(protocol, parent)
{ }

VerifyDetachedJob::~VerifyDetachedJob() = default;

GpgME::Error VerifyDetachedJob::start(const QByteArray &signature, const QByteArray &signedData)
{
    // The byte arrays are captured by value, so they outlive the caller's arguments.
    return startOperation([this, signature, signedData](GpgME::Context &ctx) -> Delivery {
        const GpgME::VerificationResult res = verifyDetached(ctx, signature, signedData);
        return [this, res]() {
            // A cancel request replaces even a finished result with the canceled error.
            Q_EMIT result(cancelRequested() ? GpgME::VerificationResult(canceledError()) : res);
        };
    });
}

GpgME::VerificationResult VerifyDetachedJob::exec(
    const QByteArray &signature, const QByteArray &signedData)
{
    // The gate is held until return, covering the check, the verification and the audit log.
    const std::unique_lock gate = engineGate();
    if (const GpgME::Error err = checkCanExec(); err.code()) {
        return GpgME::VerificationResult(err);
    }
    const GpgME::VerificationResult res = verifyDetached(*context(this), signature, signedData);
    collectAuditLog();
    return res;
}
