/*
 * Answers the web engine's questions about the requests of a shown message. The first class turns
 * a requested URL into its rule form and asks the shared RemoteContentManager about it; the second
 * swaps "cid:" image requests for the URLs that WebEngineEmbedPart holds.
 */
#include "vistrel/viewer/loadexternalreferencesurlinterceptor.h"

#include "vistrel/render/webengineembedpart.h"
#include "vistrel/viewer/remotecontentmanager.h"

using namespace Vistrel;

LoadExternalReferencesUrlInterceptor::LoadExternalReferencesUrlInterceptor(QObject *parent)
    : Prismar::LoadExternalReferencesUrlInterceptor(parent)
{ }

LoadExternalReferencesUrlInterceptor::~LoadExternalReferencesUrlInterceptor() = default;

QUrl LoadExternalReferencesUrlInterceptor::ruleUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePort | QUrl::RemovePath | QUrl::RemoveQuery);
}

bool LoadExternalReferencesUrlInterceptor::urlIsAuthorized(const QUrl &requestedUrl)
{
    bool contains = false;
    const bool authorized
        = RemoteContentManager::self()->isAuthorized(ruleUrl(requestedUrl), contains);
    // contains tells whether a rule covers the URL at all. Only an uncovered one is reported, with
    // its full URL and not the shortened rule form.
    if (!contains) {
        Q_EMIT urlBlocked(requestedUrl);
    }
    // Inverted against the method's name: true means that the manager did not authorize the URL.
    return !authorized;
}

bool LoadExternalReferencesUrlInterceptor::urlIsBlocked(const QUrl &requestedUrl)
{
    bool contains = false;
    // contains is only needed to make the call; its value is not used.
    return RemoteContentManager::self()->isBlocked(ruleUrl(requestedUrl), contains);
}

CidReferencesUrlInterceptor::CidReferencesUrlInterceptor(QObject *parent)
    : Prismar::NetworkPluginUrlInterceptorInterface(parent)
{ }

CidReferencesUrlInterceptor::~CidReferencesUrlInterceptor() = default;

bool CidReferencesUrlInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (url.scheme() != QLatin1String("cid")
        || info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeImage) {
        return false;
    }
    // The id is looked up with its percent escapes decoded: part%2B1 is asked for as part+1. An
    // empty answer leaves the request as it was.
    const QString target = WebEngineEmbedPart::self()->contentUrl(url.path(QUrl::FullyDecoded));
    if (!target.isEmpty()) {
        info.redirect(QUrl(target, QUrl::TolerantMode));
    }
    return false;
}
