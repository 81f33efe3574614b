#include "keycachememento.h"

#include "sigvard/keycache.h"

#include <QTimer>

using namespace Arborel;

namespace Arborel
{
class KeyCacheMementoPrivate
{
public:
    std::shared_ptr<Sigvard::KeyCache> mKeyCache;
    GpgME::Protocol mProtocol = GpgME::UnknownProtocol;
};
}

KeyCacheMemento::KeyCacheMemento(
    const std::shared_ptr<Sigvard::KeyCache> &keyCache, GpgME::Protocol protocol)
    : d(std::make_unique<KeyCacheMementoPrivate>())
{
    d->mKeyCache = keyCache;
    d->mProtocol = protocol;
}

KeyCacheMemento::~KeyCacheMemento() = default;

bool KeyCacheMemento::start()
{
    if (!d->mKeyCache || d->mKeyCache->initialized()) {
        // Bound to this memento: dropped when it dies first. Never report from inside start().
        QTimer::singleShot(0, this, &KeyCacheMemento::onKeyCacheReady);
    } else {
        // The cache is shared and lists again whenever anybody asks; only the listing this wait
        // is for may end it, so the connection goes with its first report.
        connect(d->mKeyCache.get(), &Sigvard::KeyCache::keyListingDone, this,
            &KeyCacheMemento::onKeyCacheReady, Qt::SingleShotConnection);
        d->mKeyCache->reload(d->mProtocol);
    }
    setRunning(true);
    return true;
}

void KeyCacheMemento::exec()
{
    setRunning(true);
    if (d->mKeyCache && !d->mKeyCache->initialized()) {
        // A look-up before the cache is filled lists its keys synchronously.
        d->mKeyCache->findByFingerprint("");
    }
    setRunning(false);
}

std::shared_ptr<Sigvard::KeyCache> KeyCacheMemento::keyCache() const
{
    return d->mKeyCache;
}

void KeyCacheMemento::onKeyCacheReady()
{
    if (!isRunning()) {
        return;
    }
    setRunning(false);
    Q_EMIT update(UpdateMode::Force);
}
