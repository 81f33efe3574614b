// The grammar plug-ins of the composer, tool plug-ins of the platform. One process-wide manager
// finds the plug-in files, decides from the user's stored choices which are on and instantiates
// those.
#pragma once

#include "scrivel/scrivel_export.h"

#include "adlet/pluginutil.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Commora
{
class CustomToolsPlugin;
}

namespace Scrivel
{
class PluginEditorGrammarManagerPrivate;

class SCRIVEL_EXPORT PluginEditorGrammarManager : public QObject
{
    Q_OBJECT
public:
    // Loads the plug-ins at once.
    explicit PluginEditorGrammarManager(QObject *parent = nullptr);
    ~PluginEditorGrammarManager() override;

    // The process-wide manager, loaded on the first call.
    static PluginEditorGrammarManager *self();

    // The instantiated plug-ins, in the reverse of the order the files were found; each knows
    // whether it is enabled.
    [[nodiscard]] QList<Commora::CustomToolsPlugin *> pluginsList() const;
    // The records of the plug-ins of version "1.0", instantiated or switched off.
    [[nodiscard]] QList<Adlet::PluginUtilData> pluginsDataList() const;
    [[nodiscard]] QString configGroupName() const;
    [[nodiscard]] QString configPrefixSettingKey() const;
    // Null for an unknown identifier and for a plug-in that is switched off or failed to load.
    [[nodiscard]] Commora::CustomToolsPlugin *pluginFromIdentifier(const QString &id) const;

private:
    std::unique_ptr<PluginEditorGrammarManagerPrivate> const d;
};
}
