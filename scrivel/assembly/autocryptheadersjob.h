// Writes the Autocrypt headers of an outgoing message: the sender's key, exported in minimal form,
// in an "Autocrypt" header of the message, and the other recipients' keys in "Autocrypt-Gossip"
// headers of the node below, so that the gossip travels inside the encryption.
#pragma once

#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/scrivel_export.h"

#include <gpgme++/key.h>

#include <vector>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class AutocryptHeadersJobPrivate;

class SCRIVEL_EXPORT AutocryptHeadersJob : public ContentJobBase
{
    Q_OBJECT
public:
    explicit AutocryptHeadersJob(QObject *parent = nullptr);
    ~AutocryptHeadersJob() override;

    // The header-only message of the composition; it gets the "Autocrypt" header and must
    // outlive the job. Its first From address is the sender's.
    void setSkeletonMessage(ZuvoMime::Message *skeletonMessage);
    void setGnupgHome(const QString &path);
    void setSenderKey(const GpgME::Key &key);
    // Written as "prefer-encrypt=mutual" in the sender's header: the identity's choice.
    void setPreferEncrypted(bool preferEncrypted);
    void setGossipKeys(const std::vector<GpgME::Key> &gossipKeys);

    // The value of an Autocrypt header: the address, prefer-encrypt when asked, and the key data
    // in base64 lines of 75 characters, each line after "keydata=" beginning with a space.
    static QByteArray headerValue(
        const QByteArray &address, const QByteArray &keyData, bool preferEncrypted);

protected Q_SLOTS:
    void process() override;

private:
    Q_DECLARE_PRIVATE(AutocryptHeadersJob)
};
}
