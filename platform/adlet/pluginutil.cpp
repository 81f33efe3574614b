/*
 * Copies a plug-in's metadata into the record and settles from two lists and a default whether it
 * is on.
 */
#include "pluginutil.h"

namespace Adlet::PluginUtil
{
PluginUtilData createPluginMetaData(const ZuvoPluginMetaData &metaData)
{
    // mHasConfigureDialog keeps its false here, since only a plug-in already instantiated can
    // answer that.
    PluginUtilData data;
    data.mIdentifier = metaData.pluginId();
    data.mName = metaData.name();
    data.mDescription = metaData.description();
    data.mEnableByDefault = metaData.isEnabledByDefault();
    return data;
}

bool isPluginActivated(const QStringList &enabledPluginsList,
    const QStringList &disabledPluginsList, bool isEnabledByDefault, const QString &pluginId)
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
