// A combo box of the identities of one identity manager, showing their names.
#pragma once

#include "zuvoidentitymanagement/zuvoidentitymanagement_export.h"

#include <QComboBox>

#include <memory>

namespace ZuvoIdentityManagementCore
{
class IdentityManager;
}

namespace ZuvoIdentityManagementWidgets
{
class IdentityComboPrivate;

class ZUVOIDENTITYMANAGEMENT_EXPORT IdentityCombo : public QComboBox
{
    Q_OBJECT
public:
    // The manager is not owned; its changes refill the list, keeping the current identity
    // when it still exists.
    explicit IdentityCombo(
        ZuvoIdentityManagementCore::IdentityManager *manager, QWidget *parent = nullptr);
    ~IdentityCombo() override;

    [[nodiscard]] ZuvoIdentityManagementCore::IdentityManager *identityManager() const;
    // The uoid of the current identity; 0 when the list is empty.
    [[nodiscard]] uint currentIdentity() const;
    // An id the manager does not hold changes nothing.
    void setCurrentIdentity(uint uoid);

Q_SIGNALS:
    // The current identity changed, by the user or by setCurrentIdentity().
    void identityChanged(uint uoid);

private:
    void reload();
    std::unique_ptr<IdentityComboPrivate> const d;
};
}
