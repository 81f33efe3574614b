// Signs and encrypts data in one operation. For S/MIME, which has no combined operation, the data
// is signed (opaque) and the signed data then encrypted.
#pragma once

#include "qgpgme/job.h"

#include <QByteArray>

#include <gpgme++/encryptionresult.h>
#include <gpgme++/key.h>
#include <gpgme++/signingresult.h>

#include <utility>
#include <vector>

namespace QGpgME
{
class QGPGME_EXPORT SignEncryptJob : public Job
{
    Q_OBJECT
public:
    SignEncryptJob(GpgME::Protocol protocol, bool armor, bool textMode, QObject *parent = nullptr);
    ~SignEncryptJob() override;

    virtual GpgME::Error start(const std::vector<GpgME::Key> &signers,
        const std::vector<GpgME::Key> &recipients, const QByteArray &plainText,
        bool alwaysTrust = false);
    virtual std::pair<GpgME::SigningResult, GpgME::EncryptionResult> exec(
        const std::vector<GpgME::Key> &signers, const std::vector<GpgME::Key> &recipients,
        const QByteArray &plainText, bool alwaysTrust, QByteArray &cipherText);

Q_SIGNALS:
    void result(const GpgME::SigningResult &signingResult,
        const GpgME::EncryptionResult &encryptionResult, const QByteArray &cipherText);
};
}
