/*
 * Keeps the enabled flag of a check-before-deleting plug-in and gives it a configure dialog that
 * does nothing until overridden. The flag is only stored: nothing here acts on it, so callers must
 * ask isEnabled() themselves.
 */
#include "vistrelcheckbeforedeletingplugin.h"

namespace Vistrel
{
class VistrelCheckBeforeDeletingPluginPrivate
{
public:
    bool mIsEnabled = true;
};

VistrelCheckBeforeDeletingPlugin::VistrelCheckBeforeDeletingPlugin(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<VistrelCheckBeforeDeletingPluginPrivate>())
{ }

VistrelCheckBeforeDeletingPlugin::~VistrelCheckBeforeDeletingPlugin() = default;

void VistrelCheckBeforeDeletingPlugin::showConfigureDialog(QWidget *parent)
{
    Q_UNUSED(parent)
}

void VistrelCheckBeforeDeletingPlugin::setIsEnabled(bool enabled)
{
    d->mIsEnabled = enabled;
}

bool VistrelCheckBeforeDeletingPlugin::isEnabled() const
{
    return d->mIsEnabled;
}
}
