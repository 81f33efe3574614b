#include "headerstylepluginmanager.h"

#include "headerstyleplugin.h"

#include "vistrel/support/vistrel_debug.h"

#include "commora/pluginutil.h"
#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QJsonValue>

using namespace Vistrel;

namespace
{
struct HeaderStylePluginInfo
{
    Adlet::PluginUtilData pluginData;
    QString metaDataFileName;
    ZuvoPluginMetaData data;
    HeaderStylePlugin *plugin = nullptr;
    bool isEnabled = true;
};

std::unique_ptr<HeaderStylePluginManager> &instance()
{
    static std::unique_ptr<HeaderStylePluginManager> manager;
    return manager;
}
}

class Vistrel::HeaderStylePluginManagerPrivate
{
public:
    explicit HeaderStylePluginManagerPrivate(HeaderStylePluginManager *q)
        : q(q)
    { }
    void initializePluginList();
    void loadPlugin(HeaderStylePluginInfo *item);

    HeaderStylePluginManager *const q;
    QList<HeaderStylePluginInfo> mPluginList;
    QList<Adlet::PluginUtilData> mPluginDataList;
};

void HeaderStylePluginManagerPrivate::initializePluginList()
{
    const QList<ZuvoPluginMetaData> plugins
        = ZuvoPluginMetaData::findPlugins(QStringLiteral("vexa6/vistrel/headerstyle"));
    const QPair<QStringList, QStringList> settings
        = Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey());
    QList<int> orders;
    for (auto it = plugins.crbegin(); it != plugins.crend(); ++it) {
        const ZuvoPluginMetaData &data = *it;
        HeaderStylePluginInfo info;
        info.pluginData = Adlet::PluginUtil::createPluginMetaData(data);
        info.isEnabled = Adlet::PluginUtil::isPluginActivated(settings.first, settings.second,
            info.pluginData.mEnableByDefault, info.pluginData.mIdentifier);
        info.metaDataFileName = data.fileName();
        info.data = data;
        if (data.version() != QLatin1String("1.0")) {
            qCWarning(VISTREL_LOG).noquote().nospace()
                << "Plugin " << data.name()
                << " doesn't have correction plugin version. It will not be loaded.";
            continue;
        }
        const QJsonValue orderValue
            = data.rawData().value(QLatin1String("X-Zuvo-Vistrel-Header-Order"));
        const int order = orderValue.isUndefined() ? -1 : orderValue.toVariant().toInt();
        // One place before the first greater order, as plug-ins have always been ordered; the
        // stored orders of existing plug-ins depend on it.
        int pos = -1;
        for (int i = 0; i < orders.size(); ++i) {
            if (orders.at(i) > order) {
                pos = qMax(i - 1, 0);
                break;
            }
        }
        if (pos < 0) {
            pos = int(orders.size());
        }
        orders.insert(pos, order);
        mPluginList.insert(pos, info);
    }
    for (HeaderStylePluginInfo &info : mPluginList) {
        loadPlugin(&info);
    }
}

void HeaderStylePluginManagerPrivate::loadPlugin(HeaderStylePluginInfo *item)
{
    const ZuvoPluginFactory::Result<ZuvoPluginFactory> factory
        = ZuvoPluginFactory::loadFactory(item->data);
    if (!factory) {
        return;
    }
    item->plugin = factory.plugin->create<HeaderStylePlugin>(q, { item->metaDataFileName });
    if (!item->plugin) {
        ZuvoPluginFactory::logFailedInstantiationMessage(
            HeaderStylePlugin::staticMetaObject.className(), item->data);
        return;
    }
    item->plugin->setIsEnabled(item->isEnabled);
    item->pluginData.mHasConfigureDialog = false;
    mPluginDataList.append(item->pluginData);
}

HeaderStylePluginManager *HeaderStylePluginManager::self()
{
    std::unique_ptr<HeaderStylePluginManager> &manager = instance();
    if (!manager) {
        static bool registered = false;
        if (!registered) {
            registered = true;
            ZuvoTestHooks::registerReset([] { instance().reset(); });
        }
        manager = std::make_unique<HeaderStylePluginManager>();
    }
    return manager.get();
}

HeaderStylePluginManager::HeaderStylePluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<HeaderStylePluginManagerPrivate>(this))
{
    d->initializePluginList();
}

HeaderStylePluginManager::~HeaderStylePluginManager() = default;

QList<HeaderStylePlugin *> HeaderStylePluginManager::pluginsList() const
{
    QList<HeaderStylePlugin *> list;
    for (const HeaderStylePluginInfo &info : d->mPluginList) {
        if (info.plugin) {
            list.append(info.plugin);
        }
    }
    return list;
}

QStringList HeaderStylePluginManager::pluginListName() const
{
    QStringList names;
    for (const HeaderStylePluginInfo &info : d->mPluginList) {
        if (info.plugin) {
            names.append(info.plugin->name());
        }
    }
    return names;
}

QString HeaderStylePluginManager::configGroupName() const
{
    return QStringLiteral("HeaderStylePlugins");
}

QString HeaderStylePluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("PluginHeaderStyle");
}

QList<Adlet::PluginUtilData> HeaderStylePluginManager::pluginsDataList() const
{
    return d->mPluginDataList;
}

HeaderStylePlugin *HeaderStylePluginManager::pluginFromIdentifier(const QString &id) const
{
    for (const HeaderStylePluginInfo &info : d->mPluginList) {
        if (info.pluginData.mIdentifier == id) {
            return info.plugin;
        }
    }
    return nullptr;
}
