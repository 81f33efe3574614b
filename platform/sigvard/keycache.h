// The process-wide cache of public keys (OpenPGP keys and S/MIME certificates) and look-ups in it.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QObject>

#include <gpgme++/global.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>

#include <memory>
#include <string>
#include <vector>

namespace Sigvard
{
class KeyCachePrivate;

class SIGVARD_EXPORT KeyCache : public QObject
{
    Q_OBJECT
public:
    static std::shared_ptr<const KeyCache> instance();
    static std::shared_ptr<KeyCache> mutableInstance();

    ~KeyCache() override;

    // True once the keys of both protocols have been listed.
    bool initialized() const;

    // Lists the public keys of the protocol again in the background (UnknownProtocol: both) and
    // replaces what the cache held for it; a protocol never listed before is listed as well.
    // keyListingDone follows through the event loop, never from inside reload(), also when the
    // listing could not start. The option is reserved.
    void reload(GpgME::Protocol protocol = GpgME::UnknownProtocol, int option = 0);

    // Look-ups. Before the cache is initialised they first list the missing keys synchronously.
    // IDs and fingerprints are hex, in any case, with or without "0x". A null key when absent.
    GpgME::Key findByFingerprint(const char *fingerprint) const;
    GpgME::Key findByFingerprint(const std::string &fingerprint) const;
    // Matches the primary key's fingerprint, or its 16- or 8-digit key ID.
    GpgME::Key findByKeyIDOrFingerprint(const char *id) const;
    GpgME::Key findByKeyIDOrFingerprint(const std::string &id) const;
    // Every subkey whose key ID (or fingerprint) is in the list; Subkey::parent() gives its key.
    std::vector<GpgME::Subkey> findSubkeysByKeyID(const std::vector<std::string> &ids) const;

    std::vector<GpgME::Key> keys() const;

    // Test seam: forget the process-wide cache, so that the next instance() makes a new one.
    // Holders of the old cache keep it.
    static void resetForTesting();

Q_SIGNALS:
    // At the end of every listing started by reload(), with its (merged) result.
    void keyListingDone(const GpgME::KeyListResult &result);

private:
    KeyCache();
    friend class KeyCachePrivate;
    std::unique_ptr<KeyCachePrivate> const d;
};
}
