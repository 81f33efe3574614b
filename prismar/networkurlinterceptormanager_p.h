// Private to Prismar: not installed, not part of its API (tests may include it).
// The interceptors that the enabled plug-ins made for one view.
#pragma once

#include <QList>
#include <QObject>

class QWebEngineView;
class ZuvoActionCollection;

namespace Prismar
{
class NetworkPluginUrlInterceptorInterface;

class NetworkUrlInterceptorManager : public QObject
{
    Q_OBJECT
public:
    NetworkUrlInterceptorManager(
        QWebEngineView *webEngine, ZuvoActionCollection *ac, QObject *parent = nullptr);
    ~NetworkUrlInterceptorManager() override;

    [[nodiscard]] QList<NetworkPluginUrlInterceptorInterface *> pluginInterfaces() const;

private:
    QList<NetworkPluginUrlInterceptorInterface *> mListInterface;
};
}
