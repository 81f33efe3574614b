/*
 * Holds the OpenPGP and S/MIME keys in memory and finds them by fingerprint or key ID. The cache
 * fills in two ways: a lookup lists any protocol not listed yet and blocks meanwhile, while
 * reload() starts jobs in the background and emits keyListingDone once for all of them. Both store
 * through replaceKeys(), which swaps the keys of one protocol and rebuilds the indexes. Callers
 * share one instance, created on first request.
 */
#include "sigvard/keycache.h"

#include "sigvard_debug.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <gpg-error.h>

#include <array>

using namespace Sigvard;

namespace Sigvard
{
class KeyCachePrivate
{
public:
    explicit KeyCachePrivate(KeyCache *qq)
        : q(qq)
    { }

    // Everything but CMS lands in slot 0, so a value meaning "both" has to be split up before it
    // gets here, as reload() does.
    static int slot(GpgME::Protocol protocol) { return protocol == GpgME::CMS ? 1 : 0; }
    static const QGpgME::Protocol *backend(GpgME::Protocol protocol)
    {
        return protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    }

    void replaceKeys(GpgME::Protocol protocol, std::vector<GpgME::Key> keys);
    void rebuildIndex();
    void ensureInitialized();
    void listSynchronously(GpgME::Protocol protocol);

    KeyCache *const q;
    // The source of truth; the hashes below are derived from it and must be rebuilt after any
    // change.
    std::array<std::vector<GpgME::Key>, 2> keysByProtocol;
    // Kept apart from the key lists, since an empty key ring is a valid result that must not be
    // listed again on each lookup.
    std::array<bool, 2> listed = { false, false };
    QHash<QByteArray, GpgME::Key> byFingerprint;
    // One key per ID: if two share an ID, the one indexed last wins, and S/MIME keys are indexed
    // after OpenPGP keys.
    QHash<QByteArray, GpgME::Key> byKeyId;
    QHash<QByteArray, GpgME::Key> byShortKeyId;
    // Each subkey is entered twice, under its key ID and its fingerprint; IDs may collide, hence
    // the multi-hash.
    QMultiHash<QByteArray, GpgME::Subkey> subkeysById;
};
}

namespace
{
// Brings IDs to the form used as hash key: " 0xab12cd34" becomes "AB12CD34". Upper-casing comes
// first, so one prefix test covers 0x and 0X. Null gives an empty result, which the lookups treat
// as not found.
QByteArray normalizedId(const char *id)
{
    QByteArray s = QByteArray(id ? id : "").trimmed().toUpper();
    if (s.startsWith("0X")) {
        s = s.mid(2);
    }
    return s;
}

std::shared_ptr<KeyCache> &sharedCache()
{
    static std::shared_ptr<KeyCache> cache;
    return cache;
}
}

void KeyCachePrivate::replaceKeys(GpgME::Protocol protocol, std::vector<GpgME::Key> keys)
{
    keysByProtocol[size_t(slot(protocol))] = std::move(keys);
    listed[size_t(slot(protocol))] = true;
    rebuildIndex();
}

// Rebuilds for both protocols even if one changed, because the hashes mix them.
void KeyCachePrivate::rebuildIndex()
{
    byFingerprint.clear();
    byKeyId.clear();
    byShortKeyId.clear();
    subkeysById.clear();
    for (const auto &keys : keysByProtocol) {
        for (const GpgME::Key &key : keys) {
            const QByteArray fpr = normalizedId(key.primaryFingerprint());
            // Such a key cannot be looked up, yet keys() still returns it.
            if (fpr.isEmpty()) {
                continue;
            }
            byFingerprint.insert(fpr, key);
            byKeyId.insert(normalizedId(key.keyID()), key);
            byShortKeyId.insert(normalizedId(key.shortKeyID()), key);
            for (const GpgME::Subkey &sub : key.subkeys()) {
                subkeysById.insert(normalizedId(sub.keyID()), sub);
                subkeysById.insert(normalizedId(sub.fingerprint()), sub);
            }
        }
    }
}

void KeyCachePrivate::listSynchronously(GpgME::Protocol protocol)
{
    const QGpgME::Protocol *b = backend(protocol);
    if (!b) {
        // Marks the protocol as listed although it has no backend; otherwise each lookup would try
        // again.
        replaceKeys(protocol, {});
        return;
    }
    std::unique_ptr<QGpgME::KeyListJob> job(b->keyListJob(false, false, true));
    std::vector<GpgME::Key> keys;
    const GpgME::KeyListResult res = job->exec({}, false, keys);
    // A failure is only logged: whatever arrived is stored and the protocol counts as listed, so
    // lookups do not repeat a failing listing. It takes a reload() to try again.
    if (res.error().code()) {
        qCWarning(SIGVARD_LOG) << "Listing keys failed:" << res.error().asString();
    }
    replaceKeys(protocol, std::move(keys));
}

void KeyCachePrivate::ensureInitialized()
{
    for (GpgME::Protocol protocol : { GpgME::OpenPGP, GpgME::CMS }) {
        if (!listed[size_t(slot(protocol))]) {
            listSynchronously(protocol);
        }
    }
}

KeyCache::KeyCache()
    : d(std::make_unique<KeyCachePrivate>(this))
{ }

KeyCache::~KeyCache() = default;

std::shared_ptr<const KeyCache> KeyCache::instance()
{
    return mutableInstance();
}

std::shared_ptr<KeyCache> KeyCache::mutableInstance()
{
    std::shared_ptr<KeyCache> &cache = sharedCache();
    if (!cache) {
        cache.reset(new KeyCache);
    }
    return cache;
}

void KeyCache::resetForTesting()
{
    // Drops only the shared reference: whoever still holds the old cache keeps it, and the next
    // instance() call creates an empty one.
    sharedCache().reset();
}

bool KeyCache::initialized() const
{
    return d->listed[0] && d->listed[1];
}

void KeyCache::reload(GpgME::Protocol protocol, int option)
{
    Q_UNUSED(option)
    // A protocol never listed yet comes along, so that the first reload initialises the cache.
    std::vector<GpgME::Protocol> protocols;
    for (GpgME::Protocol p : { GpgME::OpenPGP, GpgME::CMS }) {
        // A value that is neither of the two means both. Once both are listed, reload(CMS) lists
        // S/MIME alone; on a fresh cache it lists OpenPGP too.
        if (protocol == p || (protocol != GpgME::OpenPGP && protocol != GpgME::CMS)
            || !d->listed[size_t(KeyCachePrivate::slot(p))]) {
            protocols.push_back(p);
        }
    }

    // One run of the listing: the keys of each protocol arrive by job, and the run reports once
    // when its last job has reported.
    struct Run
    {
        int pending = 0;
        GpgME::KeyListResult result;
    };
    // Shared by the callbacks, which run after this function has returned.
    auto run = std::make_shared<Run>();
    QPointer<KeyCache> self(this);
    auto finishOne = [self, run](const GpgME::KeyListResult &res) {
        run->result.mergeWith(res);
        if (--run->pending == 0 && self) {
            Q_EMIT self->keyListingDone(run->result);
        }
    };

    // Set in full before any job starts, so an early finish cannot end the run: with two protocols
    // the first report leaves 1, and the second reaches 0 and emits.
    run->pending = int(protocols.size());
    for (GpgME::Protocol p : protocols) {
        const QGpgME::Protocol *b = KeyCachePrivate::backend(p);
        QGpgME::KeyListJob *job = b ? b->keyListJob(false, false, true) : nullptr;
        if (!job) {
            // No engine: nothing to list, which still completes the listing.
            d->replaceKeys(p, {});
            // Deferred to the event loop, so that keyListingDone is never emitted from inside
            // reload() and a caller may connect right after it.
            QTimer::singleShot(0, this, [finishOne] { finishOne(GpgME::KeyListResult()); });
            continue;
        }
        // Collected aside, so lookups see the previous keys until the listing is complete.
        auto keys = std::make_shared<std::vector<GpgME::Key>>();
        connect(job, &QGpgME::KeyListJob::nextKey, this,
            [keys](const GpgME::Key &key) { keys->push_back(key); });
        connect(job, &QGpgME::KeyListJob::result, this,
            [this, p, keys, finishOne](const GpgME::KeyListResult &res) {
                // On failure the previous keys stay and the partial list is dropped, unlike in the
                // synchronous listing. A protocol never listed stays unlisted, so the next lookup
                // lists it.
                if (res.error().code()) {
                    qCWarning(SIGVARD_LOG) << "Listing keys failed:" << res.error().asString();
                } else {
                    d->replaceKeys(p, std::move(*keys));
                }
                finishOne(res);
            });
        if (const GpgME::Error err = job->start({}, false); err.code()) {
            qCWarning(SIGVARD_LOG) << "Could not start listing keys:" << err.asString();
            delete job;
            // A job that did not start is counted here by hand, or the run would wait for it for
            // ever. The error reaches listeners through the merged result.
            QTimer::singleShot(0, this, [finishOne, err] { finishOne(GpgME::KeyListResult(err)); });
        }
    }
}

GpgME::Key KeyCache::findByFingerprint(const char *fingerprint) const
{
    d->ensureInitialized();
    const QByteArray fpr = normalizedId(fingerprint);
    return fpr.isEmpty() ? GpgME::Key() : d->byFingerprint.value(fpr);
}

GpgME::Key KeyCache::findByFingerprint(const std::string &fingerprint) const
{
    return findByFingerprint(fingerprint.c_str());
}

GpgME::Key KeyCache::findByKeyIDOrFingerprint(const char *id) const
{
    d->ensureInitialized();
    const QByteArray key = normalizedId(id);
    if (key.isEmpty()) {
        return GpgME::Key();
    }
    // The full fingerprint is tried first; after that the length selects the index, 16 hex digits
    // for the key ID and 8 for the short one. Both hold primary keys only, so the ID of a subkey
    // finds nothing here.
    if (auto it = d->byFingerprint.constFind(key); it != d->byFingerprint.cend()) {
        return *it;
    }
    if (key.size() == 16) {
        return d->byKeyId.value(key);
    }
    if (key.size() == 8) {
        return d->byShortKeyId.value(key);
    }
    return GpgME::Key();
}

GpgME::Key KeyCache::findByKeyIDOrFingerprint(const std::string &id) const
{
    return findByKeyIDOrFingerprint(id.c_str());
}

std::vector<GpgME::Subkey> KeyCache::findSubkeysByKeyID(const std::vector<std::string> &ids) const
{
    d->ensureInitialized();
    std::vector<GpgME::Subkey> out;
    QSet<QByteArray> seen;
    for (const std::string &id : ids) {
        const QByteArray key = normalizedId(id.c_str());
        if (key.isEmpty()) {
            continue;
        }
        const auto subkeys = d->subkeysById.values(key);
        for (const GpgME::Subkey &sub : subkeys) {
            const QByteArray fpr = normalizedId(sub.fingerprint());
            // The same subkey may be reached by key ID and by fingerprint, or be asked for twice;
            // it is returned once, at its first place in the order of `ids`.
            if (!seen.contains(fpr)) {
                seen.insert(fpr);
                out.push_back(sub);
            }
        }
    }
    return out;
}

std::vector<GpgME::Key> KeyCache::keys() const
{
    d->ensureInitialized();
    // A snapshot, OpenPGP keys first; later reloads do not change it.
    std::vector<GpgME::Key> out = d->keysByProtocol[0];
    out.insert(out.end(), d->keysByProtocol[1].begin(), d->keysByProtocol[1].end());
    return out;
}
