/*
 * Verifies signed data and extracts its content in one engine pass. The shared helper returns
 * verdict and text as a pair, which start delivers through the result signal and exec splits into
 * return value and reference argument.
 */
#include "qgpgme/verifyopaquejob.h"

#include "job_p.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>

#include <utility>

using namespace QGpgME;

namespace
{
std::pair<GpgME::VerificationResult, QByteArray> verifyOpaque(
    GpgME::Context &ctx, const QByteArray &signedData)
{
    GpgME::Data out;
    GpgME::VerificationResult res = ctx.verifyOpaqueSignature(dataFromBytes(signedData), out);
    // The text is returned whatever the verdict, so callers must look at the result before relying
    // on it.
    return { res, bytesFromData(out) };
}
}

VerifyOpaqueJob::VerifyOpaqueJob(GpgME::Protocol protocol, QObject *parent)
    : Job(protocol, parent)
{ }

VerifyOpaqueJob::~VerifyOpaqueJob() = default;

GpgME::Error VerifyOpaqueJob::start(const QByteArray &signedData)
{
    return startOperation([this, signedData](GpgME::Context &ctx) -> Delivery {
        const auto outcome = verifyOpaque(ctx, signedData);
        return [this, outcome]() {
            // After a cancel request the text is withheld too, not just the verdict.
            if (cancelRequested()) {
                Q_EMIT result(GpgME::VerificationResult(canceledError()), QByteArray());
                return;
            }
            Q_EMIT result(outcome.first, outcome.second);
        };
    });
}

GpgME::VerificationResult VerifyOpaqueJob::exec(const QByteArray &signedData, QByteArray &plainText)
{
    // Cleared first, so an early error return leaves no old text behind.
    plainText.clear();
    const std::unique_lock gate = engineGate();
    if (const GpgME::Error err = checkCanExec(); err.code()) {
        return GpgME::VerificationResult(err);
    }
    const auto outcome = verifyOpaque(*context(this), signedData);
    collectAuditLog();
    plainText = outcome.second;
    return outcome.first;
}
