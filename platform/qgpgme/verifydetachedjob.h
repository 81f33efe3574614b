// Verifies a signature that travels apart from the data it signs.
#pragma once

#include "qgpgme/job.h"

#include <QByteArray>

#include <gpgme++/verificationresult.h>

namespace QGpgME
{
class QGPGME_EXPORT VerifyDetachedJob : public Job
{
    Q_OBJECT
public:
    explicit VerifyDetachedJob(GpgME::Protocol protocol, QObject *parent = nullptr);
    ~VerifyDetachedJob() override;

    // The returned error tells only whether the operation could be started; the verdict on the
    // signature arrives through result.
    virtual GpgME::Error start(const QByteArray &signature, const QByteArray &signedData);
    virtual GpgME::VerificationResult exec(
        const QByteArray &signature, const QByteArray &signedData);

Q_SIGNALS:
    // After a cancel request this still fires, carrying a result that holds the canceled error.
    void result(const GpgME::VerificationResult &result);
};
}
