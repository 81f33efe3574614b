#include "vistrel/viewer/viewerlinks_p.h"

#include "vistrel/render/viewercommandlink.h"
#include "vistrel/render/webengineembedpart.h"
#include "vistrel/viewer/loadexternalreferencesurlinterceptor.h"
#include "vistrel/viewer/remotecontentmenu.h"

using namespace Vistrel;

ViewerLinks::ViewerLinks() = default;

ViewerLinks::~ViewerLinks() = default;

bool ViewerLinks::isViewerLink(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("pelorin") || scheme == QLatin1String("x-pelorin")
        || scheme == QLatin1String("attachment") || (scheme.isEmpty() && url.path().isEmpty());
}

QUrl ViewerLinks::clickedUrl() const
{
    return mClickedUrl;
}

void ViewerLinks::setClickedUrl(const QUrl &url)
{
    mClickedUrl = url;
}

void ViewerLinks::setHit(const QUrl &linkUrl, const QUrl &imageUrl)
{
    mClickedUrl = linkUrl;
    mImageUrl = imageUrl;
}

QUrl ViewerLinks::imageUrl() const
{
    if (mImageUrl.scheme() == QLatin1String("cid")) {
        const QString url = WebEngineEmbedPart::self()->contentUrl(mImageUrl.path());
        return url.isEmpty() ? QUrl() : QUrl(url);
    }
    return mImageUrl;
}

QString ViewerLinks::commandToken() const
{
    return mCommandToken;
}

void ViewerLinks::renewCommandToken()
{
    mCommandToken = ViewerCommandLink::createToken();
}

RemoteContentMenu *ViewerLinks::remoteContentMenu() const
{
    return mRemoteContentMenu;
}

void ViewerLinks::setRemoteContentMenu(RemoteContentMenu *menu)
{
    mRemoteContentMenu = menu;
}

void ViewerLinks::addBlockedUrl(const QUrl &url)
{
    if (mRemoteContentMenu) {
        mRemoteContentMenu->appendUrl(
            LoadExternalReferencesUrlInterceptor::ruleUrl(url).toString());
    }
}

void ViewerLinks::clear()
{
    mClickedUrl.clear();
    mImageUrl.clear();
    if (mRemoteContentMenu) {
        mRemoteContentMenu->clearUrls();
    }
}
