// The settings page of a configure-settings plug-in.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWidget>

namespace Vistrel
{
class VISTREL_EXPORT VistrelConfigureSettingsPluginWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VistrelConfigureSettingsPluginWidget(QWidget *parent = nullptr);
    ~VistrelConfigureSettingsPluginWidget() override;

    virtual void loadSettings() = 0;
    virtual void saveSettings() = 0;
    virtual void resetSettings() = 0;
    [[nodiscard]] virtual QString helpAnchor() const;

Q_SIGNALS:
    void configureChanged();
};
}
