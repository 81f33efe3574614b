/*
 * Loads the check-before-deleting plug-ins and hands them out from one process-wide object. The
 * first self() call runs the constructor, which loads the plug-ins before it returns, so callers
 * need no separate start-up step. Lists and lookups then come from the loader held in the private
 * class.
 */
#include "vistrelcheckbeforedeletingpluginmanager.h"

#include "vistrel/support/pluginorder_p.h"
#include "vistrel/support/vistrelcheckbeforedeletingplugin.h"

#include "commora/pluginutil.h"

namespace Vistrel
{
class VistrelCheckBeforeDeletingPluginManagerPrivate
{
public:
    explicit VistrelCheckBeforeDeletingPluginManagerPrivate(
        VistrelCheckBeforeDeletingPluginManager *qq)
        : q(qq)
    { }

    void initializePluginList();

    VistrelCheckBeforeDeletingPluginManager *const q;
    Adlet::PluginLoader<VistrelCheckBeforeDeletingPlugin> mPlugins;
};

void VistrelCheckBeforeDeletingPluginManagerPrivate::initializePluginList()
{
    // The saved settings are read first, under the group and prefix that the public getters
    // report. Changing either string would make the loader miss the choices users have already
    // saved.
    PluginOrder::loadSettingsPlugins(mPlugins, QStringLiteral("vexa6/vistrel/checkbeforedeleting"),
        q,
        Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey()));
}

VistrelCheckBeforeDeletingPluginManager::VistrelCheckBeforeDeletingPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<VistrelCheckBeforeDeletingPluginManagerPrivate>(this))
{
    // Needs d, and calls back through q for the group and prefix, so it runs in the body once the
    // QObject part and d exist.
    d->initializePluginList();
}

VistrelCheckBeforeDeletingPluginManager::~VistrelCheckBeforeDeletingPluginManager() = default;

VistrelCheckBeforeDeletingPluginManager *VistrelCheckBeforeDeletingPluginManager::self()
{
    // Built on the first call only, even if several threads make that call at once, and destroyed
    // at exit.
    static VistrelCheckBeforeDeletingPluginManager s_self;
    return &s_self;
}

QList<VistrelCheckBeforeDeletingPlugin *>
VistrelCheckBeforeDeletingPluginManager::pluginsList() const
{
    return d->mPlugins.plugins();
}

QList<Adlet::PluginUtilData> VistrelCheckBeforeDeletingPluginManager::pluginsDataList() const
{
    return d->mPlugins.dataList;
}

QString VistrelCheckBeforeDeletingPluginManager::configGroupName() const
{
    return QStringLiteral("VistrelCheckBeforeDeletingPlugins");
}

QString VistrelCheckBeforeDeletingPluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("VistrelCheckBeforeDeletingPlugin");
}

VistrelCheckBeforeDeletingPlugin *VistrelCheckBeforeDeletingPluginManager::pluginFromIdentifier(
    const QString &id)
{
    return d->mPlugins.pluginFromIdentifier(id);
}
}
