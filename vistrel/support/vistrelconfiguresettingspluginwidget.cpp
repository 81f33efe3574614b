#include "vistrelconfiguresettingspluginwidget.h"

namespace Vistrel
{
VistrelConfigureSettingsPluginWidget::VistrelConfigureSettingsPluginWidget(QWidget *parent)
    : QWidget(parent)
{ }

VistrelConfigureSettingsPluginWidget::~VistrelConfigureSettingsPluginWidget() = default;

QString VistrelConfigureSettingsPluginWidget::helpAnchor() const
{
    return QString();
}
}
