// Encrypts data to a set of recipient keys.
#pragma once

#include "qgpgme/job.h"

#include <QByteArray>

#include <gpgme++/encryptionresult.h>
#include <gpgme++/key.h>

#include <vector>

namespace QGpgME
{
class QGPGME_EXPORT EncryptJob : public Job
{
    Q_OBJECT
public:
    EncryptJob(GpgME::Protocol protocol, bool armor, bool textMode, QObject *parent = nullptr);
    ~EncryptJob() override;

    // alwaysTrust encrypts to keys whose validity is not established. At least one recipient is
    // required: an empty list is refused rather than falling back to a passphrase.
    virtual GpgME::Error start(const std::vector<GpgME::Key> &recipients,
        const QByteArray &plainText, bool alwaysTrust = false);
    virtual GpgME::EncryptionResult exec(const std::vector<GpgME::Key> &recipients,
        const QByteArray &plainText, bool alwaysTrust, QByteArray &cipherText);

Q_SIGNALS:
    void result(const GpgME::EncryptionResult &result, const QByteArray &cipherText);
};
}
