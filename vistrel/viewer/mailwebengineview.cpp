#include "vistrel/viewer/mailwebengineview.h"

#include "vistrel/safety/scamdetectionwebengine.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/cidschemehandler.h"
#include "vistrel/viewer/loadexternalreferencesurlinterceptor.h"
#include "vistrel/viewer/mailwebenginepage.h"
#include "vistrel/viewer/viewer_p.h"

#include "prismar/blockexternalresourcesurlinterceptor.h"
#include "prismar/blocktrackingurlinterceptor.h"
#include "prismar/interceptormanager.h"
#include "prismar/webengineaccesskey.h"
#include "prismar/webenginepage.h"
#include "prismar/webenginescript.h"
#include "prismar/webhittest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlScheme>
#include <QWheelEvent>

using namespace Vistrel;

namespace
{
// The script world of the viewer's own scripts, apart from any script of the page.
constexpr quint32 viewerScriptWorld = QWebEngineScript::UserWorld + 1;

// The engine shows an "about:" page in the message's place at once, without asking the page
// whether to follow the link; such a press is never the engine's.
bool engineFollowsUnasked(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0;
}
}

namespace Vistrel
{
class MailWebEngineViewPrivate
{
public:
    QUrl mHoveredUrl;
    // The address of the page shown, to tell a page the message replaced from the message.
    QUrl mShownUrl;
    QPoint mDragStartPosition;
    ViewerPrivate *mViewer = nullptr;
    Prismar::WebEngineAccessKey *mWebViewAccessKey = nullptr;
    ScamDetectionWebEngine *mScamDetection = nullptr;
    Prismar::InterceptorManager *mInterceptorManager = nullptr;
    LoadExternalReferencesUrlInterceptor *mExternalReference = nullptr;
    CidReferencesUrlInterceptor *mCidReference = nullptr;
    Prismar::BlockExternalResourcesUrlInterceptor *mBlockExternalResources = nullptr;
    Prismar::BlockTrackingUrlInterceptor *mBlockTracking = nullptr;
    // The drag of a link: armed by a press on a link a handler can drag, done once the handler
    // dragged it; a release while armed and not dragged is a click.
    bool mCanStartDrag = false;
    bool mDragDone = false;
    bool mPressedOnDraggableLink = false;

    void resetDrag()
    {
        mCanStartDrag = false;
        mDragDone = false;
        mPressedOnDraggableLink = false;
    }
};
}

MailWebEngineView::MailWebEngineView(ZuvoActionCollection *ac, QWidget *parent)
    : Prismar::WebEngineView(parent)
    , d(std::make_unique<MailWebEngineViewPrivate>())
{
    auto page = new MailWebEnginePage(this);
    setPage(page);

    d->mWebViewAccessKey = new Prismar::WebEngineAccessKey(this, this);
    d->mWebViewAccessKey->setActionCollection(ac);
    d->mScamDetection = new ScamDetectionWebEngine(this);
    connect(d->mScamDetection, &ScamDetectionWebEngine::messageMayBeAScam, this,
        &MailWebEngineView::messageMayBeAScam);
    connect(d->mWebViewAccessKey, &Prismar::WebEngineAccessKey::openUrl, this,
        &MailWebEngineView::openUrl);
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok) {
            slotLoadFinished();
        }
    });

    installCidSchemeHandler();

    // The plug-ins' interceptors come first, then ours; the first that blocks a request ends it.
    d->mInterceptorManager = new Prismar::InterceptorManager(this, ac, this);
    d->mExternalReference = new LoadExternalReferencesUrlInterceptor(this);
    connect(d->mExternalReference, &LoadExternalReferencesUrlInterceptor::urlBlocked, this,
        &MailWebEngineView::urlBlocked);
    d->mInterceptorManager->addInterceptor(d->mExternalReference);
    d->mCidReference = new CidReferencesUrlInterceptor(this);
    d->mInterceptorManager->addInterceptor(d->mCidReference);
    d->mBlockExternalResources = new Prismar::BlockExternalResourcesUrlInterceptor(this);
    connect(d->mBlockExternalResources,
        &Prismar::BlockExternalResourcesUrlInterceptor::formSubmittedForbidden, this,
        &MailWebEngineView::formSubmittedForbidden);
    d->mInterceptorManager->addInterceptor(d->mBlockExternalResources);
    d->mBlockTracking = new Prismar::BlockTrackingUrlInterceptor(this);
    connect(d->mBlockTracking, &Prismar::BlockTrackingUrlInterceptor::trackingFound, this,
        &Prismar::WebEngineView::mailTrackingFound);
    d->mInterceptorManager->addInterceptor(d->mBlockTracking);

    setFocusPolicy(Qt::WheelFocus);
    connect(page, &Prismar::WebEnginePage::urlClicked, this, &MailWebEngineView::openUrl);
    connect(page, &QWebEnginePage::scrollPositionChanged, d->mWebViewAccessKey,
        &Prismar::WebEngineAccessKey::hideAccessKeys);
    // A link the engine follows without asking the page (an "about:" link taken by the keyboard)
    // replaces the message; the message comes back, and the link goes the way of a click.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        const QUrl previous = std::exchange(d->mShownUrl, url);
        if (engineFollowsUnasked(url) && !previous.isEmpty() && !engineFollowsUnasked(previous)
            && this->page()->history()->canGoBack()) {
            d->mShownUrl = previous;
            this->page()->triggerAction(QWebEnginePage::Back);
            Q_EMIT openUrl(url);
        }
    });
    readConfig();
}

void MailWebEngineView::initializeCustomScheme()
{
    // Embedded parts are answered by the page itself: secure and local, so a message page may
    // show them, and outside the page's content rules, which are written for remote content.
    if (!QWebEngineUrlScheme::schemeByName(QByteArrayLiteral("cid")).name().isEmpty()) {
        return;
    }
    QWebEngineUrlScheme cid(QByteArrayLiteral("cid"));
    cid.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
        | QWebEngineUrlScheme::LocalAccessAllowed
        | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    cid.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(cid);
}

void MailWebEngineView::setPrintElementBackground(bool printElementBackground)
{
    static_cast<MailWebEnginePage *>(page())->setPrintElementBackground(printElementBackground);
}

void MailWebEngineView::installCidSchemeHandler()
{
    // The host registers the scheme before the engine starts (initializeCustomScheme); without it
    // the profile refuses a handler, and "cid" requests fail as unknown anyway.
    if (QWebEngineUrlScheme::schemeByName(QByteArrayLiteral("cid")).name().isEmpty()) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            qCWarning(VISTREL_LOG) << "The \"cid\" URL scheme is not registered: call "
                                      "MailWebEngineView::initializeCustomScheme() before the "
                                      "application object is made.";
        }
        return;
    }
    QWebEngineProfile *profile = page()->profile();
    if (!profile->urlSchemeHandler(QByteArrayLiteral("cid"))) {
        profile->installUrlSchemeHandler(QByteArrayLiteral("cid"), new CidSchemeHandler(profile));
    }
}

MailWebEngineView::~MailWebEngineView()
{
    // The profile outlives the view's interceptor.
    page()->profile()->setUrlRequestInterceptor(nullptr);
}

void MailWebEngineView::readConfig()
{
    d->mBlockTracking->setEnabledMailTrackingInterceptor(
        VistrelSettings::self()->mailTrackingUrlEnabled());
}

void MailWebEngineView::setAllowExternalContent(bool b)
{
    if (b == d->mExternalReference->allowExternalContent()) {
        return;
    }
    d->mExternalReference->setAllowExternalContent(b);
    // The page shown was loaded under the other answer: what it now may (or may not) load
    // shows only when it loads again.
    reload();
}

void MailWebEngineView::setAllowExternalContentForNextPage(bool b)
{
    d->mExternalReference->setAllowExternalContent(b);
}

bool MailWebEngineView::allowExternalContent() const
{
    return d->mExternalReference->allowExternalContent();
}

void MailWebEngineView::setViewer(ViewerPrivate *viewer)
{
    d->mViewer = viewer;
}

ViewerPrivate *MailWebEngineView::viewer() const
{
    return d->mViewer;
}

void MailWebEngineView::setLinkHovered(const QUrl &url)
{
    d->mHoveredUrl = url;
}

QUrl MailWebEngineView::linkHovered() const
{
    return d->mHoveredUrl;
}

ScamDetectionWebEngine *MailWebEngineView::scamDetection() const
{
    return d->mScamDetection;
}

void MailWebEngineView::slotShowDetails()
{
    d->mScamDetection->showDetails();
}

void MailWebEngineView::slotLoadFinished()
{
    scamCheck();
}

void MailWebEngineView::slotZoomChanged(qreal factor)
{
    setZoomFactor(factor);
}

void MailWebEngineView::runJavaScriptInWordId(const QString &script)
{
    page()->runJavaScript(script, viewerScriptWorld);
}

void MailWebEngineView::setElementByIdVisible(const QString &id, bool visible)
{
    runJavaScriptInWordId(Prismar::WebEngineScript::setElementByIdVisible(id, visible));
}

void MailWebEngineView::markAttachment(const QString &id, const QString &style)
{
    runJavaScriptInWordId(Prismar::WebEngineScript::setStyleToElement(id, style));
}

void MailWebEngineView::removeAttachmentMarking(const QString &id)
{
    runJavaScriptInWordId(Prismar::WebEngineScript::removeStyleToElement(id));
}

void MailWebEngineView::selectAll()
{
    page()->triggerAction(QWebEnginePage::SelectAll);
}

void MailWebEngineView::scamCheck()
{
    d->mScamDetection->scanPage(page());
}

void MailWebEngineView::showAccessKeys()
{
    d->mWebViewAccessKey->showAccessKeys();
}

void MailWebEngineView::hideAccessKeys()
{
    d->mWebViewAccessKey->hideAccessKeys();
}

// The answer is the caller's to act on: a program that takes pictures of messages (the host's
// "--screenshot") must not report a picture it never wrote.
bool MailWebEngineView::saveMainFrameScreenshotInFile(const QString &fileName)
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return image.save(fileName);
}

void MailWebEngineView::slotWebHitFinished(const Prismar::WebHitTestResult &result)
{
    Q_EMIT popupMenu(result);
}

void MailWebEngineView::scrollUp(int pixels)
{
    runJavaScriptInWordId(Prismar::WebEngineScript::scrollUp(pixels));
}

void MailWebEngineView::scrollDown(int pixels)
{
    runJavaScriptInWordId(Prismar::WebEngineScript::scrollDown(pixels));
}

void MailWebEngineView::scrollPageDown(int percent)
{
    runJavaScriptInWordId(Prismar::WebEngineScript::scrollPercentage(percent));
}

void MailWebEngineView::scrollPageUp(int percent)
{
    scrollPageDown(-percent);
}

// The anchor is looked up by name first and by id then, in one script that scrolls at once: a
// message's own anchors ("<a name=…>", what its "#…" links name) have no id, which is all the
// position search of the web view's scripts looks for, and a position answered later would
// scroll whatever page is shown by then.
void MailWebEngineView::scrollToAnchor(const QString &anchor)
{
    // The name goes in as a JSON string literal, so a crafted anchor cannot end the script.
    QString quoted = anchor;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    runJavaScriptInWordId(QStringLiteral(
        "(function(){var e=document.getElementsByName(\"%1\")[0]||document.getElementById(\"%1\");"
        "if(e){e.scrollIntoView(true);}})();")
                              .arg(quoted));
}

void MailWebEngineView::scrollToRelativePosition(qreal pos)
{
    if (pos < 0) {
        return;
    }
    runJavaScriptInWordId(Prismar::WebEngineScript::scrollToRelativePosition(pos));
}

// Measured against the whole document, not its body: a body with margins, or a page whose
// content overflows its body, is never "at the bottom" by the body's height. One pixel is left
// for the fractions a zoomed page scrolls by.
void MailWebEngineView::isScrolledToBottom()
{
    page()->runJavaScript(QStringLiteral("(window.innerHeight + window.scrollY) >= "
                                         "document.documentElement.scrollHeight - 1"),
        viewerScriptWorld, [this](const QVariant &result) {
            Q_EMIT pageIsScrolledToBottom(result.isValid() && result.toBool());
        });
}

void MailWebEngineView::resizeEvent(QResizeEvent *event)
{
    if (VistrelSettings::self()->accessKeyEnabled()) {
        d->mWebViewAccessKey->resizeEvent(event);
    }
    Prismar::WebEngineView::resizeEvent(event);
}

void MailWebEngineView::forwardWheelEvent(QWheelEvent *event)
{
    if (VistrelSettings::self()->accessKeyEnabled()) {
        d->mWebViewAccessKey->wheelEvent(event);
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // Integer division: a part of a step zooms nothing, but the event is still taken.
        Q_EMIT wheelZoomChanged(event->angleDelta().y() / 120);
        event->accept();
    }
}

void MailWebEngineView::forwardKeyPressEvent(QKeyEvent *event)
{
    if (event && hasFocus() && VistrelSettings::self()->accessKeyEnabled()) {
        d->mWebViewAccessKey->keyPressEvent(event);
    }
}

void MailWebEngineView::forwardKeyReleaseEvent(QKeyEvent *event)
{
    if (VistrelSettings::self()->accessKeyEnabled()) {
        d->mWebViewAccessKey->keyReleaseEvent(event);
    }
}

void MailWebEngineView::forwardMousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && engineFollowsUnasked(d->mHoveredUrl)) {
        // Released, it is a click like any other, which the controller's handlers judge.
        d->resetDrag();
        d->mPressedOnDraggableLink = true;
        event->accept();
        return;
    }
    if (!d->mViewer || d->mHoveredUrl.isEmpty() || event->button() != Qt::LeftButton) {
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        if (handleUrlShiftClick(d->mHoveredUrl)) {
            event->accept();
            return;
        }
    }
    const bool draggable = acceptsUrlDrag(d->mHoveredUrl);
    d->mCanStartDrag = draggable;
    d->mPressedOnDraggableLink = draggable;
    d->mDragDone = false;
    d->mDragStartPosition = event->position().toPoint();
    if (draggable) {
        // The engine must not see a press it would turn into its own drag or click.
        event->accept();
    }
}

void MailWebEngineView::forwardMouseMoveEvent(QMouseEvent *event)
{
    if (!d->mViewer || d->mHoveredUrl.isEmpty() || !d->mCanStartDrag
        || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const int distance = (event->position().toPoint() - d->mDragStartPosition).manhattanLength();
    if (distance > QApplication::startDragDistance()) {
        if (handleUrlDrag(d->mHoveredUrl)) {
            d->mCanStartDrag = false;
            d->mDragDone = true;
        }
    }
    event->accept();
}

void MailWebEngineView::forwardMouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (d->mPressedOnDraggableLink && !d->mDragDone && d->mHoveredUrl.isValid()) {
        Q_EMIT static_cast<Prismar::WebEnginePage *>(page())->urlClicked(d->mHoveredUrl);
        event->accept();
    }
    d->resetDrag();
}

bool MailWebEngineView::handleUrlShiftClick(const QUrl &url)
{
    return d->mViewer && d->mViewer->mLinks->handleUrlShiftClick(url);
}

bool MailWebEngineView::acceptsUrlDrag(const QUrl &url)
{
    return d->mViewer && d->mViewer->mLinks->acceptsUrlDrag(url);
}

bool MailWebEngineView::handleUrlDrag(const QUrl &url)
{
    return d->mViewer && d->mViewer->mLinks->handleUrlDrag(url);
}

void MailWebEngineView::contextMenuEvent(QContextMenuEvent *event)
{
    auto *page = static_cast<Prismar::WebEnginePage *>(this->page());
    Prismar::WebHitTest *hit = page->hitTestContent(event->pos());
    connect(hit, &Prismar::WebHitTest::finished, this, &MailWebEngineView::slotWebHitFinished);
    event->accept();
}

QList<QAction *> MailWebEngineView::interceptorUrlActions(
    const Prismar::WebHitTestResult &result) const
{
    return d->mInterceptorManager->interceptorUrlActions(result);
}
