// Runs one GpgME Qt job to its end in a private event loop and hands back its result.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <gpgme++/decryptionresult.h>
#include <gpgme++/error.h>
#include <gpgme++/importresult.h>
#include <gpgme++/verificationresult.h>

#include <memory>
#include <utility>

class QEventLoop;

namespace QGpgME
{
class AbstractImportJob;
class DecryptVerifyJob;
class ImportJob;
class Job;
class VerifyDetachedJob;
class VerifyOpaqueJob;
}

namespace Arborel
{
// Serves one blocking call at a time. The loop excludes user input but delivers everything else,
// so code reached meanwhile must expect to be re-entered. The job is not owned.
class QGpgMEJobExecutor : public QObject
{
    Q_OBJECT
public:
    explicit QGpgMEJobExecutor(QObject *parent = nullptr);
    ~QGpgMEJobExecutor() override;

    GpgME::VerificationResult execVerifyDetached(
        QGpgME::VerifyDetachedJob *job, const QByteArray &signature, const QByteArray &signedData);
    GpgME::VerificationResult execVerifyOpaque(
        QGpgME::VerifyOpaqueJob *job, const QByteArray &signedData, QByteArray &plainText);
    std::pair<GpgME::DecryptionResult, GpgME::VerificationResult> execDecryptVerify(
        QGpgME::DecryptVerifyJob *job, const QByteArray &cipherText, QByteArray &plainText);
    GpgME::ImportResult execImport(QGpgME::ImportJob *job, const QByteArray &certData);

    GpgME::Error auditLogError() const;
    QString auditLogHtml() const;

public Q_SLOTS:
    void verificationResult(const GpgME::VerificationResult &result);
    void verificationResult(const GpgME::VerificationResult &result, const QByteArray &plainText);
    void decryptResult(const GpgME::DecryptionResult &decryptionresult,
        const GpgME::VerificationResult &verificationresult, const QByteArray &plainText);
    void importResult(const GpgME::ImportResult &result);

private:
    // Spins until the job has reported; true when it did, false when it died without a result.
    bool waitFor(QGpgME::Job *job);
    void storeAuditLog();

    QEventLoop *const mEventLoop;
    GpgME::VerificationResult mVerificationResult;
    GpgME::DecryptionResult mDecryptResult;
    GpgME::ImportResult mImportResult;
    QByteArray mData;
    GpgME::Error mAuditLogError;
    QString mAuditLog;
    bool mReported = false;
};
}
