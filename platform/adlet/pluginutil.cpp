#include "pluginutil.h"

namespace Adlet::PluginUtil
{
bool isPluginActivated(const QStringList &enabledPluginsList, const QStringList &disabledPluginsList,
                       bool isEnabledByDefault, const QString &pluginId)
{
    if (enabledPluginsList.contains(pluginId)) {
        return true;
    }
    if (disabledPluginsList.contains(pluginId)) {
        return false;
    }
    return isEnabledByDefault;
}
}
