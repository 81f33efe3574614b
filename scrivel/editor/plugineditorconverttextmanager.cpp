#include "plugineditorconverttextmanager.h"

#include "pluginmanagerloader_p.h"

#include "scrivel/editor/plugineditorconverttext.h"

using namespace Scrivel;

namespace
{
const QString directory = QStringLiteral("vexa6/pelorin/plugineditorconverttext");
const QString groupName = QStringLiteral("PelorinPluginEditorConvertText");
const QString prefixKey = QStringLiteral("PluginEditorConvertText");
}

class Scrivel::PluginEditorConvertTextManagerPrivate
{
public:
    PluginManagerLoader::Loader<PluginEditorConvertText> loader;
};

PluginEditorConvertTextManager::PluginEditorConvertTextManager(QObject *parent)
    : QObject(parent)
    , d(new PluginEditorConvertTextManagerPrivate)
{
    PluginManagerLoader::Hooks<PluginEditorConvertText> hooks;
    hooks.setEnabled
        = [](PluginEditorConvertText *plugin, bool enabled) { plugin->setIsEnabled(enabled); };
    hooks.hasConfigureDialog
        = [](PluginEditorConvertText *plugin) { return plugin->hasConfigureDialog(); };
    d->loader.load(this, directory, groupName, prefixKey, hooks);
}

PluginEditorConvertTextManager::~PluginEditorConvertTextManager() = default;

PluginEditorConvertTextManager *PluginEditorConvertTextManager::self()
{
    static PluginEditorConvertTextManager instance;
    return &instance;
}

QList<PluginEditorConvertText *> PluginEditorConvertTextManager::pluginsList() const
{
    return d->loader.pluginsList();
}

QList<Adlet::PluginUtilData> PluginEditorConvertTextManager::pluginsDataList() const
{
    return d->loader.dataList;
}

QString PluginEditorConvertTextManager::configGroupName() const
{
    return groupName;
}

QString PluginEditorConvertTextManager::configPrefixSettingKey() const
{
    return prefixKey;
}

PluginEditorConvertText *PluginEditorConvertTextManager::pluginFromIdentifier(
    const QString &id) const
{
    return d->loader.pluginFromIdentifier(id);
}
