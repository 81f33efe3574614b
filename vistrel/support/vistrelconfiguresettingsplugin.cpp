/*
 * Gives configure-settings plug-ins a dialog method that does nothing, so that overriding it is
 * optional.
 */
#include "vistrelconfiguresettingsplugin.h"

namespace Vistrel
{
VistrelConfigureSettingsPlugin::VistrelConfigureSettingsPlugin(QObject *parent)
    : QObject(parent)
{ }

VistrelConfigureSettingsPlugin::~VistrelConfigureSettingsPlugin() = default;

void VistrelConfigureSettingsPlugin::showConfigureDialog(QWidget *parent)
{
    Q_UNUSED(parent)
}
}
