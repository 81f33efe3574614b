// Private to Scrivel: not installed, not part of its API (tests may include it).
// Not part of the API: the private side of the sign, encrypt and sign-and-encrypt jobs, with the
// steps their process() and result handling share.
#pragma once

#include "contentjobbase_p.h"
#include "cryptojob_p.h"
#include "cryptojobbase.h"

#include <QStringList>

#include <gpgme++/key.h>

#include <memory>
#include <vector>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class CryptoJobBasePrivate : public ContentJobBasePrivate
{
public:
    explicit CryptoJobBasePrivate(CryptoJobBase *qq);
    ~CryptoJobBasePrivate() override;

    // Sets the error and reports.
    void fail(int code, const QString &text);
    // Reports GpgME's error when there is one; returns whether it did. `what` goes to the debug
    // log with it.
    bool failedWith(const GpgME::Error &error, const char *what);
    // Ends the job when the QGpgME job did not start: then no result will come from it.
    void checkStarted(QGpgME::Job *job, const GpgME::Error &error);

    // Takes the collected node (the protected headers job's) when the job holds none, assembles
    // it and returns the back-end for the format; null, reported, when either is missing.
    const QGpgME::Protocol *prepare();
    // The bytes a signature is made over. Before a detached signature the line starts a transport
    // may change are escaped in the node.
    QByteArray bytesToSign();
    // The bytes that are encrypted (the line-end rule is stated in cryptojobbase.h).
    QByteArray bytesToEncrypt() const;
    // Makes `node` the produced one and reports.
    void produce(std::unique_ptr<ZuvoMime::Content> node);

    std::unique_ptr<ZuvoMime::Content> content;
    ZuvoMime::Message *skeletonMessage = nullptr;
    Sigvard::CryptoMessageFormat format = Sigvard::CryptoMessageFormat(0);
    bool protectedHeaders = true;
    bool protectedHeadersJobAdded = false;
    QString gnupgHome;
    std::vector<GpgME::Key> signers;

    // Set by the encrypting jobs. The composer job gives one content sub-job to the encrypting
    // jobs of all recipient groups, so each of them copies its node instead of taking it.
    bool encrypts = false;
    std::vector<GpgME::Key> keys;
    QStringList recipients;
    bool obvoscate = false;

private:
    Q_DECLARE_PUBLIC(CryptoJobBase)
};
}
