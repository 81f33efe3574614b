/*
 * Lists a manager's identities by name, with the uoid as the data of each item, so selection goes
 * by id and survives renaming and reordering. Each change in the manager rebuilds the list, and
 * the signal is held back until the final selection is known.
 */
#include "identitycombo.h"

#include "identitymanager.h"

#include <QPointer>

using namespace ZuvoIdentityManagementWidgets;
using ZuvoIdentityManagementCore::IdentityManager;

class ZuvoIdentityManagementWidgets::IdentityComboPrivate
{
public:
    // Becomes null by itself when the manager is destroyed.
    QPointer<IdentityManager> manager;
    bool reloading = false;
};

IdentityCombo::IdentityCombo(IdentityManager *manager, QWidget *parent)
    : QComboBox(parent)
    , d(new IdentityComboPrivate)
{
    d->manager = manager;
    reload();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!d->reloading && index >= 0) {
            Q_EMIT identityChanged(itemData(index).toUInt());
        }
    });
    if (manager) {
        connect(manager, &IdentityManager::changed, this, &IdentityCombo::reload);
    }
}

IdentityCombo::~IdentityCombo() = default;

IdentityManager *IdentityCombo::identityManager() const
{
    return d->manager;
}

uint IdentityCombo::currentIdentity() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()).toUInt() : 0;
}

void IdentityCombo::setCurrentIdentity(uint uoid)
{
    const int index = findData(uoid);
    if (index >= 0) {
        setCurrentIndex(index);
    }
}

void IdentityCombo::reload()
{
    const uint current = currentIdentity();
    // Silences the index changes that clear(), addItem() and setCurrentIndex() cause.
    d->reloading = true;
    clear();
    if (d->manager) {
        const auto identities = d->manager->allIdentities();
        for (const auto &identity : identities) {
            addItem(identity.identityName(), identity.uoid());
        }
    }
    // Tries the previous identity, then the default one, then the first item.
    int index = findData(current);
    if (index < 0 && d->manager) {
        index = findData(d->manager->defaultIdentity().uoid());
    }
    setCurrentIndex(index >= 0 ? index : (count() > 0 ? 0 : -1));
    d->reloading = false;
    // If identity 5 was current and is gone, and 3 is the default, this reports 3. The first
    // filling starts from 0 and reports nothing.
    if (currentIdentity() != current && current != 0) {
        Q_EMIT identityChanged(currentIdentity());
    }
}
