// Signs data: a normal (opaque) signature, a detached one, or clear-signed text.
#pragma once

#include "qgpgme/job.h"

#include <QByteArray>

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/signingresult.h>

#include <vector>

namespace QGpgME
{
class QGPGME_EXPORT SignJob : public Job
{
    Q_OBJECT
public:
    SignJob(GpgME::Protocol protocol, bool armor, bool textMode, QObject *parent = nullptr);
    ~SignJob() override;

    // An empty signer list signs with the engine's default key.
    virtual GpgME::Error start(const std::vector<GpgME::Key> &signers, const QByteArray &plainText,
        GpgME::SignatureMode mode);
    virtual GpgME::SigningResult exec(const std::vector<GpgME::Key> &signers,
        const QByteArray &plainText, GpgME::SignatureMode mode, QByteArray &signature);

Q_SIGNALS:
    void result(const GpgME::SigningResult &result, const QByteArray &signature);
};
}
