/*
 * Runs asynchronous QGpgME jobs as if they were blocking calls. Each exec method connects the
 * job's result signal to a slot here, starts the job and runs a local event loop in waitFor(); the
 * slot copies the outcome into members, and storeAuditLog() marks it as reported and quits the
 * loop. The exec method then returns the copies, or a cancelled error when the job was destroyed
 * first. The members and the loop are shared by all operations, so one executor serves one job at
 * a time.
 */
#include "qgpgmejobexecutor.h"

#include "arborel_debug.h"

#include "qgpgme/decryptverifyjob.h"
#include "qgpgme/importjob.h"
#include "qgpgme/verifydetachedjob.h"
#include "qgpgme/verifyopaquejob.h"

#include <QEventLoop>

#include <gpg-error.h>

using namespace Arborel;

namespace
{
// Gives a job that vanished without a result the error code of a cancelled operation, so callers
// see an ordinary GpgME error.
GpgME::Error canceledError()
{
    return GpgME::Error::fromCode(GPG_ERR_CANCELED);
}
}

QGpgMEJobExecutor::QGpgMEJobExecutor(QObject *parent)
    : QObject(parent)
    , mEventLoop(new QEventLoop(this))
{
    setObjectName(QStringLiteral("SigvardJobExecutor"));
}

QGpgMEJobExecutor::~QGpgMEJobExecutor() = default;

bool QGpgMEJobExecutor::waitFor(QGpgME::Job *job)
{
    mReported = false;
    // A job deleted before it reported (cancelled from code run inside the loop) sends nothing;
    // the wait must end all the same.
    const QMetaObject::Connection gone
        = connect(job, &QObject::destroyed, mEventLoop, &QEventLoop::quit);
    if (!mReported) {
        // User input is held back while waiting, but timers and socket events are still handled,
        // so other code, even code that deletes the job, can run before this returns.
        mEventLoop->exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Disconnecting by handle does not touch the job, which may already be deleted. Left
    // connected, its later destruction could quit the loop of a following wait.
    disconnect(gone);
    return mReported;
}

GpgME::VerificationResult QGpgMEJobExecutor::execVerifyDetached(
    QGpgME::VerifyDetachedJob *job, const QByteArray &signature, const QByteArray &signedData)
{
    qCDebug(ARBOREL_LOG) << "Starting detached verification job";
    const QMetaObject::Connection connection = connect(job, &QGpgME::VerifyDetachedJob::result,
        this, qOverload<const GpgME::VerificationResult &>(&QGpgMEJobExecutor::verificationResult));
    const GpgME::Error err = job->start(signature, signedData);
    // A job that failed to start sends no result, so waiting for it could block for good; the
    // start error is returned instead.
    if (err.code()) {
        disconnect(connection);
        return GpgME::VerificationResult(err);
    }
    const bool reported = waitFor(job);
    disconnect(connection);
    return reported ? mVerificationResult : GpgME::VerificationResult(canceledError());
}

GpgME::VerificationResult QGpgMEJobExecutor::execVerifyOpaque(
    QGpgME::VerifyOpaqueJob *job, const QByteArray &signedData, QByteArray &plainText)
{
    qCDebug(ARBOREL_LOG) << "Starting opaque verification job";
    // The two-argument overload also stores the signed content in mData, which is copied to
    // plainText below.
    const QMetaObject::Connection connection = connect(job, &QGpgME::VerifyOpaqueJob::result, this,
        qOverload<const GpgME::VerificationResult &, const QByteArray &>(
            &QGpgMEJobExecutor::verificationResult));
    const GpgME::Error err = job->start(signedData);
    if (err.code()) {
        disconnect(connection);
        plainText.clear();
        return GpgME::VerificationResult(err);
    }
    const bool reported = waitFor(job);
    disconnect(connection);
    // Cleared so that the caller cannot take content left in its buffer by an earlier call for
    // this job's output.
    if (!reported) {
        plainText.clear();
        return GpgME::VerificationResult(canceledError());
    }
    plainText = mData;
    return mVerificationResult;
}

std::pair<GpgME::DecryptionResult, GpgME::VerificationResult> QGpgMEJobExecutor::execDecryptVerify(
    QGpgME::DecryptVerifyJob *job, const QByteArray &cipherText, QByteArray &plainText)
{
    qCDebug(ARBOREL_LOG) << "Starting decryption job";
    const QMetaObject::Connection connection
        = connect(job, &QGpgME::DecryptVerifyJob::result, this, &QGpgMEJobExecutor::decryptResult);
    const GpgME::Error err = job->start(cipherText);
    if (err.code()) {
        disconnect(connection);
        plainText.clear();
        // Both halves carry the error, so a caller that checks just one of them still sees the
        // failure.
        return { GpgME::DecryptionResult(err), GpgME::VerificationResult(err) };
    }
    const bool reported = waitFor(job);
    disconnect(connection);
    if (!reported) {
        plainText.clear();
        return { GpgME::DecryptionResult(canceledError()),
            GpgME::VerificationResult(canceledError()) };
    }
    plainText = mData;
    return { mDecryptResult, mVerificationResult };
}

GpgME::ImportResult QGpgMEJobExecutor::execImport(
    QGpgME::ImportJob *job, const QByteArray &certData)
{
    const QMetaObject::Connection connection
        = connect(job, &QGpgME::AbstractImportJob::result, this, &QGpgMEJobExecutor::importResult);
    const GpgME::Error err = job->start(certData);
    if (err.code()) {
        disconnect(connection);
        return GpgME::ImportResult(err);
    }
    const bool reported = waitFor(job);
    disconnect(connection);
    return reported ? mImportResult : GpgME::ImportResult(canceledError());
}

// Must be called directly from a result slot, since sender() names the job only there. The log is
// copied at once because the job may be gone by the time the exec method returns.
void QGpgMEJobExecutor::storeAuditLog()
{
    if (auto job = qobject_cast<QGpgME::Job *>(sender())) {
        mAuditLogError = job->auditLogError();
        mAuditLog = job->auditLogAsHtml();
    }
    mReported = true;
    mEventLoop->quit();
}

void QGpgMEJobExecutor::verificationResult(const GpgME::VerificationResult &result)
{
    qCDebug(ARBOREL_LOG) << "Detached verification job finished";
    mVerificationResult = result;
    storeAuditLog();
}

void QGpgMEJobExecutor::verificationResult(
    const GpgME::VerificationResult &result, const QByteArray &plainText)
{
    qCDebug(ARBOREL_LOG) << "Opaque verification job finished";
    mVerificationResult = result;
    mData = plainText;
    storeAuditLog();
}

void QGpgMEJobExecutor::decryptResult(const GpgME::DecryptionResult &decryptionresult,
    const GpgME::VerificationResult &verificationresult, const QByteArray &plainText)
{
    qCDebug(ARBOREL_LOG) << "Decryption job finished";
    mDecryptResult = decryptionresult;
    mVerificationResult = verificationresult;
    mData = plainText;
    storeAuditLog();
}

void QGpgMEJobExecutor::importResult(const GpgME::ImportResult &result)
{
    mImportResult = result;
    storeAuditLog();
}

// Belongs to the last job that reported; a start error or a job destroyed early leaves the earlier
// value in place.
GpgME::Error QGpgMEJobExecutor::auditLogError() const
{
    return mAuditLogError;
}

QString QGpgMEJobExecutor::auditLogHtml() const
{
    return mAuditLog;
}
