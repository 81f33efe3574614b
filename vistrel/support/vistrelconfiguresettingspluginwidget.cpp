/*
 * Only passes the parent on; the page's behaviour comes from Adlet::PluginConfigureWidget and its
 * subclasses.
 */
#include "vistrelconfiguresettingspluginwidget.h"

using namespace Vistrel;

VistrelConfigureSettingsPluginWidget::VistrelConfigureSettingsPluginWidget(QWidget *parent)
    : Adlet::PluginConfigureWidget(parent)
{ }

VistrelConfigureSettingsPluginWidget::~VistrelConfigureSettingsPluginWidget() = default;
