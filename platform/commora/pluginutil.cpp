#include "pluginutil.h"

#include "mainconfig_p.h"

namespace
{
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
QPair<QStringList, QStringList> loadPluginSetting(const QString &groupName, const QString &prefixSettingKey)
{
    return {Commora::MainConfig::value(groupName, enabledKey(prefixSettingKey)).toStringList(),
            Commora::MainConfig::value(groupName, disabledKey(prefixSettingKey)).toStringList()};
}

void savePluginSettings(const QString &groupName, const QString &prefixSettingKey,
                        const QStringList &enabledPluginsList, const QStringList &disabledPluginsList)
{
    Commora::MainConfig::setValue(groupName, enabledKey(prefixSettingKey), enabledPluginsList);
    Commora::MainConfig::setValue(groupName, disabledKey(prefixSettingKey), disabledPluginsList);
}
}
