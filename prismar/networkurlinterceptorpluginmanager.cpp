#include "networkurlinterceptorpluginmanager.h"

#include "networkpluginurlinterceptor.h"
#include "prismar_debug.h"

#include "commora/pluginutil.h"

#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

namespace Prismar
{
namespace
{
struct InterceptorPluginEntry
{
    ZuvoPluginMetaData data;
    QString metaDataFileNameBaseName;
    Adlet::PluginUtilData pluginData;
    NetworkPluginUrlInterceptor *plugin = nullptr;
    bool isEnabled = false;
};
}

class NetworkUrlInterceptorPluginManagerPrivate
{
public:
    explicit NetworkUrlInterceptorPluginManagerPrivate(NetworkUrlInterceptorPluginManager *qq)
        : q(qq)
    { }

    void initializePlugins();
    void loadPlugin(InterceptorPluginEntry *item);

    NetworkUrlInterceptorPluginManager *const q;
    QList<InterceptorPluginEntry> mPluginList;
    QList<Adlet::PluginUtilData> mPluginDataList;
};

void NetworkUrlInterceptorPluginManagerPrivate::initializePlugins()
{
    const QList<ZuvoPluginMetaData> plugins
        = ZuvoPluginMetaData::findPlugins(QStringLiteral("vexa6/prismar/urlinterceptor"));
    const QPair<QStringList, QStringList> pair
        = Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey());
    for (auto it = plugins.crbegin(), end = plugins.crend(); it != end; ++it) {
        InterceptorPluginEntry info;
        info.pluginData = Adlet::PluginUtil::createPluginMetaData(*it);
        info.isEnabled = Adlet::PluginUtil::isPluginActivated(
            pair.first, pair.second, info.pluginData.mEnableByDefault, info.pluginData.mIdentifier);
        info.metaDataFileNameBaseName = it->fileName();
        info.data = *it;
        if (it->version() == QLatin1String("1.0")) {
            mPluginList.append(info);
        } else {
            qCWarning(PRISMAR_LOG)
                << "Plugin " << it->name()
                << " doesn't have correction plugin version. It will not be loaded.";
        }
    }
    for (InterceptorPluginEntry &entry : mPluginList) {
        loadPlugin(&entry);
    }
}

void NetworkUrlInterceptorPluginManagerPrivate::loadPlugin(InterceptorPluginEntry *item)
{
    const auto result = ZuvoPluginFactory::instantiatePlugin<NetworkPluginUrlInterceptor>(
        item->data, q, QVariantList { item->metaDataFileNameBaseName });
    if (result.plugin) {
        item->plugin = result.plugin;
        item->plugin->setIsEnabled(item->isEnabled);
        item->pluginData.mHasConfigureDialog = item->plugin->hasConfigureDialog();
        mPluginDataList.append(item->pluginData);
    }
}

NetworkUrlInterceptorPluginManager::NetworkUrlInterceptorPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<NetworkUrlInterceptorPluginManagerPrivate>(this))
{
    d->initializePlugins();
}

NetworkUrlInterceptorPluginManager::~NetworkUrlInterceptorPluginManager() = default;

NetworkUrlInterceptorPluginManager *NetworkUrlInterceptorPluginManager::self()
{
    static NetworkUrlInterceptorPluginManager s_self;
    return &s_self;
}

QList<NetworkPluginUrlInterceptor *> NetworkUrlInterceptorPluginManager::pluginsList() const
{
    QList<NetworkPluginUrlInterceptor *> lst;
    for (const InterceptorPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.plugin) {
            lst.append(entry.plugin);
        }
    }
    return lst;
}

QList<Adlet::PluginUtilData> NetworkUrlInterceptorPluginManager::pluginsDataList() const
{
    return d->mPluginDataList;
}

QString NetworkUrlInterceptorPluginManager::configGroupName() const
{
    return QStringLiteral("NetworkUrlInterceptorPlugins");
}

QString NetworkUrlInterceptorPluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("PluginsNetworkUrlInterceptor");
}

NetworkPluginUrlInterceptor *NetworkUrlInterceptorPluginManager::pluginFromIdentifier(
    const QString &id)
{
    for (const InterceptorPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.pluginData.mIdentifier == id) {
            return entry.plugin;
        }
    }
    return nullptr;
}
}
