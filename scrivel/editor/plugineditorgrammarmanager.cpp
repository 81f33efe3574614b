#include "plugineditorgrammarmanager.h"

#include "plugingrammaraction.h"

#include "pluginmanagerloader_p.h"

#include "commora/customtoolsplugin.h"

using namespace Scrivel;

namespace
{
const QString directory = QStringLiteral("vexa6/pelorin/plugineditorgrammar");
const QString groupName = QStringLiteral("PelorinPluginEditorGrammar");
const QString prefixKey = QStringLiteral("PluginEditorGrammar");
}

class Scrivel::PluginEditorGrammarManagerPrivate
{
public:
    PluginManagerLoader::Loader<Commora::CustomToolsPlugin> loader;
};

PluginEditorGrammarManager::PluginEditorGrammarManager(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorGrammarManagerPrivate)
{
    PluginManagerLoader::Hooks<Commora::CustomToolsPlugin> hooks;
    hooks.setEnabled
        = [](Commora::CustomToolsPlugin *plugin, bool enabled) { plugin->setIsEnabled(enabled); };
    hooks.hasConfigureDialog
        = [](Commora::CustomToolsPlugin *plugin) { return plugin->hasConfigureDialog(); };
    d->loader.load(this, directory, groupName, prefixKey, hooks);
    if (!QMetaType::fromType<PluginGrammarAction>().isRegistered()) {
        qRegisterMetaType<PluginGrammarAction>("Scrivel::PluginGrammarAction");
    }
}

PluginEditorGrammarManager::~PluginEditorGrammarManager() = default;

PluginEditorGrammarManager *PluginEditorGrammarManager::self()
{
    static PluginEditorGrammarManager instance;
    return &instance;
}

QList<Commora::CustomToolsPlugin *> PluginEditorGrammarManager::pluginsList() const
{
    return d->loader.pluginsList();
}

QList<Adlet::PluginUtilData> PluginEditorGrammarManager::pluginsDataList() const
{
    return d->loader.dataList;
}

QString PluginEditorGrammarManager::configGroupName() const
{
    return groupName;
}

QString PluginEditorGrammarManager::configPrefixSettingKey() const
{
    return prefixKey;
}

Commora::CustomToolsPlugin *PluginEditorGrammarManager::pluginFromIdentifier(
    const QString &id) const
{
    return d->loader.pluginFromIdentifier(id);
}
