#include "plugineditorcheckbeforesendmanager.h"

#include "pluginmanagerloader_p.h"

#include "scrivel/editor/plugineditorcheckbeforesend.h"

using namespace Scrivel;

namespace
{
const QString directory = QStringLiteral("vexa6/pelorin/plugincheckbeforesend");
const QString groupName = QStringLiteral("PelorinPluginCheckBefore");
const QString prefixKey = QStringLiteral("PluginCheckBefore");
}

class Scrivel::PluginEditorCheckBeforeSendManagerPrivate
{
public:
    PluginManagerLoader::Loader<PluginEditorCheckBeforeSend> loader;
};

PluginEditorCheckBeforeSendManager::PluginEditorCheckBeforeSendManager(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorCheckBeforeSendManagerPrivate)
{
    PluginManagerLoader::Hooks<PluginEditorCheckBeforeSend> hooks;
    hooks.setEnabled
        = [](PluginEditorCheckBeforeSend *plugin, bool enabled) { plugin->setIsEnabled(enabled); };
    hooks.hasConfigureDialog
        = [](PluginEditorCheckBeforeSend *plugin) { return plugin->hasConfigureDialog(); };
    d->loader.load(this, directory, groupName, prefixKey, hooks);
}

PluginEditorCheckBeforeSendManager::~PluginEditorCheckBeforeSendManager() = default;

PluginEditorCheckBeforeSendManager *PluginEditorCheckBeforeSendManager::self()
{
    static PluginEditorCheckBeforeSendManager instance;
    return &instance;
}

QList<PluginEditorCheckBeforeSend *> PluginEditorCheckBeforeSendManager::pluginsList() const
{
    return d->loader.pluginsList();
}

QList<Adlet::PluginUtilData> PluginEditorCheckBeforeSendManager::pluginsDataList() const
{
    return d->loader.dataList;
}

QString PluginEditorCheckBeforeSendManager::configGroupName() const
{
    return groupName;
}

QString PluginEditorCheckBeforeSendManager::configPrefixSettingKey() const
{
    return prefixKey;
}

PluginEditorCheckBeforeSend *PluginEditorCheckBeforeSendManager::pluginFromIdentifier(
    const QString &id) const
{
    return d->loader.pluginFromIdentifier(id);
}
