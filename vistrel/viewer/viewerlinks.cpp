/*
 * Takes links and images from the web page to whatever handles them. setupLinkHandling() connects
 * the view's signals; after that, hovering feeds the status bar, while clicks and right clicks
 * store their target, which the open and copy slots use later. A click is offered to an open-with
 * rule, then to the URL handlers, and at last to the host application as a signal. The view, the
 * viewer and the current message are reached through mHost. The page's command token and the list
 * of blocked addresses are kept here too.
 */
#include "vistrel/viewer/viewerlinks_p.h"

#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/render/viewercommandlink.h"
#include "vistrel/render/webengineembedpart.h"
#include "vistrel/viewer/externallinkopener_p.h"
#include "vistrel/viewer/loadexternalreferencesurlinterceptor.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/openurlwithjob.h"
#include "vistrel/viewer/openurlwithmanager.h"
#include "vistrel/viewer/remotecontentmenu.h"
#include "vistrel/viewer/urlhandlerhost.h"
#include "vistrel/viewer/viewer.h"

#include "prismar/webenginepage.h"
#include "prismar/webhittestresult.h"

#include "commora/broadcaststatus.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

using namespace Vistrel;

// Without a host, the stored URLs, the token and the blocked addresses still work;
// setupLinkHandling() and the click, hover and popup slots need one.
ViewerLinks::ViewerLinks() = default;

// Takes over the host but connects nothing; setupLinkHandling() is a separate step.
ViewerLinks::ViewerLinks(std::unique_ptr<ViewerLinksHost> host)
    : mHost(std::move(host))
{ }

ViewerLinks::~ViewerLinks() = default;

// The last case covers a URL with neither scheme nor path: the empty URL, and a jump within the
// page such as "#top". A relative "a.html" has a path and is not a viewer link. QUrl lowercases
// schemes, so the plain comparisons are enough.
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

// Both are replaced together, so an image from an earlier right click cannot stay behind beside a
// new link.
void ViewerLinks::setHit(const QUrl &linkUrl, const QUrl &imageUrl)
{
    mClickedUrl = linkUrl;
    mImageUrl = imageUrl;
}

// An image inside the message is named by its content id: for "cid:logo1" the path "logo1" is
// looked up, and an id that is not found gives an empty URL. Other addresses are returned as
// stored.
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

// Stored before the host is told, so commandToken() already agrees with what the host receives.
// ViewerPrivate reads the token separately for the body and the end of a sliced page, so renewing
// it between those steps would give one page two tokens.
void ViewerLinks::renewCommandToken()
{
    mCommandToken = ViewerCommandLink::createToken();
    if (mHost) {
        mHost->commandTokenRenewed(mCommandToken);
    }
}

RemoteContentMenu *ViewerLinks::remoteContentMenu() const
{
    return mRemoteContentMenu;
}

void ViewerLinks::setRemoteContentMenu(RemoteContentMenu *menu)
{
    mRemoteContentMenu = menu;
}

// Lists the form that ruleUrl() makes of the address, not the address as requested. Without a menu
// the address is dropped.
void ViewerLinks::addBlockedUrl(const QUrl &url)
{
    if (mRemoteContentMenu) {
        mRemoteContentMenu->appendUrl(
            LoadExternalReferencesUrlInterceptor::ruleUrl(url).toString());
    }
}

// The menu object and the command token stay; only renewCommandToken() changes the token.
void ViewerLinks::clear()
{
    mClickedUrl.clear();
    mImageUrl.clear();
    if (mRemoteContentMenu) {
        mRemoteContentMenu->clearUrls();
    }
}

// Meant to run once: a second call would double the connections, and each click would then be
// handled twice.
void ViewerLinks::setupLinkHandling()
{
    MailWebEngineView *view = mHost->view();
    // A click is handled after the view's own event processing.
    connect(
        view, &MailWebEngineView::openUrl, this, [this](const QUrl &url) { slotUrlOpen(url); },
        Qt::QueuedConnection);
    // Hovering is reported by the page, so this holds for the page the view has now; one set later
    // would need connecting again.
    connect(view->page(), &QWebEnginePage::linkHovered, this, &ViewerLinks::slotUrlOn);
    connect(view, &MailWebEngineView::urlBlocked, this, &ViewerLinks::slotHandleBlockedUrl);
    connect(view, &MailWebEngineView::popupMenu, this, &ViewerLinks::slotUrlPopup);

    // checkPhishingUrl() uses this object without a check, so it works only after this point.
    mExternalLinks = new ExternalLinkOpener(mHost->mainWindow(), mHost->viewer(), this);

    auto remoteContentMenu = new RemoteContentMenu(mHost->viewer());
    setRemoteContentMenu(remoteContentMenu);
    connect(remoteContentMenu, &RemoteContentMenu::updateEmail, this,
        [this]() { mHost->renderAgain(); });
}

void ViewerLinks::slotUrlOn(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    MailWebEngineView *view = mHost->view();
    // Done before the early return below, so that leaving a link, which Qt reports as an empty
    // string, updates the view as well. The empty URL counts as a viewer link, so drops are off
    // then too.
    view->setAcceptDrops(!isViewerLink(url));
    view->setLinkHovered(url);
    if (link.trimmed().isEmpty()) {
        Commora::BroadcastStatus::instance()->setStatusMsg(QString());
        Q_EMIT mHost->viewer()->showStatusBarMessage(QString());
        return;
    }
    QString message
        = URLHandlerDispatcher::instance()->statusBarMessage(url, mHost->urlHandlerHost());
    if (message.isEmpty()) {
        message = link;
    }
    Q_EMIT mHost->viewer()->showStatusBarMessage(message);
}

void ViewerLinks::slotUrlOpen(const QUrl &url)
{
    if (!url.isEmpty()) {
        mClickedUrl = url;
    }
    // A copy, so that the steps below all speak of the same link even if handling it changes
    // mClickedUrl.
    const QUrl clickedUrl = mClickedUrl;
    const OpenWithUrlInfo info = OpenUrlWithManager::self()->openWith(clickedUrl);
    if (info.isValid()) {
        auto job = new OpenUrlWithJob(this);
        job->setInfo(info);
        job->setUrl(clickedUrl);
        job->start();
        return;
    }
    // The host application hears of the click only when no handler took it.
    if (!URLHandlerDispatcher::instance()->handleClick(clickedUrl, mHost->urlHandlerHost())) {
        Q_EMIT mHost->viewer()->urlClicked(mHost->messageItem(), clickedUrl);
    }
}

// Passes no URL, so slotUrlOpen() falls back on the stored link, the one last clicked or
// right-clicked.
void ViewerLinks::slotOpenUrl()
{
    slotUrlOpen();
}

void ViewerLinks::slotUrlPopup(const Prismar::WebHitTestResult &result)
{
    if (!mHost->showsMessage()) {
        return;
    }
    // Stored before any menu opens, because the copy and open slots chosen from it read these
    // fields.
    setHit(result.linkUrl(), result.imageUrl());
    const QUrl clickedUrl = mClickedUrl;
    // The hit position is relative to the view, while a menu is placed in screen coordinates.
    const QPoint pos = mHost->view()->mapToGlobal(result.pos());
    if (URLHandlerDispatcher::instance()->handleContextMenuRequest(
            clickedUrl, pos, mHost->urlHandlerHost())) {
        return;
    }
    QAction *copyUrl = mHost->copyUrlAction();
    if (!copyUrl) {
        return;
    }
    // Copy Link Address follows the link under the right click.
    copyUrl->setText(clickedUrl.scheme() == QLatin1String("mailto")
            ? zuvoi18n("Copy Email Address")
            : zuvoi18n("Copy Link Address"));
    const Olvenda::Item item = mHost->messageItem();
    // Two signals for one click: the first carries the whole hit result, the second its separate
    // pieces. The image address in both is the raw one, so a "cid:" image is not resolved as it is
    // in imageUrl().
    Q_EMIT mHost->viewer()->displayPopupMenu(item, result, pos);
    Q_EMIT mHost->viewer()->popupMenu(item, clickedUrl, result.imageUrl(), pos);
}

// A mailto link is copied as the readable address without its scheme, other links fully encoded,
// so that a space becomes %20.
void ViewerLinks::slotUrlCopy()
{
    QString text;
    QString status;
    if (mClickedUrl.scheme() == QLatin1String("mailto")) {
        text = ZuvoEmailAddress::decodeMailtoUrl(mClickedUrl);
        status = zuvoi18n("Address copied to clipboard.");
    } else {
        text = mClickedUrl.url(QUrl::FullyEncoded);
        status = zuvoi18n("URL copied to clipboard.");
    }
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // The selection is the middle-click buffer of X11 and similar systems; others lack it, hence
    // the question first.
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
    }
    Commora::BroadcastStatus::instance()->setStatusMsg(status);
}

void ViewerLinks::slotCopyImageLocation()
{
    // Goes through imageUrl(), so an embedded image is copied by its resolved address.
    QApplication::clipboard()->setText(imageUrl().url(QUrl::FullyEncoded), QClipboard::Clipboard);
}

void ViewerLinks::checkPhishingUrl(const QUrl &url)
{
    mExternalLinks->checkAndOpen(url);
}

void ViewerLinks::slotHandleBlockedUrl(const QUrl &url)
{
    addBlockedUrl(url);
}

// Like the drag methods below, this works on the URL passed in and leaves mClickedUrl alone. The
// result tells the caller whether a handler took it.
bool ViewerLinks::handleUrlShiftClick(const QUrl &url)
{
    return URLHandlerDispatcher::instance()->handleShiftClick(url, mHost->urlHandlerHost());
}

bool ViewerLinks::acceptsUrlDrag(const QUrl &url) const
{
    return URLHandlerDispatcher::instance()->acceptsDrag(url, mHost->urlHandlerHost());
}

bool ViewerLinks::handleUrlDrag(const QUrl &url)
{
    return URLHandlerDispatcher::instance()->handleDrag(url, mHost->urlHandlerHost());
}
