// The configure-settings plug-ins of the process, found and loaded when the registry is first used,
// in the order their metadata asks for.
#pragma once

#include "vistrel/vistrel_export.h"

#include "adlet/pluginutil.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Vistrel
{
class VistrelConfigureSettingsPlugin;
class VistrelConfigureSettingsPluginManagerPrivate;

class VISTREL_EXPORT VistrelConfigureSettingsPluginManager : public QObject
{
    Q_OBJECT
public:
    static VistrelConfigureSettingsPluginManager *self();
    ~VistrelConfigureSettingsPluginManager() override;

    [[nodiscard]] QList<VistrelConfigureSettingsPlugin *> pluginsList() const;
    [[nodiscard]] QList<Adlet::PluginUtilData> pluginsDataList() const;
    [[nodiscard]] QString configGroupName() const;
    [[nodiscard]] QString configPrefixSettingKey() const;
    [[nodiscard]] VistrelConfigureSettingsPlugin *pluginFromIdentifier(const QString &id);

private:
    explicit VistrelConfigureSettingsPluginManager(QObject *parent = nullptr);
    std::unique_ptr<VistrelConfigureSettingsPluginManagerPrivate> const d;
};
}
