// The user's identities, held in memory: look-ups by id and by address with the default
// identity as fallback, and the process-wide instance the libraries reach through self().
#pragma once

#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/zuvoidentitymanagement_export.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace ZuvoIdentityManagementCore
{
class IdentityManagerPrivate;

class ZUVOIDENTITYMANAGEMENT_EXPORT IdentityManager : public QObject
{
    Q_OBJECT
public:
    explicit IdentityManager(QObject *parent = nullptr);
    ~IdentityManager() override;

    // The process-wide manager: the one installed with setSelf(), else one made on first use.
    static IdentityManager *self();
    // Installs a manager as the process-wide one (tests, hosts that build their own); nullptr
    // goes back to the built-in one. The caller keeps ownership.
    static void setSelf(IdentityManager *manager);

    // The identity names, in order.
    [[nodiscard]] QStringList identities() const;
    [[nodiscard]] QList<Identity> allIdentities() const;
    [[nodiscard]] int count() const;

    // The null identity when none has that id.
    [[nodiscard]] const Identity &identityForUoid(uint uoid) const;
    // The default identity when none has that id (0 never does).
    [[nodiscard]] const Identity &identityForUoidOrDefault(uint uoid) const;
    // The first identity, in order, whose primary address or alias is one of the addresses of
    // the comma-separated list; the null identity otherwise.
    [[nodiscard]] const Identity &identityForAddress(const QString &addresses) const;
    // Whether any address of the list belongs to an identity.
    [[nodiscard]] bool thatIsMe(const QString &addresses) const;
    // The identity marked default, else the first; the null identity when there is none.
    [[nodiscard]] const Identity &defaultIdentity() const;

    // Mutable access for callers that change an identity in place; the null identity (a
    // throw-away copy) when there is none.
    Identity &modifyIdentityForUoid(uint uoid);
    Identity &modifyIdentityForName(const QString &name);

    // Takes a copy in, giving it a fresh id when it has none or one already in use; returns the
    // identity as stored. The first identity becomes the default.
    Identity &addIdentity(const Identity &identity);
    bool removeIdentity(uint uoid);
    bool setAsDefault(uint uoid);
    void clear();

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<IdentityManagerPrivate> const d;
};
}
