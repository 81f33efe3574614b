// Decrypts data and verifies the signatures inside it, in the background or at once.
#pragma once

#include "arborel/cryptobodypartmemento.h"

#include <QByteArray>

#include <gpgme++/decryptionresult.h>
#include <gpgme++/verificationresult.h>

namespace QGpgME
{
class DecryptVerifyJob;
}

namespace Arborel
{
class DecryptVerifyBodyPartMementoPrivate;

class ARBOREL_EXPORT DecryptVerifyBodyPartMemento : public CryptoBodyPartMemento
{
    Q_OBJECT
public:
    // Takes the job over: it is deleted later, or cancelled when the memento dies first.
    DecryptVerifyBodyPartMemento(QGpgME::DecryptVerifyJob *job, const QByteArray &cipherText);
    ~DecryptVerifyBodyPartMemento() override;

    bool start() override;
    void exec() override;

    const GpgME::DecryptionResult &decryptionResult() const;
    const GpgME::VerificationResult &verifyResult() const;
    const QByteArray &plainText() const;

private:
    void onJobResult(const GpgME::DecryptionResult &decryptResult,
        const GpgME::VerificationResult &verifyResult, const QByteArray &plainText);
    void storeResult(const GpgME::DecryptionResult &decryptResult,
        const GpgME::VerificationResult &verifyResult, const QByteArray &plainText);

    std::unique_ptr<DecryptVerifyBodyPartMementoPrivate> const d;
};
}
