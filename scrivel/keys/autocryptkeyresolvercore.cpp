/*
 * Runs the normal key resolution and fills the recipients it left without a key from the Autocrypt
 * store. A key from the peer's own header comes first, a gossiped one second. The private object
 * notes which addresses were filled and from which source, so isAutocryptKey() and isGossipKey()
 * have something to report only after resolve().
 */
#include "scrivel/keys/autocryptkeyresolvercore.h"

#include "scrivel/assembly/scrivel_debug.h"

#include "medulo/core/autocryptrecipient.h"
#include "medulo/core/autocryptstorage.h"

#include <QStringList>

namespace Scrivel
{
class AutocryptKeyResolverCorePrivate
{
public:
    QStringList autocryptAddresses;
    QStringList gossipAddresses;
};

namespace
{
// isBad() also covers null, revoked, expired and disabled keys, so callers need no null check.
bool usable(const GpgME::Key &key)
{
    return !key.isBad() && key.canEncrypt();
}
}

AutocryptKeyResolverCore::AutocryptKeyResolverCore(bool encrypt, bool sign, GpgME::Protocol format)
    : Sigvard::KeyResolverCore(encrypt, sign, format)
    , d(std::make_unique<AutocryptKeyResolverCorePrivate>())
{ }

AutocryptKeyResolverCore::~AutocryptKeyResolverCore() = default;

AutocryptKeyResolverCore::Result AutocryptKeyResolverCore::resolve()
{
    Result result = Sigvard::KeyResolverCore::resolve();
    if (result.flags & AllResolved) {
        qCDebug(SCRIVEL_LOG)
            << "We found already for all recipient keys and we don't need to add Autocrypt keys.";
        return result;
    }
    if (!(result.flags & OpenPGPOnly)) {
        qCWarning(SCRIVEL_LOG) << "Autocrypt is only defined for OpenPGP not for SMIME";
        return result;
    }
    const auto storage = Medulo::AutocryptStorage::self();
    // The OpenPGP keys may sit in either solution; the one that has them is filled in place.
    const bool useAlternative = result.solution.protocol != GpgME::OpenPGP;
    Solution &solution = useAlternative ? result.alternative : result.solution;
    const QString sender = normalizedSender();
    bool allResolved = true;
    for (auto it = solution.encryptionKeys.begin(); it != solution.encryptionKeys.end(); ++it) {
        if (!it.value().empty()) {
            continue;
        }
        const QString &address = it.key();
        // The sender's own key is not taken from the peer store. If it is missing, the result
        // stays unresolved.
        if (address == sender) {
            allResolved = false;
            continue;
        }
        GpgME::Key key;
        const auto recipient = storage ? storage->getRecipient(address.toUtf8()) : nullptr;
        if (recipient) {
            const GpgME::Key own = recipient->gpgKey();
            if (usable(own)) {
                d->autocryptAddresses << address;
                key = own;
            } else if (own.isNull()) {
                // Anyone may gossip a key for anyone: it never replaces the key the peer's own
                // header gave, even when that key has become unusable.
                const GpgME::Key gossip = recipient->gossipKey();
                if (usable(gossip)) {
                    d->gossipAddresses << address;
                    key = gossip;
                }
            }
        }
        if (key.isNull()) {
            allResolved = false;
        } else {
            it.value().push_back(key);
        }
    }
    if (allResolved) {
        result.flags |= AllResolved;
        // The filled alternative becomes the main solution only when it is complete; a partly
        // filled one stays the alternative.
        if (useAlternative) {
            std::swap(result.solution, result.alternative);
        }
    }
    return result;
}

bool AutocryptKeyResolverCore::isAutocryptKey(const QString &address) const
{
    // An address goes into one list per fill, so gossip keys have to be looked up as well.
    return d->autocryptAddresses.contains(address) || d->gossipAddresses.contains(address);
}

bool AutocryptKeyResolverCore::isGossipKey(const QString &address) const
{
    return d->gossipAddresses.contains(address);
}
}
