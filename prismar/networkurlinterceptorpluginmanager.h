// The URL-interceptor plug-ins of the process: found once in "vexa6/prismar/urlinterceptor",
// filtered by version, and switched on or off by the user's plug-in settings.
#pragma once

#include "prismar/prismar_export.h"

#include "adlet/pluginutil.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Prismar
{
class NetworkPluginUrlInterceptor;
class NetworkUrlInterceptorPluginManagerPrivate;

class PRISMAR_EXPORT NetworkUrlInterceptorPluginManager : public QObject
{
    Q_OBJECT
public:
    static NetworkUrlInterceptorPluginManager *self();
    ~NetworkUrlInterceptorPluginManager() override;

    // Every loaded plug-in, enabled or not; callers look at isEnabled().
    [[nodiscard]] QList<Prismar::NetworkPluginUrlInterceptor *> pluginsList() const;
    [[nodiscard]] QList<Adlet::PluginUtilData> pluginsDataList() const;
    [[nodiscard]] QString configGroupName() const;
    [[nodiscard]] QString configPrefixSettingKey() const;
    [[nodiscard]] Prismar::NetworkPluginUrlInterceptor *pluginFromIdentifier(const QString &id);

private:
    explicit NetworkUrlInterceptorPluginManager(QObject *parent = nullptr);
    std::unique_ptr<NetworkUrlInterceptorPluginManagerPrivate> const d;
};
}
