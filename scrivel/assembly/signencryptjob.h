// Signs and encrypts one MIME node for one group of recipients in one operation, as inline OpenPGP,
// OpenPGP/MIME or S/MIME. For OpenPGP/MIME the headers of the message are first copied into the
// node, so that they are signed and encrypted with it.
#pragma once

#include "scrivel/assembly/abstractencryptjob.h"
#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

#include "sigvard/enum.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class SignEncryptJobPrivate;

class SCRIVEL_EXPORT SignEncryptJob : public ContentJobBase, public AbstractEncryptJob
{
    Q_OBJECT
public:
    explicit SignEncryptJob(QObject *parent = nullptr);
    ~SignEncryptJob() override;

    // The node to encrypt, instead of the one of a content sub-job; one held before is deleted.
    void setContent(std::unique_ptr<ZuvoMime::Content> content);
    // One single format (not a mask).
    void setCryptoMessageFormat(Sigvard::CryptoMessageFormat format);
    // The header-only message of the composition; it must outlive the job.
    void setSkeletonMessage(ZuvoMime::Message *skeletonMessage);
    void setProtectedHeaders(bool protectedHeaders);
    // Hides the subject of the message inside the encrypted part (OpenPGP/MIME only).
    void setProtectedHeadersObvoscate(bool obvoscate);
    // The GnuPG home of the composition (empty: the engine's default).
    void setGnupgHome(const QString &path);
    void setSigningKeys(const std::vector<GpgME::Key> &signers);

    void setEncryptionKeys(const std::vector<GpgME::Key> &keys) override;
    void setRecipients(const QStringList &recipients) override;
    std::vector<GpgME::Key> encryptionKeys() const override;
    QStringList recipients() const override;

protected Q_SLOTS:
    void doStart() override;
    void slotResult(ZuvoJob *job) override;
    void process() override;

private:
    Q_DECLARE_PRIVATE(SignEncryptJob)
};
}
