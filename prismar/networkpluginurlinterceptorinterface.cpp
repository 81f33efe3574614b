/*
 * Supplies empty defaults for the optional hooks, so a subclass that only filters requests need
 * implement just interceptRequest(): it then creates no actions and offers none for a hit.
 */
#include "networkpluginurlinterceptorinterface.h"

#include "webhittestresult.h"

namespace Prismar
{
NetworkPluginUrlInterceptorInterface::NetworkPluginUrlInterceptorInterface(QObject *parent)
    : QObject(parent)
{ }

NetworkPluginUrlInterceptorInterface::~NetworkPluginUrlInterceptorInterface() = default;

void NetworkPluginUrlInterceptorInterface::createActions(ZuvoActionCollection *ac)
{
    Q_UNUSED(ac)
}

QList<QAction *> NetworkPluginUrlInterceptorInterface::interceptorUrlActions(
    const WebHitTestResult &result) const
{
    Q_UNUSED(result)
    return {};
}
}
