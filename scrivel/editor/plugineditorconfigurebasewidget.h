// The base of the configuration pages that composer plug-ins show.
#pragma once

#include "scrivel/scrivel_export.h"

#include "adlet/pluginconfigurewidget.h"

namespace Scrivel
{
// The page's loadSettings, saveSettings, resetSettings, helpAnchor and configureChanged are
// those of every plug-in's settings page.
class SCRIVEL_EXPORT PluginEditorConfigureBaseWidget : public Adlet::PluginConfigureWidget
{
    Q_OBJECT
public:
    explicit PluginEditorConfigureBaseWidget(QWidget *parent = nullptr);
    ~PluginEditorConfigureBaseWidget() override;
};
}
