/*
 * Holds the enabled flag of a viewer tool plug-in and gives the defaults for a plug-in without a
 * configuration dialog.
 */
#include "viewerplugin.h"

namespace Vistrel
{
class ViewerPluginPrivate
{
public:
    bool mIsEnabled = false;
};

ViewerPlugin::ViewerPlugin(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ViewerPluginPrivate>())
{ }

// Defined here because unique_ptr needs the complete private class to delete it.
ViewerPlugin::~ViewerPlugin() = default;

void ViewerPlugin::showConfigureDialog(QWidget *parent)
{
    Q_UNUSED(parent)
}

bool ViewerPlugin::hasConfigureDialog() const
{
    return false;
}

void ViewerPlugin::setIsEnabled(bool enabled)
{
    d->mIsEnabled = enabled;
}

bool ViewerPlugin::isEnabled() const
{
    return d->mIsEnabled;
}
}
