// Signs one MIME node in one crypto message format: inline clear-signed text, OpenPGP/MIME or
// S/MIME multipart/signed, or S/MIME opaque application/pkcs7-mime. For OpenPGP/MIME the headers
// of the message are first copied into the node, so that the signature covers them.
#pragma once

#include "scrivel/assembly/cryptojobbase.h"
#include "scrivel/scrivel_export.h"

#include <gpgme++/key.h>

#include <vector>

namespace Scrivel
{
class SCRIVEL_EXPORT SignJob : public CryptoJobBase
{
    Q_OBJECT
public:
    explicit SignJob(QObject *parent = nullptr);
    ~SignJob() override;

    void setSigningKeys(const std::vector<GpgME::Key> &signers);

protected Q_SLOTS:
    void process() override;

private:
    Q_DECLARE_PRIVATE(CryptoJobBase)
};
}
