// Certificate data (an S/MIME certs-only part), imported into the key ring when asked to.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/messagepart.h"

#include <gpgme++/importresult.h>

#include <memory>

namespace QGpgME
{
class Protocol;
}

namespace Arborel
{
class CertMessagePartPrivate;

class ARBOREL_EXPORT CertMessagePart : public MessagePart
{
    Q_OBJECT
public:
    // With autoImport the certificates are imported at once, synchronously.
    CertMessagePart(ObjectTreeParser *otp, ZuvoMime::Content *node,
        const QGpgME::Protocol *cryptoBackend, bool autoImport);
    ~CertMessagePart() override;

    // Empty when nothing was imported.
    const GpgME::ImportResult &importResult() const;

    QString text() const override;

private:
    std::unique_ptr<CertMessagePartPrivate> const d;
};
}
