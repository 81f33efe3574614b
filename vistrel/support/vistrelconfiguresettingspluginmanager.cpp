/*
 * Loads the configure-settings plug-ins and serves them from one process-wide object. The first
 * self() call constructs that object and loads the plug-ins before returning, and the lists and
 * lookups read what the loader then holds. Unlike the check-before-deleting registry, this one
 * hands no saved on/off choices to the loading helper.
 */
#include "vistrelconfiguresettingspluginmanager.h"

#include "vistrel/support/pluginorder_p.h"
#include "vistrel/support/vistrelconfiguresettingsplugin.h"

namespace Vistrel
{
class VistrelConfigureSettingsPluginManagerPrivate
{
public:
    explicit VistrelConfigureSettingsPluginManagerPrivate(VistrelConfigureSettingsPluginManager *qq)
        : q(qq)
    { }

    void initializePluginList();

    VistrelConfigureSettingsPluginManager *const q;
    Adlet::PluginLoader<VistrelConfigureSettingsPlugin> mPlugins;
};

void VistrelConfigureSettingsPluginManagerPrivate::initializePluginList()
{
    // No settings are passed because VistrelConfigureSettingsPlugin has no enabled flag to set.
    // The group name and key prefix below therefore play no part in loading.
    PluginOrder::loadSettingsPlugins(
        mPlugins, QStringLiteral("vexa6/vistrel/configuresettings"), q);
}

VistrelConfigureSettingsPluginManager::VistrelConfigureSettingsPluginManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<VistrelConfigureSettingsPluginManagerPrivate>(this))
{
    // Loading uses both d and the finished QObject part of this object, so it cannot move into the
    // initializer list.
    d->initializePluginList();
}

VistrelConfigureSettingsPluginManager::~VistrelConfigureSettingsPluginManager() = default;

VistrelConfigureSettingsPluginManager *VistrelConfigureSettingsPluginManager::self()
{
    // Made on first use, so a process that does not ask for these plug-ins does not load them.
    static VistrelConfigureSettingsPluginManager s_self;
    return &s_self;
}

QList<VistrelConfigureSettingsPlugin *> VistrelConfigureSettingsPluginManager::pluginsList() const
{
    return d->mPlugins.plugins();
}

QList<Adlet::PluginUtilData> VistrelConfigureSettingsPluginManager::pluginsDataList() const
{
    return d->mPlugins.dataList;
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
    return d->mPlugins.pluginFromIdentifier(id);
}
}
