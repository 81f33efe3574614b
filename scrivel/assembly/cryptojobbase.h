// The base of the sign, encrypt and sign-and-encrypt jobs. It holds what the three take: the node
// to protect (set directly or built by one content sub-job), its format, the header-only message
// whose headers travel protected inside OpenPGP/MIME, and the GnuPG home. It runs them the one
// way: for OpenPGP/MIME the protected headers job goes behind the content sub-job and gets its
// node, then process() hands the bytes of the node to a QGpgME job. The two encrypting jobs add
// their recipient group through EncryptingJobBase.
//
// Line ends: a MIME entity that is signed or encrypted (OpenPGP/MIME, S/MIME) goes to the engine in
// canonical form, with CRLF line ends, on every road, because that is the form the reader checks a
// signature against and parses after decrypting (RFC 3156, RFC 8551). Inline OpenPGP hands over the
// decoded text alone, and an opaque S/MIME signature wraps the node as it stands.
#pragma once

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
class CryptoJobBasePrivate;

class SCRIVEL_EXPORT CryptoJobBase : public ContentJobBase
{
    Q_OBJECT
public:
    ~CryptoJobBase() override;

    // The node to protect, instead of the one of a content sub-job; one held before is deleted.
    void setContent(std::unique_ptr<ZuvoMime::Content> content);
    // One single format (not a mask).
    void setCryptoMessageFormat(Sigvard::CryptoMessageFormat format);
    // The header-only message of the composition; it must outlive the job.
    void setSkeletonMessage(ZuvoMime::Message *skeletonMessage);
    void setProtectedHeaders(bool protectedHeaders);
    // The GnuPG home of the composition (empty: the engine's default), so that signing and
    // encrypting of one message see the same key ring.
    void setGnupgHome(const QString &path);

protected:
    CryptoJobBase(CryptoJobBasePrivate &dd, QObject *parent);

protected Q_SLOTS:
    void doStart() override;
    void slotResult(ZuvoJob *job) override;

private:
    // Once: the protected headers go inside the encrypted or signed part (OpenPGP/MIME only).
    void addProtectedHeadersJob();
    Q_DECLARE_PRIVATE(CryptoJobBase)
};
}
