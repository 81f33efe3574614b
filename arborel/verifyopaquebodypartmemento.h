// Verifies opaque or clear-signed data, returns the data and looks the signer's key up.
#pragma once

#include "arborel/cryptobodypartmemento.h"

#include <QByteArray>

#include <gpgme++/key.h>
#include <gpgme++/verificationresult.h>

namespace QGpgME
{
class KeyListJob;
class VerifyOpaqueJob;
}

namespace Arborel
{
class VerifyOpaqueBodyPartMementoPrivate;

class ARBOREL_EXPORT VerifyOpaqueBodyPartMemento : public CryptoBodyPartMemento
{
    Q_OBJECT
public:
    // Takes both jobs over; keyListJob may be null (no signer look-up).
    VerifyOpaqueBodyPartMemento(
        QGpgME::VerifyOpaqueJob *job, QGpgME::KeyListJob *keyListJob, const QByteArray &signedData);
    ~VerifyOpaqueBodyPartMemento() override;

    bool start() override;
    void exec() override;

    const GpgME::VerificationResult &verifyResult() const;
    const QByteArray &plainText() const;
    const GpgME::Key &signingKey() const;

private:
    void onJobResult(const GpgME::VerificationResult &result, const QByteArray &plainText);
    void storeResult(const GpgME::VerificationResult &result, const QByteArray &plainText);
    // After the verification and the signer's key: not running any more, and reported.
    void finish();

    std::unique_ptr<VerifyOpaqueBodyPartMementoPrivate> const d;
};
}
