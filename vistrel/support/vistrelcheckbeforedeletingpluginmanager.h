// The check-before-deleting plug-ins of the process, found and loaded when the registry is first
// used, in the order their metadata asks for.
#pragma once

#include "vistrel/vistrel_export.h"

#include "adlet/pluginutil.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Vistrel
{
class VistrelCheckBeforeDeletingPlugin;
class VistrelCheckBeforeDeletingPluginManagerPrivate;

class VISTREL_EXPORT VistrelCheckBeforeDeletingPluginManager : public QObject
{
    Q_OBJECT
public:
    static VistrelCheckBeforeDeletingPluginManager *self();
    ~VistrelCheckBeforeDeletingPluginManager() override;

    [[nodiscard]] QList<VistrelCheckBeforeDeletingPlugin *> pluginsList() const;
    [[nodiscard]] QList<Adlet::PluginUtilData> pluginsDataList() const;
    [[nodiscard]] QString configGroupName() const;
    [[nodiscard]] QString configPrefixSettingKey() const;
    [[nodiscard]] VistrelCheckBeforeDeletingPlugin *pluginFromIdentifier(const QString &id);

private:
    explicit VistrelCheckBeforeDeletingPluginManager(QObject *parent = nullptr);
    std::unique_ptr<VistrelCheckBeforeDeletingPluginManagerPrivate> const d;
};
}
