// Signs one MIME node in one crypto message format: inline clear-signed text, OpenPGP/MIME or
// S/MIME multipart/signed, or S/MIME opaque application/pkcs7-mime. For OpenPGP/MIME the headers
// of the message are first copied into the node, so that the signature covers them.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

#include "sigvard/enum.h"

#include <gpgme++/key.h>

#include <memory>
#include <vector>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class SignJobPrivate;

class SCRIVEL_EXPORT SignJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit SignJob(QObject *parent = nullptr);
    ~SignJob() override;

    // The node to sign, instead of the one of a content sub-job; one held before is deleted.
    void setContent(std::unique_ptr<ZuvoMime::Content> content);
    // One single format (not a mask).
    void setCryptoMessageFormat(Sigvard::CryptoMessageFormat format);
    void setSigningKeys(const std::vector<GpgME::Key> &signers);
    // The header-only message of the composition; it must outlive the job.
    void setSkeletonMessage(ZuvoMime::Message *skeletonMessage);
    void setProtectedHeaders(bool protectedHeaders);
    // The GnuPG home of the composition (empty: the engine's default), so that signing sees the
    // same key ring as the encryption of the same message.
    void setGnupgHome(const QString &path);

protected Q_SLOTS:
    void doStart() override;
    void slotResult(ZuvoJob *job) override;
    void process() override;

private:
    Q_DECLARE_PRIVATE(SignJob)
};
}
