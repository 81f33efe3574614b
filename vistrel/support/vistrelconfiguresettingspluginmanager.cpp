#include "vistrelconfiguresettingspluginmanager.h"

#include "vistrel/support/pluginorder_p.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelconfiguresettingsplugin.h"

#include "zuvocoreaddons/zuvopluginfactory.h"
#include "zuvocoreaddons/zuvopluginmetadata.h"

#include <QFileInfo>

namespace Vistrel
{
namespace
{
struct ConfigureSettingsPluginEntry
{
    ZuvoPluginMetaData data;
    Adlet::PluginUtilData pluginData;
    QString metaDataFileNameBaseName;
    QString metaDataFileName;
    VistrelConfigureSettingsPlugin *plugin = nullptr;
};
}

class VistrelConfigureSettingsPluginManagerPrivate
{
public:
    explicit VistrelConfigureSettingsPluginManagerPrivate(VistrelConfigureSettingsPluginManager *qq)
        : q(qq)
    { }

    void initializePluginList();

    VistrelConfigureSettingsPluginManager *const q;
    QList<ConfigureSettingsPluginEntry> mPluginList;
    QList<Adlet::PluginUtilData> mPluginDataList;
};

void VistrelConfigureSettingsPluginManagerPrivate::initializePluginList()
{
    const QList<ZuvoPluginMetaData> plugins
        = ZuvoPluginMetaData::findPlugins(QStringLiteral("vexa6/vistrel/configuresettings"));
    QList<int> orders;
    for (auto it = plugins.crbegin(), end = plugins.crend(); it != end; ++it) {
        ConfigureSettingsPluginEntry info;
        info.pluginData = Adlet::PluginUtil::createPluginMetaData(*it);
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
    for (ConfigureSettingsPluginEntry &entry : mPluginList) {
        const auto result = ZuvoPluginFactory::instantiatePlugin<VistrelConfigureSettingsPlugin>(
            entry.data, q, QVariantList { entry.metaDataFileName });
        if (result.plugin) {
            entry.plugin = result.plugin;
            entry.pluginData.mHasConfigureDialog = true;
            mPluginDataList.append(entry.pluginData);
        }
    }
}

VistrelConfigureSettingsPluginManager::VistrelConfigureSettingsPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<VistrelConfigureSettingsPluginManagerPrivate>(this))
{
    d->initializePluginList();
}

VistrelConfigureSettingsPluginManager::~VistrelConfigureSettingsPluginManager() = default;

VistrelConfigureSettingsPluginManager *VistrelConfigureSettingsPluginManager::self()
{
    static VistrelConfigureSettingsPluginManager s_self;
    return &s_self;
}

QList<VistrelConfigureSettingsPlugin *> VistrelConfigureSettingsPluginManager::pluginsList() const
{
    QList<VistrelConfigureSettingsPlugin *> lst;
    for (const ConfigureSettingsPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.plugin) {
            lst.append(entry.plugin);
        }
    }
    return lst;
}

QList<Adlet::PluginUtilData> VistrelConfigureSettingsPluginManager::pluginsDataList() const
{
    return d->mPluginDataList;
}

QString VistrelConfigureSettingsPluginManager::configGroupName() const
{
    return QStringLiteral("VistrelConfigureSettingsPlugins");
}

QString VistrelConfigureSettingsPluginManager::configPrefixSettingKey() const
{
    return QStringLiteral("VistrelConfigureSettingsPlugin");
}

VistrelConfigureSettingsPlugin *VistrelConfigureSettingsPluginManager::pluginFromIdentifier(
    const QString &id)
{
    for (const ConfigureSettingsPluginEntry &entry : std::as_const(d->mPluginList)) {
        if (entry.pluginData.mIdentifier == id) {
            return entry.plugin;
        }
    }
    return nullptr;
}
}
