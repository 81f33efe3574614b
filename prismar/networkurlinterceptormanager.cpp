/*
 * Asks each enabled plug-in, in the plug-in manager's order, for one interceptor for this view,
 * and lets it create its actions before it joins the list. This happens once, in the constructor:
 * switching a plug-in on or off later changes nothing for a manager that already exists.
 */
#include "networkurlinterceptormanager_p.h"

#include "networkpluginurlinterceptor.h"
#include "networkpluginurlinterceptorinterface.h"
#include "networkurlinterceptorpluginmanager.h"

namespace Prismar
{
NetworkUrlInterceptorManager::NetworkUrlInterceptorManager(
    QWebEngineView *webEngine, ZuvoActionCollection *ac, QObject *parent)
    : QObject(parent)
{
    const QList<NetworkPluginUrlInterceptor *> plugins
        = NetworkUrlInterceptorPluginManager::self()->pluginsList();
    for (NetworkPluginUrlInterceptor *plugin : plugins) {
        if (!plugin->isEnabled()) {
            continue;
        }
        NetworkPluginUrlInterceptorInterface *interface = plugin->createInterceptorInterface(
            webEngine, this);
        // A plug-in that makes no interceptor is left out rather than trusted.
        if (!interface) {
            continue;
        }
        interface->createActions(ac);
        // Plain pointers: the interceptor belongs to this manager as its QObject parent, so the
        // list deletes nothing.
        mListInterface.append(interface);
    }
}

NetworkUrlInterceptorManager::~NetworkUrlInterceptorManager() = default;

QList<NetworkPluginUrlInterceptorInterface *> NetworkUrlInterceptorManager::pluginInterfaces() const
{
    return mListInterface;
}
}
