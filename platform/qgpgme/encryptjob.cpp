/*
 * Encrypts bytes to recipient keys, in the background or blocking. Armor and text mode are set
 * once on the job's context, so they hold for each operation it runs. Both entry points check the
 * keys before runEncrypt, and only the background path turns a cancel into a cancelled result.
 */
#include "qgpgme/encryptjob.h"

#include "job_p.h"
#include "signencrypt_p.h"

using namespace QGpgME;

EncryptJob::EncryptJob(GpgME::Protocol protocol, bool armor, bool textMode, QObject *parent)
    : Job(protocol, parent)
{
    // The context is null when none could be created for the protocol; the later start or exec
    // then reports that.
    if (GpgME::Context *ctx = context(this)) {
        ctx->setArmor(armor);
        ctx->setTextMode(textMode);
    }
}

EncryptJob::~EncryptJob() = default;

GpgME::Error EncryptJob::start(
    const std::vector<GpgME::Key> &recipients, const QByteArray &plainText, bool alwaysTrust)
{
    // A refused key list is reported through the return value alone: the job is not started and
    // emits nothing.
    if (const GpgME::Error err = checkKeys(recipients, true, protocol()); err.code()) {
        return err;
    }
    return startOperation(
        [this, recipients, plainText, alwaysTrust](GpgME::Context &ctx) -> Delivery {
            const auto outcome = runEncrypt(ctx, recipients, plainText, alwaysTrust);
            return [this, outcome]() {
                if (cancelRequested()) {
                    Q_EMIT result(GpgME::EncryptionResult(canceledError()), QByteArray());
                    return;
                }
                Q_EMIT result(outcome.first, outcome.second);
            };
        });
}

GpgME::EncryptionResult EncryptJob::exec(const std::vector<GpgME::Key> &recipients,
    const QByteArray &plainText, bool alwaysTrust, QByteArray &cipherText)
{
    cipherText.clear();
    const std::unique_lock gate = engineGate();
    GpgME::Error err = checkCanExec();
    // The first failure wins: keys are checked only if the job itself can run.
    if (!err.code()) {
        err = checkKeys(recipients, true, protocol());
    }
    if (err.code()) {
        return GpgME::EncryptionResult(err);
    }
    const auto outcome = runEncrypt(*context(this), recipients, plainText, alwaysTrust);
    collectAuditLog();
    // Stored whatever the result says, so the caller has to look at the returned result first.
    cipherText = outcome.second;
    return outcome.first;
}
