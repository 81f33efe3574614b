/*
 * Refuses every navigation it is asked about and passes a clicked link on through the target
 * page's urlClicked signal.
 */
#include "webenginenavigationrequestinterceptor_p.h"

#include "webenginepage.h"

#include <QWebEngineSettings>

namespace Prismar
{
WebEngineNavigationRequestInterceptor::WebEngineNavigationRequestInterceptor(QWebEnginePage *page)
    : QWebEnginePage(page->profile(), page)
    , mTargetPage(page)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
}

bool WebEngineNavigationRequestInterceptor::acceptNavigationRequest(
    const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(isMainFrame)
    if (type == NavigationTypeLinkClicked) {
        // The cast gives null when the target is gone or is no WebEnginePage; the click is then
        // dropped.
        if (auto page = qobject_cast<WebEnginePage *>(mTargetPage.data())) {
            Q_EMIT page->urlClicked(url);
        }
    }
    return false;
}
}
