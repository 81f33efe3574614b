// Encrypts one MIME node for one group of recipients, as inline OpenPGP, OpenPGP/MIME or S/MIME.
// For OpenPGP/MIME the headers of the message are first copied into the node, so that they are
// encrypted with it.
#pragma once

#include "scrivel/assembly/encryptingjobbase.h"
#include "scrivel/scrivel_export.h"

namespace Scrivel
{
class SCRIVEL_EXPORT EncryptJob : public EncryptingJobBase
{
    Q_OBJECT
public:
    explicit EncryptJob(QObject *parent = nullptr);
    ~EncryptJob() override;

protected Q_SLOTS:
    void process() override;

private:
    Q_DECLARE_PRIVATE(CryptoJobBase)
};
}
