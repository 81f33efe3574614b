// Verifies data that carries its own signature (clear-signed or opaque) and returns the data.
#pragma once

#include "qgpgme/job.h"

#include <QByteArray>

#include <gpgme++/verificationresult.h>

namespace QGpgME
{
class QGPGME_EXPORT VerifyOpaqueJob : public Job
{
    Q_OBJECT
public:
    explicit VerifyOpaqueJob(GpgME::Protocol protocol, QObject *parent = nullptr);
    ~VerifyOpaqueJob() override;

    virtual GpgME::Error start(const QByteArray &signedData);
    virtual GpgME::VerificationResult exec(const QByteArray &signedData, QByteArray &plainText);

Q_SIGNALS:
    void result(const GpgME::VerificationResult &result, const QByteArray &plainText);
};
}
