/*
 * Checks both key lists, runs runSignEncrypt() and reports a signing result, an encryption result
 * and the cipher text. start() does the work on the worker and emits from the returned closure,
 * while exec() does it in the calling thread under the engine gate. Armour and text mode are set
 * on the context once, at construction.
 */
#include "qgpgme/signencryptjob.h"

#include "job_p.h"
#include "signencrypt_p.h"

using namespace QGpgME;

SignEncryptJob::SignEncryptJob(GpgME::Protocol protocol, bool armor, bool textMode, QObject *parent)
    : Job(protocol, parent)
{
    // The context is null if the engine could not be set up; the job can still be built, and
    // starting it then reports the error.
    if (GpgME::Context *ctx = context(this)) {
        ctx->setArmor(armor);
        ctx->setTextMode(textMode);
    }
}

SignEncryptJob::~SignEncryptJob() = default;

GpgME::Error SignEncryptJob::start(const std::vector<GpgME::Key> &signers,
    const std::vector<GpgME::Key> &recipients, const QByteArray &plainText, bool alwaysTrust)
{
    // Checked before anything is started, so a bad key comes back as the return value and no
    // signal follows. Signers go first, so their error wins if both lists are bad.
    GpgME::Error err = checkKeys(signers, false, protocol());
    if (!err.code()) {
        err = checkKeys(recipients, true, protocol());
    }
    if (err.code()) {
        return err;
    }
    // The lists and the text are captured by value because the worker uses them after start() has
    // returned.
    return startOperation(
        [this, signers, recipients, plainText, alwaysTrust](GpgME::Context &ctx) -> Delivery {
            const auto outcome = runSignEncrypt(ctx, signers, recipients, plainText, alwaysTrust);
            return [this, outcome]() {
                if (cancelRequested()) {
                    // Cancelling marks both results and drops any finished cipher text.
                    Q_EMIT result(GpgME::SigningResult(canceledError()),
                        GpgME::EncryptionResult(canceledError()), QByteArray());
                    return;
                }
                Q_EMIT result(std::get<0>(outcome), std::get<1>(outcome), std::get<2>(outcome));
            };
        });
}

std::pair<GpgME::SigningResult, GpgME::EncryptionResult> SignEncryptJob::exec(
    const std::vector<GpgME::Key> &signers, const std::vector<GpgME::Key> &recipients,
    const QByteArray &plainText, bool alwaysTrust, QByteArray &cipherText)
{
    // Cleared up front so that an early error return leaves no old data with the caller.
    cipherText.clear();
    const std::unique_lock gate = engineGate();
    GpgME::Error err = checkCanExec();
    if (!err.code()) {
        err = checkKeys(signers, false, protocol());
    }
    if (!err.code()) {
        err = checkKeys(recipients, true, protocol());
    }
    if (err.code()) {
        return { GpgME::SigningResult(err), GpgME::EncryptionResult(err) };
    }
    const auto outcome
        = runSignEncrypt(*context(this), signers, recipients, plainText, alwaysTrust);
    // Runs after the operation on the same context, while the gate is still held.
    collectAuditLog();
    cipherText = std::get<2>(outcome);
    return { std::get<0>(outcome), std::get<1>(outcome) };
}
