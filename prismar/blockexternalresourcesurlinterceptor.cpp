/*
 * Decides whether a web engine request is blocked, from its URL scheme, resource type and
 * navigation type. The checks run in that order and the first that applies settles the matter, so
 * a later one sees only what the earlier ones left open. The engine's entry point just unpacks the
 * request for the overload that decides.
 */
#include "blockexternalresourcesurlinterceptor.h"

#include "localfileaccess.h"

namespace Prismar
{
class BlockExternalResourcesUrlInterceptorPrivate
{
public:
    // While false, every request passes, local files included.
    bool mEnabled = true;
};

BlockExternalResourcesUrlInterceptor::BlockExternalResourcesUrlInterceptor(QObject *parent)
    : NetworkPluginUrlInterceptorInterface(parent)
    , d(std::make_unique<BlockExternalResourcesUrlInterceptorPrivate>())
{ }

BlockExternalResourcesUrlInterceptor::~BlockExternalResourcesUrlInterceptor() = default;

bool BlockExternalResourcesUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    return interceptRequest(info.requestUrl(), info.resourceType(), info.navigationType());
}

bool BlockExternalResourcesUrlInterceptor::interceptRequest(const QUrl &url,
    QWebEngineUrlRequestInfo::ResourceType resourceType,
    QWebEngineUrlRequestInfo::NavigationType navigationType)
{
    if (!d->mEnabled) {
        return false;
    }
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data")) {
        return false;
    }
    // Local files are settled here by LocalFileAccess alone; their resource and navigation types
    // are not looked at.
    if (scheme == QLatin1String("file")) {
        return !LocalFileAccess::isAllowed(url);
    }
    // The range relies on the order of Qt's enum: it takes in media, workers and XMLHttpRequests,
    // while scripts and unknown types lie outside it and are named. Style sheets, images and fonts
    // go on to the navigation check.
    if (resourceType == QWebEngineUrlRequestInfo::ResourceTypeScript
        || (resourceType >= QWebEngineUrlRequestInfo::ResourceTypeSubResource
            && resourceType <= QWebEngineUrlRequestInfo::ResourceTypePluginResource)
        || resourceType == QWebEngineUrlRequestInfo::ResourceTypeUnknown) {
        return true;
    }
    switch (navigationType) {
    case QWebEngineUrlRequestInfo::NavigationTypeLink:
        return false;
    case QWebEngineUrlRequestInfo::NavigationTypeTyped:
        return true;
    case QWebEngineUrlRequestInfo::NavigationTypeFormSubmitted:
        // Reached only by a form whose target was not settled above: one sent to a "data" or
        // "file" address raises no signal.
        Q_EMIT formSubmittedForbidden();
        return true;
    case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
    case QWebEngineUrlRequestInfo::NavigationTypeReload:
    case QWebEngineUrlRequestInfo::NavigationTypeOther:
    case QWebEngineUrlRequestInfo::NavigationTypeRedirect:
        return true;
    }
    return false;
}

void BlockExternalResourcesUrlInterceptor::setEnabled(bool enabled)
{
    d->mEnabled = enabled;
}

bool BlockExternalResourcesUrlInterceptor::isEnabled() const
{
    return d->mEnabled;
}
}
