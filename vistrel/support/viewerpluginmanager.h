// The viewer tool plug-ins of the process: found once in the set directory and in
// "vexa6/vistrel/viewercommonplugin", filtered by version, and switched on or off by the user's
// plug-in settings.
#pragma once

#include "vistrel/vistrel_export.h"

#include "adlet/pluginutil.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Vistrel
{
class ViewerPlugin;
class ViewerPluginManagerPrivate;

class VISTREL_EXPORT ViewerPluginManager : public QObject
{
    Q_OBJECT
public:
    static ViewerPluginManager *self();
    ~ViewerPluginManager() override;

    // Finds and loads the plug-ins, once per process: after a call that found some, later calls
    // return true at once. False when no directory was set.
    bool initializePluginList();

    void setPluginDirectory(const QString &directory);
    [[nodiscard]] QString pluginDirectory() const;
    // The suffix of the settings group ("PluginVistrel<name>").
    void setPluginName(const QString &pluginName);
    [[nodiscard]] QString pluginName() const;

    // The loaded plug-ins, enabled or not.
    [[nodiscard]] QList<ViewerPlugin *> pluginsList() const;
    [[nodiscard]] QList<Adlet::PluginUtilData> pluginsDataList() const;
    // The settings a plug-in configuration writes must use these two as well.
    [[nodiscard]] QString configGroupName() const;
    [[nodiscard]] QString configPrefixSettingKey() const;
    [[nodiscard]] ViewerPlugin *pluginFromIdentifier(const QString &id);

private:
    explicit ViewerPluginManager(QObject *parent = nullptr);
    std::unique_ptr<ViewerPluginManagerPrivate> const d;
};
}
