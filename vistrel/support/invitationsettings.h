// The groupware invitation page of the host's viewer settings.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWidget>

#include <memory>

namespace Vistrel
{
class InvitationSettingsPrivate;

class VISTREL_EXPORT InvitationSettings : public QWidget
{
    Q_OBJECT
public:
    explicit InvitationSettings(QWidget *parent = nullptr);
    ~InvitationSettings() override;

    void save();
    [[nodiscard]] QString helpAnchor() const;
    void doLoadFromGlobalSettings();
    // Shows the defaults; nothing is stored before save().
    void doResetToDefaultsOther();

Q_SIGNALS:
    void changed();

private:
    void slotLegacyBodyInvitesToggled(bool on);
    std::unique_ptr<InvitationSettingsPrivate> const d;
};
}
