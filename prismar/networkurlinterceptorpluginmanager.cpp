/*
 * Loads the URL-interceptor plug-ins once, when self() is first called, and answers later queries
 * from that loaded set. The folder, the user's stored choices and the handler for a wrong version
 * are gathered in one PluginKind, which the Adlet loader then works from.
 */
#include "networkurlinterceptorpluginmanager.h"

#include "networkpluginurlinterceptor.h"
#include "prismar_debug.h"

#include "adlet/pluginloader.h"
#include "commora/pluginutil.h"

namespace Prismar
{
class NetworkUrlInterceptorPluginManagerPrivate
{
public:
    explicit NetworkUrlInterceptorPluginManagerPrivate(NetworkUrlInterceptorPluginManager *qq)
        : q(qq)
    { }

    void initializePlugins();

    NetworkUrlInterceptorPluginManager *const q;
    Adlet::PluginLoader<NetworkPluginUrlInterceptor> mPlugins;
};

void NetworkUrlInterceptorPluginManagerPrivate::initializePlugins()
{
    Adlet::PluginKind kind;
    kind.folders = QStringList { QStringLiteral("vexa6/prismar/urlinterceptor") };
    kind.choices
        = Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey());
    kind.wrongVersion = [](const ZuvoPluginMetaData &data) {
        qCWarning(PRISMAR_LOG) << "Plugin " << data.name()
                               << " doesn't have correction plugin version. It will not be loaded.";
    };
    mPlugins.load(kind, q, Adlet::enableAndAskConfigure<NetworkPluginUrlInterceptor>);
}

NetworkUrlInterceptorPluginManager::NetworkUrlInterceptorPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<NetworkUrlInterceptorPluginManagerPrivate>(this))
{
    // Called from the body, not the initializer list: loading goes through d and uses q both as an
    // argument and for the two settings names, so both must be constructed by then.
    d->initializePlugins();
}

NetworkUrlInterceptorPluginManager::~NetworkUrlInterceptorPluginManager() = default;

NetworkUrlInterceptorPluginManager *NetworkUrlInterceptorPluginManager::self()
{
    // Built on the first call and destroyed at process exit: callers must neither delete the
    // object nor use it after that.
    static NetworkUrlInterceptorPluginManager s_self;
    return &s_self;
}

QList<NetworkPluginUrlInterceptor *> NetworkUrlInterceptorPluginManager::pluginsList() const
{
    return d->mPlugins.plugins();
}

QList<Adlet::PluginUtilData> NetworkUrlInterceptorPluginManager::pluginsDataList() const
{
    return d->mPlugins.dataList;
}

QString NetworkUrlInterceptorPluginManager::configGroupName() const
{
    // Together with the prefix key below, this says where the user's choices are stored; if either
    // string changes, choices saved under the old one are no longer found.
    return QStringLiteral("NetworkUrlInterceptorPlugins");
}

QString NetworkUrlInterceptorPluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("PluginsNetworkUrlInterceptor");
}

NetworkPluginUrlInterceptor *NetworkUrlInterceptorPluginManager::pluginFromIdentifier(
    const QString &id)
{
    return d->mPlugins.pluginFromIdentifier(id);
}
}
