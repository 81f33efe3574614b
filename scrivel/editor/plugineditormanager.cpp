/*
 * Loads the editor plug-ins in the constructor through the shared loader and answers lookups from
 * what it stored. Besides the on/off and configure hooks, this kind passes an order key and an
 * order setter, so each loaded plug-in is also told its place.
 */
#include "plugineditormanager.h"

#include "pluginmanagerloader_p.h"

#include "scrivel/editor/plugineditor.h"

using namespace Scrivel;

namespace
{
const QString directory = QStringLiteral("vexa6/pelorin/plugineditor");
const QString groupName = QStringLiteral("PelorinPluginEditor");
const QString prefixKey = QStringLiteral("PelorinEditorPlugin");
}

class Scrivel::PluginEditorManagerPrivate
{
public:
    PluginManagerLoader::Loader<PluginEditor> loader;
};

PluginEditorManager::PluginEditorManager(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorManagerPrivate)
{
    PluginManagerLoader::Hooks<PluginEditor> hooks;
    hooks.setEnabled = [](PluginEditor *plugin, bool enabled) { plugin->setIsEnabled(enabled); };
    hooks.hasConfigureDialog = [](PluginEditor *plugin) { return plugin->hasConfigureDialog(); };
    // The key and the setter belong together: the loader reads the order under this key and hands
    // the number to setOrder for each plug-in it instantiates.
    hooks.orderKey = QStringLiteral("X-Zuvo-PelorinEditor-Order");
    hooks.setOrder = [](PluginEditor *plugin, int order) { plugin->setOrder(order); };
    d->loader.load(this, directory, groupName, prefixKey, hooks);
}

PluginEditorManager::~PluginEditorManager() = default;

PluginEditorManager *PluginEditorManager::self()
{
    // Initialised once, on the first call, even if several threads make that call together.
    static PluginEditorManager instance;
    return &instance;
}

QList<PluginEditor *> PluginEditorManager::pluginsList() const
{
    return d->loader.pluginsList();
}

QList<Adlet::PluginUtilData> PluginEditorManager::pluginsDataList() const
{
    // Can hold more entries than pluginsList(), since a plug-in that is switched off keeps its
    // record but has no instance.
    return d->loader.dataList;
}

QString PluginEditorManager::configGroupName() const
{
    return groupName;
}

QString PluginEditorManager::configPrefixSettingKey() const
{
    return prefixKey;
}

PluginEditor *PluginEditorManager::pluginFromIdentifier(const QString &id) const
{
    return d->loader.pluginFromIdentifier(id);
}
