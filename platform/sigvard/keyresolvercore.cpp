/*
 * Picks one signing key for the sender and one encryption key per address by asking the protocol
 * backends for keys and ranking what they return. The setters store normalised addresses and
 * limits in the private object; resolve() then runs resolveFor() once for a fixed format, or once
 * per protocol otherwise, and prefers a complete attempt to an incomplete one. Nothing is cached,
 * so each resolve() lists the keys again and blocks its caller meanwhile.
 */
#include "sigvard/keyresolvercore.h"

#include "keytext_p.h"
#include "sigvard_debug.h"

#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"

#include <algorithm>

using namespace Sigvard;

namespace
{
// Stored addresses and those of user IDs both pass through here, so differences in case or a
// display name never hide a match.
QString normalizedAddress(const QString &text)
{
    return KeyText::bareAddress(text).toLower();
}

bool isBad(const GpgME::Key &key)
{
    return key.isNull() || key.isRevoked() || key.isExpired() || key.isDisabled()
        || key.isInvalid();
}

QString uidAddress(const GpgME::UserID &uid)
{
    return normalizedAddress(QString::fromUtf8(uid.email()));
}

// The validity of the key's user ID for this address; Unknown when it has none.
int validityFor(const GpgME::Key &key, const QString &address)
{
    // -1 lies below every Validity value, so a key without a matching, usable user ID ranks under
    // one whose validity is Unknown (0).
    int best = -1;
    for (const GpgME::UserID &uid : key.userIDs()) {
        if (!uid.isRevoked() && !uid.isInvalid() && uidAddress(uid) == address) {
            best = std::max(best, int(uid.validity()));
        }
    }
    return best;
}

std::vector<GpgME::Key> listKeys(GpgME::Protocol protocol, const QString &address, bool secretOnly)
{
    const QGpgME::Protocol *backend = protocol == GpgME::CMS ? QGpgME::smime() : QGpgME::openpgp();
    if (!backend) {
        return {};
    }
    std::unique_ptr<QGpgME::KeyListJob> job(backend->keyListJob(false, false, true));
    std::vector<GpgME::Key> keys;
    // The angle brackets make GnuPG match the whole mail address. A bare address is a substring
    // search, where looking for "ann" at some host also finds "joann" there.
    const GpgME::KeyListResult res
        = job->exec({ QLatin1Char('<') + address + QLatin1Char('>') }, secretOnly, keys);
    // The error goes no further than the log. Callers see just the keys that arrived, and an
    // address for which none fits counts as unresolved.
    if (res.error().code()) {
        qCDebug(SIGVARD_LOG) << "Listing keys for" << address
                             << "failed:" << res.error().asString();
    }
    return keys;
}
}

class KeyResolverCore::Private
{
public:
    // The highest validity wins and a tie goes to the newer primary key: with validities 3, 4 and
    // 4 the two fours are decided by creation time. The result is null when no key qualifies.
    GpgME::Key bestKey(
        const std::vector<GpgME::Key> &keys, const QString &address, bool forSigning) const
    {
        GpgME::Key best;
        int bestValidity = -1;
        for (const GpgME::Key &key : keys) {
            if (isBad(key) || (forSigning ? !key.canSign() : !key.canEncrypt())) {
                continue;
            }
            const int validity = validityFor(key, address);
            // The minimum binds encryption keys alone. A signing key still needs a user ID for the
            // sender, because a validity of -1 never beats the initial -1.
            if (!forSigning && validity < minimumValidity) {
                continue;
            }
            const bool newer
                = !best.isNull() && key.subkey(0).creationTime() > best.subkey(0).creationTime();
            if (validity > bestValidity || (validity == bestValidity && newer)) {
                best = key;
                bestValidity = validity;
            }
        }
        return best;
    }

    Solution resolveFor(GpgME::Protocol protocol, bool *allResolved) const
    {
        Solution solution;
        solution.protocol = protocol;
        bool all = true;
        if (sign) {
            const GpgME::Key key = sender.isEmpty()
                ? GpgME::Key()
                : bestKey(listKeys(protocol, sender, true), sender, true);
            // Without a sender there is nothing to look up, so a wanted signature then leaves the
            // attempt incomplete.
            if (key.isNull()) {
                all = false;
            } else {
                solution.signingKeys.push_back(key);
            }
        }
        if (encrypt) {
            QStringList addresses = recipients;
            // Encrypting to the sender too keeps the message readable for them, but a sender
            // without a usable key also makes the attempt incomplete.
            if (!sender.isEmpty() && !addresses.contains(sender)) {
                addresses << sender;
            }
            for (const QString &address : std::as_const(addresses)) {
                const GpgME::Key key = bestKey(listKeys(protocol, address, false), address, false);
                // operator[] creates the entry before the key is checked, so an unresolved address
                // still appears, with an empty list.
                std::vector<GpgME::Key> &slot = solution.encryptionKeys[address];
                if (key.isNull()) {
                    all = false;
                } else {
                    slot.push_back(key);
                }
            }
        }
        *allResolved = all;
        return solution;
    }

    bool encrypt = false;
    bool sign = false;
    GpgME::Protocol format = GpgME::UnknownProtocol;
    GpgME::Protocol preferred = GpgME::OpenPGP;
    int minimumValidity = GpgME::UserID::Marginal;
    QString sender;
    QStringList recipients;
};

KeyResolverCore::KeyResolverCore(bool encrypt, bool sign, GpgME::Protocol format)
    : d(std::make_unique<Private>())
{
    d->encrypt = encrypt;
    d->sign = sign;
    d->format = format;
}

KeyResolverCore::~KeyResolverCore() = default;

void KeyResolverCore::setSender(const QString &sender)
{
    d->sender = normalizedAddress(sender);
}

QString KeyResolverCore::normalizedSender() const
{
    return d->sender;
}

void KeyResolverCore::setRecipients(const QStringList &addresses)
{
    d->recipients.clear();
    for (const QString &address : addresses) {
        const QString a = normalizedAddress(address);
        // Comparing after normalisation folds spellings that differ only in case into one entry.
        if (!a.isEmpty() && !d->recipients.contains(a)) {
            d->recipients << a;
        }
    }
}

void KeyResolverCore::setPreferredProtocol(GpgME::Protocol protocol)
{
    // Any value but CMS, UnknownProtocol included, becomes OpenPGP, so resolve() can derive the
    // other protocol from this one.
    d->preferred = protocol == GpgME::CMS ? GpgME::CMS : GpgME::OpenPGP;
}

void KeyResolverCore::setMinimumValidity(int validity)
{
    d->minimumValidity = validity;
}

KeyResolverCore::Result KeyResolverCore::resolve()
{
    Result result;
    bool firstAll = false;
    if (d->format == GpgME::OpenPGP || d->format == GpgME::CMS) {
        result.solution = d->resolveFor(d->format, &firstAll);
    } else {
        const GpgME::Protocol other = d->preferred == GpgME::OpenPGP ? GpgME::CMS : GpgME::OpenPGP;
        bool otherAll = false;
        Solution first = d->resolveFor(d->preferred, &firstAll);
        Solution second = d->resolveFor(other, &otherAll);
        // The attempts change places only when the other protocol alone is complete. If both or
        // neither are, the preferred one stays the solution.
        if (!firstAll && otherAll) {
            std::swap(first, second);
            firstAll = true;
        }
        result.solution = std::move(first);
        result.alternative = std::move(second);
    }
    if (firstAll) {
        result.flags |= AllResolved;
    }
    // Read after the possible swap, so the flag names the protocol of the solution that was
    // chosen.
    result.flags |= result.solution.protocol == GpgME::CMS ? CMSOnly : OpenPGPOnly;
    return result;
}
