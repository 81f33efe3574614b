// The controller's link handling: what a hovered, clicked or right-clicked link does, the copy
// actions, the hand-over of links that leave the viewer to the external-link opener (and its
// Safe Browsing gate), and the commands the URL handlers run.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/viewer/externallinkopener_p.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/openurlwithjob.h"
#include "vistrel/viewer/openurlwithmanager.h"
#include "vistrel/viewer/remotecontentmenu.h"
#include "vistrel/viewer/viewerlinks_p.h"

#include "arborel/nodehelper.h"

#include "prismar/webenginepage.h"
#include "prismar/webhittestresult.h"

#include "commora/broadcaststatus.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

using namespace Vistrel;

void ViewerPrivate::setupLinkHandling()
{
    // A click is handled after the view's own event processing.
    connect(
        mViewer, &MailWebEngineView::openUrl, this, [this](const QUrl &url) { slotUrlOpen(url); },
        Qt::QueuedConnection);
    connect(mViewer->page(), &QWebEnginePage::linkHovered, this, &ViewerPrivate::slotUrlOn);
    connect(mViewer, &MailWebEngineView::urlBlocked, this, &ViewerPrivate::slotHandleBlockedUrl);
    connect(mViewer, &MailWebEngineView::popupMenu, this, &ViewerPrivate::slotUrlPopup);

    mExternalLinks = new ExternalLinkOpener(mMainWindow, q, this);

    auto remoteContentMenu = new RemoteContentMenu(q);
    mLinks->setRemoteContentMenu(remoteContentMenu);
    connect(remoteContentMenu, &RemoteContentMenu::updateEmail, this,
        [this]() { update(Arborel::UpdateMode::Force); });
}

QString ViewerPrivate::commandToken() const
{
    return mLinks->commandToken();
}

void ViewerPrivate::renewCommandToken()
{
    mLinks->renewCommandToken();
    // Body-part links of plug-ins are made through the node helper; they carry the same secret.
    if (mNodeHelper) {
        mNodeHelper->setLinkSecret(mLinks->commandToken());
    }
}

void ViewerPrivate::setHtmlLoadExtOverride(bool override)
{
    mHtmlLoadExtOverride = override;
}

void ViewerPrivate::setDecryptMessageOverwrite(bool overwrite)
{
    mDecryptMessageOverwrite = overwrite;
}

void ViewerPrivate::setShowSignatureDetails(bool showDetails)
{
    mShowSignatureDetails = showDetails;
}

void ViewerPrivate::setShowEncryptionDetails(bool showDetails)
{
    mShowEncryptionDetails = showDetails;
}

void ViewerPrivate::slotLevelQuote(int level)
{
    mLevelQuote = level;
    update(Arborel::UpdateMode::Force);
}

void ViewerPrivate::slotUrlOn(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    mViewer->setAcceptDrops(!ViewerLinks::isViewerLink(url));
    mViewer->setLinkHovered(url);
    if (link.trimmed().isEmpty()) {
        Commora::BroadcastStatus::instance()->setStatusMsg(QString());
        Q_EMIT showStatusBarMessage(QString());
        return;
    }
    QString message = URLHandlerDispatcher::instance()->statusBarMessage(url, urlHandlerHost());
    if (message.isEmpty()) {
        message = link;
    }
    Q_EMIT showStatusBarMessage(message);
}

void ViewerPrivate::slotUrlOpen(const QUrl &url)
{
    if (!url.isEmpty()) {
        mLinks->setClickedUrl(url);
    }
    const QUrl clickedUrl = mLinks->clickedUrl();
    const OpenWithUrlInfo info = OpenUrlWithManager::self()->openWith(clickedUrl);
    if (info.isValid()) {
        auto job = new OpenUrlWithJob(this);
        job->setInfo(info);
        job->setUrl(clickedUrl);
        job->start();
        return;
    }
    if (!URLHandlerDispatcher::instance()->handleClick(clickedUrl, urlHandlerHost())) {
        Q_EMIT urlClicked(mMessageItem, clickedUrl);
    }
}

void ViewerPrivate::slotOpenUrl()
{
    slotUrlOpen();
}

void ViewerPrivate::slotUrlPopup(const Prismar::WebHitTestResult &result)
{
    if (!mMsgDisplay) {
        return;
    }
    mLinks->setHit(result.linkUrl(), result.imageUrl());
    const QUrl clickedUrl = mLinks->clickedUrl();
    const QPoint pos = mViewer->mapToGlobal(result.pos());
    if (URLHandlerDispatcher::instance()->handleContextMenuRequest(
            clickedUrl, pos, urlHandlerHost())) {
        return;
    }
    if (!mActionCollection) {
        return;
    }
    // Copy Link Address follows the link under the right click.
    if (QAction *copyUrl = action(&ViewerActions::copyUrl)) {
        copyUrl->setText(clickedUrl.scheme() == QLatin1String("mailto")
                ? zuvoi18n("Copy Email Address")
                : zuvoi18n("Copy Link Address"));
    }
    Q_EMIT displayPopupMenu(mMessageItem, result, pos);
    Q_EMIT popupMenu(mMessageItem, clickedUrl, result.imageUrl(), pos);
}

void ViewerPrivate::slotUrlCopy()
{
    const QUrl clickedUrl = mLinks->clickedUrl();
    QString text;
    QString status;
    if (clickedUrl.scheme() == QLatin1String("mailto")) {
        text = ZuvoEmailAddress::decodeMailtoUrl(clickedUrl);
        status = zuvoi18n("Address copied to clipboard.");
    } else {
        text = clickedUrl.url(QUrl::FullyEncoded);
        status = zuvoi18n("URL copied to clipboard.");
    }
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
    }
    Commora::BroadcastStatus::instance()->setStatusMsg(status);
}

QUrl ViewerPrivate::imageUrl() const
{
    return mLinks->imageUrl();
}

void ViewerPrivate::slotCopyImageLocation()
{
    QApplication::clipboard()->setText(imageUrl().url(QUrl::FullyEncoded), QClipboard::Clipboard);
}

void ViewerPrivate::checkPhishingUrl(const QUrl &url)
{
    mExternalLinks->checkAndOpen(url);
}

void ViewerPrivate::slotHandleBlockedUrl(const QUrl &url)
{
    mLinks->addBlockedUrl(url);
}

RemoteContentMenu *ViewerPrivate::remoteContentMenu() const
{
    return mLinks->remoteContentMenu();
}
