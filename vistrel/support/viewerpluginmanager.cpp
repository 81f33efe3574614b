/*
 * Keeps one process-wide set of viewer plug-ins and loads it on request. The directory and the
 * name have to be set before initializePluginList(), which passes the folders, the required
 * version and the user's stored choices to the loader. Lists and lookups afterwards read from what
 * that loader holds.
 */
#include "viewerpluginmanager.h"

#include "vistrel/support/viewerplugin.h"
#include "vistrel/support/vistrel_debug.h"

#include "adlet/pluginloader.h"
#include "commora/pluginutil.h"

namespace Vistrel
{
class ViewerPluginManagerPrivate
{
public:
    explicit ViewerPluginManagerPrivate(ViewerPluginManager *qq)
        : q(qq)
    { }

    bool initializePluginList();

    ViewerPluginManager *const q;
    QString mPluginDirectory;
    QString mPluginName;
    Adlet::PluginLoader<ViewerPlugin> mPlugins;
};

bool ViewerPluginManagerPrivate::initializePluginList()
{
    // Entries from an earlier load end the call here, so a directory or name set later has no
    // effect on them. A load that found nothing leaves the list empty, and the next call searches
    // again.
    if (!mPlugins.entries.isEmpty()) {
        return true;
    }
    if (mPluginDirectory.isEmpty()) {
        return false;
    }
    Adlet::PluginKind kind;
    kind.folders
        = QStringList { mPluginDirectory, QStringLiteral("vexa6/vistrel/viewercommonplugin") };
    kind.version = QStringLiteral("2.0");
    // The group name contains the plug-in name, so the choices read are those of the name set at
    // this moment.
    kind.choices
        = Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey());
    kind.wrongVersion = [](const ZuvoPluginMetaData &data) {
        qCWarning(VISTREL_LOG) << "Plugin name :" << data.name()
                               << " doesn't have correct plugin version. Please update it";
    };
    mPlugins.load(kind, q, Adlet::enableAndAskConfigure<ViewerPlugin>);
    // True means that the search ran, even when it found no plug-in.
    return true;
}

ViewerPluginManager::ViewerPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ViewerPluginManagerPrivate>(this))
{ }

ViewerPluginManager::~ViewerPluginManager() = default;

ViewerPluginManager *ViewerPluginManager::self()
{
    // Built on the first call and kept until the process ends; it has no parent, so no other
    // object may delete it.
    static ViewerPluginManager s_self;
    return &s_self;
}

bool ViewerPluginManager::initializePluginList()
{
    return d->initializePluginList();
}

void ViewerPluginManager::setPluginDirectory(const QString &directory)
{
    d->mPluginDirectory = directory;
}

QString ViewerPluginManager::pluginDirectory() const
{
    return d->mPluginDirectory;
}

void ViewerPluginManager::setPluginName(const QString &pluginName)
{
    d->mPluginName = pluginName;
}

QString ViewerPluginManager::pluginName() const
{
    return d->mPluginName;
}

QList<ViewerPlugin *> ViewerPluginManager::pluginsList() const
{
    return d->mPlugins.plugins();
}

QList<Adlet::PluginUtilData> ViewerPluginManager::pluginsDataList() const
{
    return d->mPlugins.dataList;
}

QString ViewerPluginManager::configGroupName() const
{
    // With the name "Mail" the group is "PluginVistrelMail"; with no name set it is just
    // "PluginVistrel".
    return QStringLiteral("PluginVistrel%1").arg(pluginName());
}

QString ViewerPluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("VistrelPlugins");
}

ViewerPlugin *ViewerPluginManager::pluginFromIdentifier(const QString &id)
{
    return d->mPlugins.pluginFromIdentifier(id);
}
}
