/*
 * Supplies the default answers of a plug-in and stores its enabled flag. A plug-in without menu,
 * tool bar, status bar or dialog needs to override only createInterface().
 */
#include "abstractgenericplugin.h"

using namespace Commora;

class Commora::AbstractGenericPluginPrivate
{
public:
    bool enabled = true;
};

AbstractGenericPlugin::AbstractGenericPlugin(QObject *parent)
    : QObject(parent)
    , d(new AbstractGenericPluginPrivate)
{ }

AbstractGenericPlugin::~AbstractGenericPlugin() = default;

bool AbstractGenericPlugin::hasPopupMenuSupport() const
{
    return false;
}

bool AbstractGenericPlugin::hasToolBarSupport() const
{
    return false;
}

bool AbstractGenericPlugin::hasConfigureDialog() const
{
    return false;
}

bool AbstractGenericPlugin::hasStatusBarSupport() const
{
    return false;
}

// Does nothing by default, in line with hasConfigureDialog() being false; a subclass overrides the
// two together.
void AbstractGenericPlugin::showConfigureDialog(QWidget *parent)
{
    Q_UNUSED(parent)
}

// Just stores the flag; configChanged() is not emitted.
void AbstractGenericPlugin::setIsEnabled(bool enabled)
{
    d->enabled = enabled;
}

bool AbstractGenericPlugin::isEnabled() const
{
    return d->enabled;
}
