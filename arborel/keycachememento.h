// Waits until the shared key cache has listed the keys of a protocol.
#pragma once

#include "arborel/cryptobodypartmemento.h"

#include <gpgme++/global.h>

#include <memory>

namespace Sigvard
{
class KeyCache;
}

namespace Arborel
{
class KeyCacheMementoPrivate;

class ARBOREL_EXPORT KeyCacheMemento : public CryptoBodyPartMemento
{
    Q_OBJECT
public:
    KeyCacheMemento(const std::shared_ptr<Sigvard::KeyCache> &keyCache, GpgME::Protocol protocol);
    ~KeyCacheMemento() override;

    // Reports once, through the event loop, also when the cache was filled already.
    bool start() override;
    void exec() override;

    std::shared_ptr<Sigvard::KeyCache> keyCache() const;

private:
    void onKeyCacheReady();

    std::unique_ptr<KeyCacheMementoPrivate> const d;
};
}
