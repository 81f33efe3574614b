/*
 * Keeps the user's identities in one std::list and hands out references into it, with look-ups by
 * id, by address and by default flag. Id 0 means no identity, so addIdentity() replaces a 0 or an
 * id already taken before it stores its copy. addIdentity(), removeIdentity() and setAsDefault()
 * move the default flag as needed, and they and clear() emit changed() once the list is up to
 * date. A const look-up that fails returns a shared null identity, while a failed modify call
 * returns a scratch object.
 */
#include "identitymanager.h"

#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QPointer>

#include <list>

using namespace ZuvoIdentityManagementCore;

class ZuvoIdentityManagementCore::IdentityManagerPrivate
{
public:
    // A std::list, so that references handed out stay valid while other identities come and go.
    std::list<Identity> identities;
    // Both modify methods return this on a miss and reset it first, so a reference kept from an
    // earlier miss is reset too.
    Identity scratch;

    // Static, because callers get a reference that must outlive the call.
    [[nodiscard]] const Identity &nullIdentity() const
    {
        static const Identity null;
        return null;
    }

    // One above the highest stored id, so with ids 1 and 7 stored the next is 8; an empty list
    // gives 1.
    [[nodiscard]] uint nextUoid() const
    {
        uint highest = 0;
        for (const Identity &identity : identities) {
            highest = std::max(highest, identity.uoid());
        }
        return highest + 1;
    }

    [[nodiscard]] bool uoidInUse(uint uoid) const
    {
        return std::any_of(identities.cbegin(), identities.cend(),
            [uoid](const Identity &identity) { return identity.uoid() == uoid; });
    }
};

namespace
{
// A QPointer turns null when the manager it points to is destroyed, so self() then falls back to
// the built-in one. The function-local static exists from the first call on, whatever order other
// statics are set up in.
QPointer<IdentityManager> &installedManager()
{
    static QPointer<IdentityManager> manager;
    return manager;
}
}

IdentityManager::IdentityManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<IdentityManagerPrivate>())
{ }

IdentityManager::~IdentityManager() = default;

IdentityManager *IdentityManager::self()
{
    if (IdentityManager *installed = installedManager()) {
        return installed;
    }
    static IdentityManager builtin;
    return &builtin;
}

void IdentityManager::setSelf(IdentityManager *manager)
{
    installedManager() = manager;
}

QStringList IdentityManager::identities() const
{
    QStringList names;
    for (const Identity &identity : d->identities) {
        names.append(identity.identityName());
    }
    return names;
}

QList<Identity> IdentityManager::allIdentities() const
{
    return QList<Identity>(d->identities.cbegin(), d->identities.cend());
}

int IdentityManager::count() const
{
    return int(d->identities.size());
}

const Identity &IdentityManager::identityForUoid(uint uoid) const
{
    if (uoid != 0) {
        for (const Identity &identity : d->identities) {
            if (identity.uoid() == uoid) {
                return identity;
            }
        }
    }
    return d->nullIdentity();
}

const Identity &IdentityManager::identityForUoidOrDefault(uint uoid) const
{
    const Identity &identity = identityForUoid(uoid);
    return identity.isNull() ? defaultIdentity() : identity;
}

const Identity &IdentityManager::identityForAddress(const QString &addresses) const
{
    const QStringList list = ZuvoEmailAddress::splitAddressList(addresses);
    // The identities are the outer loop, so their order decides and not that of the addresses.
    for (const Identity &identity : d->identities) {
        for (const QString &address : list) {
            if (identity.matchesEmailAddress(address)) {
                return identity;
            }
        }
    }
    return d->nullIdentity();
}

bool IdentityManager::thatIsMe(const QString &addresses) const
{
    return !identityForAddress(addresses).isNull();
}

const Identity &IdentityManager::defaultIdentity() const
{
    for (const Identity &identity : d->identities) {
        if (identity.isDefault()) {
            return identity;
        }
    }
    return d->identities.empty() ? d->nullIdentity() : d->identities.front();
}

Identity &IdentityManager::modifyIdentityForUoid(uint uoid)
{
    for (Identity &identity : d->identities) {
        if (uoid != 0 && identity.uoid() == uoid) {
            return identity;
        }
    }
    d->scratch = Identity();
    return d->scratch;
}

Identity &IdentityManager::modifyIdentityForName(const QString &name)
{
    for (Identity &identity : d->identities) {
        if (identity.identityName() == name) {
            return identity;
        }
    }
    d->scratch = Identity();
    return d->scratch;
}

Identity &IdentityManager::addIdentity(const Identity &identity)
{
    // The copy lets the id and the default flag change without touching the caller's object.
    Identity copy = identity;
    if (copy.uoid() == 0 || d->uoidInUse(copy.uoid())) {
        copy.setUoid(d->nextUoid());
    }
    const bool first = d->identities.empty();
    if (first) {
        copy.setIsDefault(true);
    } else if (copy.isDefault()) {
        for (Identity &other : d->identities) {
            other.setIsDefault(false);
        }
    }
    d->identities.push_back(copy);
    Q_EMIT changed();
    return d->identities.back();
}

bool IdentityManager::removeIdentity(uint uoid)
{
    for (auto it = d->identities.begin(); it != d->identities.end(); ++it) {
        if (it->uoid() == uoid) {
            // Read before erase(), which ends the element's life; returning from inside the loop
            // also keeps the invalid iterator from being advanced.
            const bool wasDefault = it->isDefault();
            d->identities.erase(it);
            if (wasDefault && !d->identities.empty()) {
                d->identities.front().setIsDefault(true);
            }
            Q_EMIT changed();
            return true;
        }
    }
    return false;
}

bool IdentityManager::setAsDefault(uint uoid)
{
    // Checked first, so an unknown id or 0 leaves the present default in place.
    if (identityForUoid(uoid).isNull()) {
        return false;
    }
    for (Identity &identity : d->identities) {
        identity.setIsDefault(identity.uoid() == uoid);
    }
    Q_EMIT changed();
    return true;
}

void IdentityManager::clear()
{
    d->identities.clear();
    Q_EMIT changed();
}
