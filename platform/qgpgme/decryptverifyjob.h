// Decrypts data and verifies the signatures inside it in one operation.
#pragma once

#include "qgpgme/job.h"

#include <QByteArray>

#include <gpgme++/decryptionresult.h>
#include <gpgme++/verificationresult.h>

#include <utility>

namespace QGpgME
{
// Job that decrypts and verifies in one operation. start returns at once and reports through
// result, whereas exec blocks and fills plainText. An error returned by start means that nothing
// was queued and no result signal will follow.
class QGPGME_EXPORT DecryptVerifyJob : public Job
{
    Q_OBJECT
public:
    explicit DecryptVerifyJob(GpgME::Protocol protocol, QObject *parent = nullptr);
    ~DecryptVerifyJob() override;

    virtual GpgME::Error start(const QByteArray &cipherText);
    virtual std::pair<GpgME::DecryptionResult, GpgME::VerificationResult> exec(
        const QByteArray &cipherText, QByteArray &plainText);

Q_SIGNALS:
    void result(const GpgME::DecryptionResult &decryptionResult,
        const GpgME::VerificationResult &verificationResult, const QByteArray &plainText);
};
}
