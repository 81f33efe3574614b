// The editor plug-ins of the composer: tools that act on the text being written. One process-wide
// manager finds the plug-in files, decides from the user's stored choices which are on and
// instantiates those.
#pragma once

#include "scrivel/scrivel_export.h"

#include "adlet/pluginutil.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Scrivel
{
class PluginEditor;
class PluginEditorManagerPrivate;

class SCRIVEL_EXPORT PluginEditorManager : public QObject
{
    Q_OBJECT
public:
    // Loads the plug-ins at once.
    explicit PluginEditorManager(QObject *parent = nullptr);
    ~PluginEditorManager() override;

    // The process-wide manager, loaded on the first call.
    static PluginEditorManager *self();

    // The instantiated plug-ins, in the reverse of the order the files were found; each knows
    // whether it is enabled.
    [[nodiscard]] QList<PluginEditor *> pluginsList() const;
    // The records of the plug-ins of version "1.0", instantiated or switched off.
    [[nodiscard]] QList<Adlet::PluginUtilData> pluginsDataList() const;
    [[nodiscard]] QString configGroupName() const;
    [[nodiscard]] QString configPrefixSettingKey() const;
    // Null for an unknown identifier and for a plug-in that is switched off or failed to load.
    [[nodiscard]] PluginEditor *pluginFromIdentifier(const QString &id) const;

private:
    std::unique_ptr<PluginEditorManagerPrivate> const d;
};
}
