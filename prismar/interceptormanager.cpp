/*
 * Builds the chain of request interceptors for a view and hands it to the view's web engine
 * profile. The constructor collects the plug-ins' interceptors in one NetworkUrlInterceptor; later
 * additions and removals go to that same object, so the profile's setting stays untouched.
 * Context-menu actions come from the plug-in manager's list instead.
 */
#include "interceptormanager.h"

#include "networkpluginurlinterceptorinterface.h"
#include "networkurlinterceptor.h"
#include "networkurlinterceptormanager_p.h"
#include "webhittestresult.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace Prismar
{
class InterceptorManagerPrivate
{
public:
    // Both objects get the InterceptorManager as parent; the pointers here own nothing.
    NetworkUrlInterceptorManager *mManager = nullptr;
    NetworkUrlInterceptor *mNetworkUrlInterceptor = nullptr;
};

InterceptorManager::InterceptorManager(
    QWebEngineView *webEngine, ZuvoActionCollection *ac, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<InterceptorManagerPrivate>())
{
    d->mManager = new NetworkUrlInterceptorManager(webEngine, ac, this);
    d->mNetworkUrlInterceptor = new NetworkUrlInterceptor(this);
    const QList<NetworkPluginUrlInterceptorInterface *> interfaces
        = d->mManager->pluginInterfaces();
    for (NetworkPluginUrlInterceptorInterface *interface : interfaces) {
        d->mNetworkUrlInterceptor->addInterceptor(interface);
    }
    // Installed after the plug-ins are in, so that the first request finds them all. The profile
    // holds one such interceptor for all its pages and does not own it.
    webEngine->page()->profile()->setUrlRequestInterceptor(d->mNetworkUrlInterceptor);
}

InterceptorManager::~InterceptorManager() = default;

void InterceptorManager::addInterceptor(NetworkPluginUrlInterceptorInterface *interceptor)
{
    d->mNetworkUrlInterceptor->addInterceptor(interceptor);
}

void InterceptorManager::removeInterceptor(NetworkPluginUrlInterceptorInterface *interceptor)
{
    d->mNetworkUrlInterceptor->removeInterceptor(interceptor);
}

QList<QAction *> InterceptorManager::interceptorUrlActions(const WebHitTestResult &result) const
{
    QList<QAction *> actions;
    const QList<NetworkPluginUrlInterceptorInterface *> interfaces
        = d->mManager->pluginInterfaces();
    // Interceptors added through addInterceptor() are not asked here.
    for (NetworkPluginUrlInterceptorInterface *interface : interfaces) {
        actions.append(interface->interceptorUrlActions(result));
    }
    return actions;
}
}
