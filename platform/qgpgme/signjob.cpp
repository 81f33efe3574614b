/*
 * Signs data through runSign(), either on the worker with a result signal or directly in exec().
 * Both paths check the signers first and return an empty signature on error.
 */
#include "qgpgme/signjob.h"

#include "job_p.h"
#include "signencrypt_p.h"

using namespace QGpgME;

SignJob::SignJob(GpgME::Protocol protocol, bool armor, bool textMode, QObject *parent)
    : Job(protocol, parent)
{
    // Without an engine there is no context to configure; the error surfaces in start() or exec().
    if (GpgME::Context *ctx = context(this)) {
        ctx->setArmor(armor);
        ctx->setTextMode(textMode);
    }
}

SignJob::~SignJob() = default;

GpgME::Error SignJob::start(
    const std::vector<GpgME::Key> &signers, const QByteArray &plainText, GpgME::SignatureMode mode)
{
    // The false lets an empty signer list through, while null keys and keys of the other protocol
    // are refused before a worker is involved.
    if (const GpgME::Error err = checkKeys(signers, false, protocol()); err.code()) {
        return err;
    }
    return startOperation([this, signers, plainText, mode](GpgME::Context &ctx) -> Delivery {
        const auto outcome = runSign(ctx, signers, plainText, mode);
        return [this, outcome]() {
            // Looked up at delivery, so a cancel that arrives after signing finished still
            // discards the signature.
            if (cancelRequested()) {
                Q_EMIT result(GpgME::SigningResult(canceledError()), QByteArray());
                return;
            }
            Q_EMIT result(outcome.first, outcome.second);
        };
    });
}

GpgME::SigningResult SignJob::exec(const std::vector<GpgME::Key> &signers,
    const QByteArray &plainText, GpgME::SignatureMode mode, QByteArray &signature)
{
    signature.clear();
    const std::unique_lock gate = engineGate();
    // The context check comes first because *context(this) below needs it to be non-null.
    GpgME::Error err = checkCanExec();
    if (!err.code()) {
        err = checkKeys(signers, false, protocol());
    }
    if (err.code()) {
        return GpgME::SigningResult(err);
    }
    const auto outcome = runSign(*context(this), signers, plainText, mode);
    collectAuditLog();
    signature = outcome.second;
    return outcome.first;
}
