// A key resolver core that fills OpenPGP recipients without a key from the autocrypt peer store.
#pragma once

#include "scrivel/scrivel_export.h"

#include "sigvard/keyresolvercore.h"

#include <memory>

namespace Scrivel
{
class AutocryptKeyResolverCorePrivate;

class SCRIVEL_EXPORT AutocryptKeyResolverCore : public Sigvard::KeyResolverCore
{
public:
    AutocryptKeyResolverCore(
        bool encrypt, bool sign, GpgME::Protocol format = GpgME::UnknownProtocol);
    ~AutocryptKeyResolverCore();

    // Hides the base's resolve(): runs it, then fills what it left open from the store.
    Result resolve();

    // Whether the address (exactly as in the result) got its key from the store.
    [[nodiscard]] bool isAutocryptKey(const QString &address) const;
    // Whether that key came from an Autocrypt-Gossip header.
    [[nodiscard]] bool isGossipKey(const QString &address) const;

private:
    std::unique_ptr<AutocryptKeyResolverCorePrivate> const d;
};
}
