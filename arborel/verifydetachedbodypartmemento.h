// Verifies a detached signature and looks the signer's key up, in the background or at once.
#pragma once

#include "arborel/cryptobodypartmemento.h"

#include <QByteArray>

#include <gpgme++/key.h>
#include <gpgme++/verificationresult.h>

namespace QGpgME
{
class KeyListJob;
class VerifyDetachedJob;
}

namespace Arborel
{
class VerifyDetachedBodyPartMementoPrivate;

class ARBOREL_EXPORT VerifyDetachedBodyPartMemento : public CryptoBodyPartMemento
{
    Q_OBJECT
public:
    // Takes both jobs over; keyListJob may be null (no signer look-up).
    VerifyDetachedBodyPartMemento(QGpgME::VerifyDetachedJob *job, QGpgME::KeyListJob *keyListJob,
        const QByteArray &signature, const QByteArray &signedData);
    ~VerifyDetachedBodyPartMemento() override;

    bool start() override;
    void exec() override;

    const GpgME::VerificationResult &verifyResult() const;
    const GpgME::Key &signingKey() const;

private:
    void onJobResult(const GpgME::VerificationResult &result);
    void storeResult(const GpgME::VerificationResult &result);
    // After the verification and the signer's key: not running any more, and reported.
    void finish();

    std::unique_ptr<VerifyDetachedBodyPartMementoPrivate> const d;
};
}
