#include "viewerpluginmanager.h"

#include "vistrel/support/viewerplugin.h"
#include "vistrel/support/vistrel_debug.h"

#include "commora/pluginutil.h"
#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QFileInfo>

namespace Vistrel
{
namespace
{
struct ViewerPluginEntry
{
    ZuvoPluginMetaData data;
    QString metaDataFileNameBaseName;
    QString metaDataFileName;
    Adlet::PluginUtilData pluginData;
    ViewerPlugin *plugin = nullptr;
    bool isEnabled = false;
};
}

class ViewerPluginManagerPrivate
{
public:
    explicit ViewerPluginManagerPrivate(ViewerPluginManager *qq)
        : q(qq)
    { }

    bool initializePluginList();
    void loadPlugin(ViewerPluginEntry *item);

    ViewerPluginManager *const q;
    QString mPluginDirectory;
    QString mPluginName;
    QList<ViewerPluginEntry> mPluginList;
    QList<Adlet::PluginUtilData> mPluginDataList;
};

bool ViewerPluginManagerPrivate::initializePluginList()
{
    if (!mPluginList.isEmpty()) {
        return true;
    }
    if (mPluginDirectory.isEmpty()) {
        return false;
    }
    QList<ZuvoPluginMetaData> plugins = ZuvoPluginMetaData::findPlugins(mPluginDirectory);
    plugins += ZuvoPluginMetaData::findPlugins(QStringLiteral("vexa6/vistrel/viewercommonplugin"));

    const QPair<QStringList, QStringList> pair
        = Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey());
    for (auto it = plugins.crbegin(), end = plugins.crend(); it != end; ++it) {
        ViewerPluginEntry info;
        info.pluginData = Adlet::PluginUtil::createPluginMetaData(*it);
        info.isEnabled = Adlet::PluginUtil::isPluginActivated(
            pair.first, pair.second, info.pluginData.mEnableByDefault, info.pluginData.mIdentifier);
        info.metaDataFileNameBaseName = QFileInfo(it->fileName()).baseName();
        info.metaDataFileName = it->fileName();
        info.data = *it;
        if (it->version() == QLatin1String("2.0")) {
            mPluginList.append(info);
        } else {
            qCWarning(VISTREL_LOG) << "Plugin name :" << it->name()
                                   << " doesn't have correct plugin version. Please update it";
        }
    }
    for (ViewerPluginEntry &entry : mPluginList) {
        loadPlugin(&entry);
    }
    return true;
}

void ViewerPluginManagerPrivate::loadPlugin(ViewerPluginEntry *item)
{
    const auto result = ZuvoPluginFactory::instantiatePlugin<ViewerPlugin>(
        item->data, q, QVariantList { item->metaDataFileName });
    if (result.plugin) {
        item->plugin = result.plugin;
        item->plugin->setIsEnabled(item->isEnabled);
        item->pluginData.mHasConfigureDialog = item->plugin->hasConfigureDialog();
        mPluginDataList.append(item->pluginData);
    }
}

ViewerPluginManager::ViewerPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ViewerPluginManagerPrivate>(this))
{ }

ViewerPluginManager::~ViewerPluginManager() = default;

ViewerPluginManager *ViewerPluginManager::self()
{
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
    QList<ViewerPlugin *> lst;
    for (const ViewerPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.plugin) {
            lst.append(entry.plugin);
        }
    }
    return lst;
}

QList<Adlet::PluginUtilData> ViewerPluginManager::pluginsDataList() const
{
    return d->mPluginDataList;
}

QString ViewerPluginManager::configGroupName() const
{
    return QStringLiteral("PluginVistrel%1").arg(pluginName());
}

QString ViewerPluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("VistrelPlugins");
}

ViewerPlugin *ViewerPluginManager::pluginFromIdentifier(const QString &id)
{
    for (const ViewerPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.pluginData.mIdentifier == id) {
            return entry.plugin;
        }
    }
    return nullptr;
}
}
