// The record a plug-in list shows for each plug-in, and the rule that decides whether a plug-in
// is switched on.
#pragma once

#include "adlet/adlet_export.h"

#include <QString>
#include <QStringList>

#include "zuvocoreaddons/zuvopluginmetadata.h"

namespace Adlet
{
class ADLET_EXPORT PluginUtilData
{
public:
    QStringList mExtraInfo;
    QString mIdentifier;
    QString mName;
    QString mDescription;
    bool mEnableByDefault = true;
    bool mHasConfigureDialog = false;
};

namespace PluginUtil
{
// The record of a plug-in: its id, name, description and whether it is on by default.
ADLET_EXPORT PluginUtilData createPluginMetaData(const ZuvoPluginMetaData &metaData);

// Explicitly enabled wins, then explicitly disabled, then the plug-in's own default.
ADLET_EXPORT bool isPluginActivated(const QStringList &enabledPluginsList,
    const QStringList &disabledPluginsList, bool isEnabledByDefault, const QString &pluginId);
}
}
