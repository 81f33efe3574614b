/*
 * Decrypts and verifies a byte array, either on a worker through start or in the calling thread
 * through exec. Both paths share decryptVerify, which bundles the two results and the plain text
 * into one tuple. start hands back a delivery that emits the tuple later in the job's thread,
 * while exec returns the results directly.
 */
#include "qgpgme/decryptverifyjob.h"

#include "job_p.h"

#include <gpgme++/context.h>
#include <gpgme++/data.h>

#include <tuple>

using namespace QGpgME;

namespace
{
using Outcome = std::tuple<GpgME::DecryptionResult, GpgME::VerificationResult, QByteArray>;

Outcome decryptVerify(GpgME::Context &ctx, const QByteArray &cipherText)
{
    const GpgME::Data in = dataFromBytes(cipherText);
    GpgME::Data out;
    // For S/MIME this only decrypts: a signed message inside the envelope is verified as a part
    // of its own once it is parsed.
    const auto res = ctx.decryptAndVerify(in, out);
    return { res.first, res.second, bytesFromData(out) };
}
}

DecryptVerifyJob::DecryptVerifyJob(GpgME::Protocol protocol, QObject *parent)
    : Job(protocol, parent)
{ }

DecryptVerifyJob::~DecryptVerifyJob() = default;

GpgME::Error DecryptVerifyJob::start(const QByteArray &cipherText)
{
    return startOperation([this, cipherText](GpgME::Context &ctx) -> Delivery {
        // Runs on a worker while the job may be destroyed, so it uses only the captured bytes and
        // the context; the job pointer is just passed on to the delivery.
        const Outcome outcome = decryptVerify(ctx, cipherText);
        return [this, outcome]() {
            // Tested at delivery, so a cancel that arrives after the worker has finished still
            // withholds the plain text.
            if (cancelRequested()) {
                Q_EMIT result(GpgME::DecryptionResult(canceledError()),
                    GpgME::VerificationResult(canceledError()), QByteArray());
                return;
            }
            Q_EMIT result(std::get<0>(outcome), std::get<1>(outcome), std::get<2>(outcome));
        };
    });
}

std::pair<GpgME::DecryptionResult, GpgME::VerificationResult> DecryptVerifyJob::exec(
    const QByteArray &cipherText, QByteArray &plainText)
{
    // Cleared first so that an early error return leaves no old content with the caller.
    plainText.clear();
    const std::unique_lock gate = engineGate();
    if (const GpgME::Error err = checkCanExec(); err.code()) {
        return { GpgME::DecryptionResult(err), GpgME::VerificationResult(err) };
    }
    const Outcome outcome = decryptVerify(*context(this), cipherText);
    collectAuditLog();
    plainText = std::get<2>(outcome);
    return { std::get<0>(outcome), std::get<1>(outcome) };
}
