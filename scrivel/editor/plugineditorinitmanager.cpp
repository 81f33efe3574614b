/*
 * Loads the editor-init plug-ins as soon as the manager is built: the constructor fills a set of
 * hooks and hands them to the shared loader with the folder, settings group and key prefix. The
 * lookups then read what the loader has stored.
 */
#include "plugineditorinitmanager.h"

#include "pluginmanagerloader_p.h"

#include "scrivel/editor/plugineditorinit.h"

using namespace Scrivel;

namespace
{
const QString directory = QStringLiteral("vexa6/pelorin/plugineditorinit");
const QString groupName = QStringLiteral("PelorinPluginEditorInit");
const QString prefixKey = QStringLiteral("PluginEditorInit");
}

class Scrivel::PluginEditorInitManagerPrivate
{
public:
    PluginManagerLoader::Loader<PluginEditorInit> loader;
};

PluginEditorInitManager::PluginEditorInitManager(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorInitManagerPrivate)
{
    PluginManagerLoader::Hooks<PluginEditorInit> hooks;
    // The loader calls both hooks for a plug-in without testing them, so neither may be left
    // empty. The order hook is tested first and can stay unset, as it does here.
    hooks.setEnabled
        = [](PluginEditorInit *plugin, bool enabled) { plugin->setIsEnabled(enabled); };
    hooks.hasConfigureDialog
        = [](PluginEditorInit *plugin) { return plugin->hasConfigureDialog(); };
    d->loader.load(this, directory, groupName, prefixKey, hooks);
}

PluginEditorInitManager::~PluginEditorInitManager() = default;

PluginEditorInitManager *PluginEditorInitManager::self()
{
    // Built on the first call and kept until the program ends; later calls load nothing again.
    static PluginEditorInitManager instance;
    return &instance;
}

QList<PluginEditorInit *> PluginEditorInitManager::pluginsList() const
{
    return d->loader.pluginsList();
}

QList<Adlet::PluginUtilData> PluginEditorInitManager::pluginsDataList() const
{
    return d->loader.dataList;
}

QString PluginEditorInitManager::configGroupName() const
{
    return groupName;
}

QString PluginEditorInitManager::configPrefixSettingKey() const
{
    return prefixKey;
}

PluginEditorInit *PluginEditorInitManager::pluginFromIdentifier(const QString &id) const
{
    return d->loader.pluginFromIdentifier(id);
}
