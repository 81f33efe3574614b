/*
 * Holds the enabled flag and the defaults for plug-ins without settings: no dialog is reported,
 * and asking for one does nothing.
 */
#include "customtoolsplugin.h"

using namespace Commora;

class Commora::CustomToolsPluginPrivate
{
public:
    bool enabled = true;
};

CustomToolsPlugin::CustomToolsPlugin(QObject *parent)
    : QObject(parent)
    , d(new CustomToolsPluginPrivate)
{ }

CustomToolsPlugin::~CustomToolsPlugin() = default;

bool CustomToolsPlugin::hasConfigureDialog() const
{
    return false;
}

void CustomToolsPlugin::showConfigureDialog(QWidget *parent)
{
    Q_UNUSED(parent)
}

// Only stores the flag; no signal announces the change.
void CustomToolsPlugin::setIsEnabled(bool enabled)
{
    d->enabled = enabled;
}

bool CustomToolsPlugin::isEnabled() const
{
    return d->enabled;
}
