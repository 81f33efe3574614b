/*
 * Derives two keys from one prefix, for the enabled and the disabled list, and passes both lists
 * to and from the main configuration. Loading and saving build the keys through the same helpers,
 * so what one writes the other finds.
 */
#include "pluginutil.h"

#include "mainconfig_p.h"

namespace
{
// The prefix "PluginsNetworkUrlInterceptor" gives the key "PluginsNetworkUrlInterceptorEnabled".
QString enabledKey(const QString &prefix)
{
    return prefix + QStringLiteral("Enabled");
}

QString disabledKey(const QString &prefix)
{
    return prefix + QStringLiteral("Disabled");
}
}

namespace Commora::PluginUtil
{
QPair<QStringList, QStringList> loadPluginSetting(
    const QString &groupName, const QString &prefixSettingKey)
{
    return { Commora::MainConfig::stringList(groupName, enabledKey(prefixSettingKey)),
        Commora::MainConfig::stringList(groupName, disabledKey(prefixSettingKey)) };
}

void savePluginSettings(const QString &groupName, const QString &prefixSettingKey,
    const QStringList &enabledPluginsList, const QStringList &disabledPluginsList)
{
    Commora::MainConfig::setStringList(groupName, enabledKey(prefixSettingKey), enabledPluginsList);
    Commora::MainConfig::setStringList(
        groupName, disabledKey(prefixSettingKey), disabledPluginsList);
}
}
