// Base of the settings widgets that URL-interceptor plug-ins may offer.
#pragma once

#include "prismar/prismar_export.h"

#include "adlet/pluginconfigurewidget.h"

namespace Prismar
{
// The page's loadSettings, saveSettings, resetSettings, helpAnchor and configureChanged are
// those of every plug-in's settings page.
class PRISMAR_EXPORT NetworkPluginUrlInterceptorConfigureWidget
    : public Adlet::PluginConfigureWidget
{
    Q_OBJECT
public:
    explicit NetworkPluginUrlInterceptorConfigureWidget(QWidget *parent = nullptr);
    ~NetworkPluginUrlInterceptorConfigureWidget() override;
};
}
