// The settings page of a check-before-deleting plug-in.
#pragma once

#include "vistrel/vistrel_export.h"

#include "adlet/pluginconfigurewidget.h"

namespace Vistrel
{
// The page's loadSettings, saveSettings, resetSettings, helpAnchor and configureChanged are
// those of every plug-in's settings page.
class VISTREL_EXPORT VistrelCheckBeforeDeletingPluginWidget : public Adlet::PluginConfigureWidget
{
    Q_OBJECT
public:
    explicit VistrelCheckBeforeDeletingPluginWidget(QWidget *parent = nullptr);
    ~VistrelCheckBeforeDeletingPluginWidget() override;
};
}
