/*
 * Decides per request whether content may load. The URL scheme is judged first: qrc and data URLs
 * pass, and local files depend on LocalFileAccess whatever the setting says. What is left is
 * decided by the external-content flag together with two virtual methods, through which a subclass
 * can judge single remote images.
 */
#include "loadexternalreferencesurlinterceptor.h"

#include "localfileaccess.h"

namespace Prismar
{
class LoadExternalReferencesUrlInterceptorPrivate
{
public:
    bool mAllowLoadExternalReference = false;
};

LoadExternalReferencesUrlInterceptor::LoadExternalReferencesUrlInterceptor(QObject *parent)
    : NetworkPluginUrlInterceptorInterface(parent)
    , d(std::make_unique<LoadExternalReferencesUrlInterceptorPrivate>())
{ }

LoadExternalReferencesUrlInterceptor::~LoadExternalReferencesUrlInterceptor() = default;

bool LoadExternalReferencesUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    return interceptRequest(info.requestUrl(), info.resourceType());
}

bool LoadExternalReferencesUrlInterceptor::interceptRequest(
    const QUrl &url, QWebEngineUrlRequestInfo::ResourceType resourceType)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data")) {
        return false;
    }
    if (scheme == QLatin1String("file")) {
        return !LocalFileAccess::isAllowed(url);
    }
    // A cid image does not count as remote: it passes with the flag set and without it.
    const bool remoteImage = resourceType == QWebEngineUrlRequestInfo::ResourceTypeImage
        && !url.isLocalFile() && scheme != QLatin1String("cid");
    // With the flag set, only a remote image can still be blocked from here on.
    if (d->mAllowLoadExternalReference) {
        return remoteImage ? urlIsBlocked(url) : false;
    }
    if (remoteImage) {
        return urlIsAuthorized(url);
    }
    return resourceType == QWebEngineUrlRequestInfo::ResourceTypeStylesheet
        || resourceType == QWebEngineUrlRequestInfo::ResourceTypeFontResource;
}

void LoadExternalReferencesUrlInterceptor::setAllowExternalContent(bool b)
{
    // Read anew at each request, so a change affects later requests and not content already
    // loaded.
    d->mAllowLoadExternalReference = b;
}

bool LoadExternalReferencesUrlInterceptor::allowExternalContent() const
{
    return d->mAllowLoadExternalReference;
}

// Unless overridden, this blocks each remote image while external content is off: an https image
// gets true here and is not loaded.
bool LoadExternalReferencesUrlInterceptor::urlIsAuthorized(const QUrl &requestedUrl)
{
    Q_UNUSED(requestedUrl)
    return true;
}

bool LoadExternalReferencesUrlInterceptor::urlIsBlocked(const QUrl &requestedUrl)
{
    Q_UNUSED(requestedUrl)
    return false;
}
}
