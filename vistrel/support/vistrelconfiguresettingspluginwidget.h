// The settings page of a configure-settings plug-in.
#pragma once

#include "vistrel/vistrel_export.h"

#include "adlet/pluginconfigurewidget.h"

namespace Vistrel
{
// The page's loadSettings, saveSettings, resetSettings, helpAnchor and configureChanged are
// those of every plug-in's settings page.
class VISTREL_EXPORT VistrelConfigureSettingsPluginWidget : public Adlet::PluginConfigureWidget
{
    Q_OBJECT
public:
    explicit VistrelConfigureSettingsPluginWidget(QWidget *parent = nullptr);
    ~VistrelConfigureSettingsPluginWidget() override;
};
}
