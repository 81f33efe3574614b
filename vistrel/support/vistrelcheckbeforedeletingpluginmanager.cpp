#include "vistrelcheckbeforedeletingpluginmanager.h"

#include "vistrel/support/pluginorder_p.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelcheckbeforedeletingplugin.h"

#include "commora/pluginutil.h"
#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QFileInfo>

namespace Vistrel
{
namespace
{
struct CheckBeforeDeletingPluginEntry
{
    ZuvoPluginMetaData data;
    Adlet::PluginUtilData pluginData;
    QString metaDataFileNameBaseName;
    QString metaDataFileName;
    VistrelCheckBeforeDeletingPlugin *plugin = nullptr;
    bool isEnabled = true;
};
}

class VistrelCheckBeforeDeletingPluginManagerPrivate
{
public:
    explicit VistrelCheckBeforeDeletingPluginManagerPrivate(
        VistrelCheckBeforeDeletingPluginManager *qq)
        : q(qq)
    { }

    void initializePluginList();

    VistrelCheckBeforeDeletingPluginManager *const q;
    QList<CheckBeforeDeletingPluginEntry> mPluginList;
    QList<Adlet::PluginUtilData> mPluginDataList;
};

void VistrelCheckBeforeDeletingPluginManagerPrivate::initializePluginList()
{
    const QList<ZuvoPluginMetaData> plugins
        = ZuvoPluginMetaData::findPlugins(QStringLiteral("vexa6/vistrel/checkbeforedeleting"));
    const QPair<QStringList, QStringList> pair
        = Commora::PluginUtil::loadPluginSetting(q->configGroupName(), q->configPrefixSettingKey());
    QList<int> orders;
    for (auto it = plugins.crbegin(), end = plugins.crend(); it != end; ++it) {
        CheckBeforeDeletingPluginEntry info;
        info.pluginData = Adlet::PluginUtil::createPluginMetaData(*it);
        info.isEnabled = Adlet::PluginUtil::isPluginActivated(
            pair.first, pair.second, info.pluginData.mEnableByDefault, info.pluginData.mIdentifier);
        info.metaDataFileNameBaseName = QFileInfo(it->fileName()).baseName();
        info.metaDataFileName = it->fileName();
        info.data = *it;
        if (it->version() == QLatin1String("1.0")) {
            mPluginList.insert(PluginOrder::insertOrder(orders, PluginOrder::orderOf(*it)), info);
        } else {
            qCWarning(VISTREL_LOG)
                << "Plugin " << it->name()
                << " doesn't have correction plugin version. It will not be loaded.";
        }
    }
    for (CheckBeforeDeletingPluginEntry &entry : mPluginList) {
        const auto result = ZuvoPluginFactory::instantiatePlugin<VistrelCheckBeforeDeletingPlugin>(
            entry.data, q, QVariantList { entry.metaDataFileName });
        if (result.plugin) {
            entry.plugin = result.plugin;
            entry.plugin->setIsEnabled(entry.isEnabled);
            entry.pluginData.mHasConfigureDialog = true;
            mPluginDataList.append(entry.pluginData);
        }
    }
}

VistrelCheckBeforeDeletingPluginManager::VistrelCheckBeforeDeletingPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<VistrelCheckBeforeDeletingPluginManagerPrivate>(this))
{
    d->initializePluginList();
}

VistrelCheckBeforeDeletingPluginManager::~VistrelCheckBeforeDeletingPluginManager() = default;

VistrelCheckBeforeDeletingPluginManager *VistrelCheckBeforeDeletingPluginManager::self()
{
    static VistrelCheckBeforeDeletingPluginManager s_self;
    return &s_self;
}

QList<VistrelCheckBeforeDeletingPlugin *>
VistrelCheckBeforeDeletingPluginManager::pluginsList() const
{
    QList<VistrelCheckBeforeDeletingPlugin *> lst;
    for (const CheckBeforeDeletingPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.plugin) {
            lst.append(entry.plugin);
        }
    }
    return lst;
}

QList<Adlet::PluginUtilData> VistrelCheckBeforeDeletingPluginManager::pluginsDataList() const
{
    return d->mPluginDataList;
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
    for (const CheckBeforeDeletingPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.pluginData.mIdentifier == id) {
            return entry.plugin;
        }
    }
    return nullptr;
}
}
