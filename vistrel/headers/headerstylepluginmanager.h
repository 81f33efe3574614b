// Finds the header-style plug-ins of the plug-in folder "vexa6/vistrel/headerstyle", checks their
// version, orders them by their "X-Zuvo-Vistrel-Header-Order" and creates them, enabled or not
// as the user's plug-in settings say. One per process.
#pragma once

#include "vistrel/vistrel_export.h"

#include "adlet/pluginutil.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

namespace Vistrel
{
class HeaderStylePlugin;
class HeaderStylePluginManagerPrivate;

class VISTREL_EXPORT HeaderStylePluginManager : public QObject
{
    Q_OBJECT
public:
    static HeaderStylePluginManager *self();

    explicit HeaderStylePluginManager(QObject *parent = nullptr);
    ~HeaderStylePluginManager() override;

    // The created plug-ins in order, enabled or not.
    [[nodiscard]] QList<HeaderStylePlugin *> pluginsList() const;
    [[nodiscard]] QStringList pluginListName() const;
    [[nodiscard]] QString configGroupName() const;
    [[nodiscard]] QString configPrefixSettingKey() const;
    [[nodiscard]] QList<Adlet::PluginUtilData> pluginsDataList() const;
    // Null for an unknown identifier (compared exactly) or a plug-in that could not be created.
    [[nodiscard]] HeaderStylePlugin *pluginFromIdentifier(const QString &id) const;

private:
    std::unique_ptr<HeaderStylePluginManagerPrivate> const d;
};
}
