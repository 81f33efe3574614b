// The base of the two jobs that encrypt a node for one recipient group (encrypt, sign-and-encrypt):
// the group's keys and addresses the composer job reads back, and the check that there are keys.
// A job without keys ends before its content sub-job runs, with the same error on both roads.
#pragma once

#include "scrivel/assembly/abstractencryptjob.h"
#include "scrivel/assembly/cryptojobbase.h"
#include "scrivel/scrivel_export.h"

#include <gpgme++/key.h>

#include <vector>

namespace Scrivel
{
class CryptoJobBasePrivate;

class SCRIVEL_EXPORT EncryptingJobBase : public CryptoJobBase, public AbstractEncryptJob
{
    Q_OBJECT
public:
    ~EncryptingJobBase() override;

    // Hides the subject of the message inside the encrypted part (OpenPGP/MIME only).
    void setProtectedHeadersObvoscate(bool obvoscate);

    void setEncryptionKeys(const std::vector<GpgME::Key> &keys) override;
    void setRecipients(const QStringList &recipients) override;
    std::vector<GpgME::Key> encryptionKeys() const override;
    QStringList recipients() const override;

protected:
    EncryptingJobBase(CryptoJobBasePrivate &dd, QObject *parent);

protected Q_SLOTS:
    void doStart() override;

private:
    Q_DECLARE_PRIVATE(CryptoJobBase)
};
}
