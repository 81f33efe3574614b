// Which plug-ins the user switched on or off, as stored in the application's main configuration.
#pragma once

#include "commora/commora_export.h"

#include <QPair>
#include <QStringList>

namespace Commora::PluginUtil
{
// Reads group `groupName`, keys `prefixSettingKey` + "Enabled" and + "Disabled": the explicitly
// enabled and the explicitly disabled plug-in identifiers.
COMMORA_EXPORT QPair<QStringList, QStringList> loadPluginSetting(
    const QString &groupName, const QString &prefixSettingKey);
COMMORA_EXPORT void savePluginSettings(const QString &groupName, const QString &prefixSettingKey,
    const QStringList &enabledPluginsList, const QStringList &disabledPluginsList);
}
