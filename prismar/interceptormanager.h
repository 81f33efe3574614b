// The request interception of one view: the enabled plug-ins' interceptors first, then those the
// viewer adds, all behind one interceptor installed on the view's profile.
#pragma once

#include "prismar/prismar_export.h"

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QWebEngineView;
class ZuvoActionCollection;

namespace Prismar
{
class InterceptorManagerPrivate;
class NetworkPluginUrlInterceptorInterface;
class WebHitTestResult;

class PRISMAR_EXPORT InterceptorManager : public QObject
{
    Q_OBJECT
public:
    // The view must already show its page.
    InterceptorManager(
        QWebEngineView *webEngine, ZuvoActionCollection *ac, QObject *parent = nullptr);
    ~InterceptorManager() override;

    void addInterceptor(Prismar::NetworkPluginUrlInterceptorInterface *interceptor);
    void removeInterceptor(Prismar::NetworkPluginUrlInterceptorInterface *interceptor);
    // The plug-ins' context-menu actions for a hit, in plug-in order.
    [[nodiscard]] QList<QAction *> interceptorUrlActions(
        const Prismar::WebHitTestResult &result) const;

private:
    std::unique_ptr<InterceptorManagerPrivate> const d;
};
}
