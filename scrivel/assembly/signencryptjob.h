// Signs and encrypts one MIME node for one group of recipients in one operation, as inline OpenPGP,
// OpenPGP/MIME or S/MIME. For OpenPGP/MIME the headers of the message are first copied into the
// node, so that they are signed and encrypted with it.
#pragma once

#include "scrivel/assembly/encryptingjobbase.h"
#include "scrivel/scrivel_export.h"

#include <gpgme++/key.h>

#include <vector>

namespace Scrivel
{
class SignEncryptJobPrivate;

class SCRIVEL_EXPORT SignEncryptJob : public EncryptingJobBase
{
    Q_OBJECT
public:
    explicit SignEncryptJob(QObject *parent = nullptr);
    ~SignEncryptJob() override;

    void setSigningKeys(const std::vector<GpgME::Key> &signers);

protected Q_SLOTS:
    void process() override;

private:
    Q_DECLARE_PRIVATE(SignEncryptJob)
};
}
