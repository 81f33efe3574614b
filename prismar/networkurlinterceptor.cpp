/*
 * Runs a request through the registered interceptors in the order they were added and blocks it at
 * the first that returns true; later ones are not asked. The list does not own its entries: one
 * whose object is destroyed turns null, is skipped by the readers, and is swept out at the next
 * addInterceptor().
 */
#include "networkurlinterceptor.h"

#include "networkpluginurlinterceptorinterface.h"

#include <QPointer>

namespace Prismar
{
class NetworkUrlInterceptorPrivate
{
public:
    // Guarded: an interceptor that dies before the profile must not be called.
    QList<QPointer<NetworkPluginUrlInterceptorInterface>> mInterceptors;
};

NetworkUrlInterceptor::NetworkUrlInterceptor(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , d(std::make_unique<NetworkUrlInterceptorPrivate>())
{ }

NetworkUrlInterceptor::~NetworkUrlInterceptor() = default;

void NetworkUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The loop walks a copy, so an interceptor may add or remove entries during its call; the
    // change counts from the next request.
    const QList<QPointer<NetworkPluginUrlInterceptorInterface>> list = d->mInterceptors;
    for (const QPointer<NetworkPluginUrlInterceptorInterface> &interceptor : list) {
        if (interceptor && interceptor->interceptRequest(info)) {
            info.block(true);
            break;
        }
    }
}

void NetworkUrlInterceptor::addInterceptor(NetworkPluginUrlInterceptorInterface *interceptor)
{
    // A null QPointer equals each entry whose object is gone, so this one call drops them all.
    d->mInterceptors.removeAll(QPointer<NetworkPluginUrlInterceptorInterface>());
    if (interceptor && !d->mInterceptors.contains(interceptor)) {
        d->mInterceptors.append(interceptor);
    }
}

void NetworkUrlInterceptor::removeInterceptor(NetworkPluginUrlInterceptorInterface *interceptor)
{
    d->mInterceptors.removeOne(interceptor);
}

QList<NetworkPluginUrlInterceptorInterface *> NetworkUrlInterceptor::interceptors() const
{
    QList<NetworkPluginUrlInterceptorInterface *> result;
    for (const QPointer<NetworkPluginUrlInterceptorInterface> &interceptor :
        std::as_const(d->mInterceptors)) {
        if (interceptor) {
            result.append(interceptor);
        }
    }
    return result;
}
}
