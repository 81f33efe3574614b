#include "vistrel/viewer/mailwebengineview.h"

#include "vistrel/viewer/cidschemehandler.h"
#include "vistrel/viewer/loadexternalreferencesurlinterceptor.h"

#include "prismar/blockexternalresourcesurlinterceptor.h"
#include "prismar/interceptormanager.h"
#include "prismar/webenginepage.h"
#include "prismar/webhittest.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlScheme>
#include <QWebEngineSettings>
#include <QContextMenuEvent>
#include <QWheelEvent>

using namespace Vistrel;

namespace
{
// The script world of the viewer's own scripts, apart from any script of the page.
constexpr quint32 viewerScriptWorld = QWebEngineScript::UserWorld + 1;
}

namespace Vistrel
{
class MailWebEngineViewPrivate
{
public:
    Prismar::InterceptorManager *mInterceptorManager = nullptr;
    LoadExternalReferencesUrlInterceptor *mExternalReference = nullptr;
    CidReferencesUrlInterceptor *mCidReference = nullptr;
    QUrl mHoveredUrl;
    Prismar::BlockExternalResourcesUrlInterceptor *mBlockExternalResources = nullptr;
};
}

MailWebEngineView::MailWebEngineView(ZuvoActionCollection *ac, QWidget *parent)
    : Prismar::WebEngineView(parent)
    , d(std::make_unique<MailWebEngineViewPrivate>())
{
    auto page = new Prismar::WebEnginePage(this);
    setPage(page);
    setFocusPolicy(Qt::WheelFocus);
    // The page's own file URLs go through the request gate, which admits only the directories the
    // viewer registered; a mail must not read the user's other files. Remote requests of the page
    // pass the engine so that the interceptors decide them: remote images by the remote-content
    // rules, style sheets and fonts only with external content allowed, scripts, frames and
    // media never. With the engine refusing them outright, no rule and no "load external" click
    // could ever load a picture.
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::XSSAuditingEnabled, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);

    d->mInterceptorManager = new Prismar::InterceptorManager(this, ac, this);
    d->mBlockExternalResources = new Prismar::BlockExternalResourcesUrlInterceptor(this);
    d->mInterceptorManager->addInterceptor(d->mBlockExternalResources);
    d->mExternalReference = new LoadExternalReferencesUrlInterceptor(this);
    d->mInterceptorManager->addInterceptor(d->mExternalReference);
    connect(d->mExternalReference, &LoadExternalReferencesUrlInterceptor::urlBlocked, this,
        &MailWebEngineView::urlBlocked);
    d->mCidReference = new CidReferencesUrlInterceptor(this);
    d->mInterceptorManager->addInterceptor(d->mCidReference);
    installCidSchemeHandler();

    connect(page, &Prismar::WebEnginePage::urlClicked, this, &MailWebEngineView::openUrl);
}

void MailWebEngineView::installCidSchemeHandler()
{
    // The host registers the scheme before the engine starts; without it the profile refuses a
    // handler, and "cid" requests fail as unknown anyway.
    if (QWebEngineUrlScheme::schemeByName(QByteArrayLiteral("cid")).name().isEmpty()) {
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

void MailWebEngineView::setAllowExternalContent(bool b)
{
    d->mExternalReference->setAllowExternalContent(b);
}

bool MailWebEngineView::allowExternalContent() const
{
    return d->mExternalReference->allowExternalContent();
}

void MailWebEngineView::runJavaScriptInWordId(const QString &script)
{
    page()->runJavaScript(script, viewerScriptWorld);
}

void MailWebEngineView::scrollUp(int pixels)
{
    runJavaScriptInWordId(QStringLiteral("window.scrollBy(0, %1);").arg(-pixels));
}

void MailWebEngineView::scrollDown(int pixels)
{
    runJavaScriptInWordId(QStringLiteral("window.scrollBy(0, %1);").arg(pixels));
}

void MailWebEngineView::scrollPageDown(int percent)
{
    runJavaScriptInWordId(
        QStringLiteral("window.scrollBy(0, window.innerHeight * %1 / 100);").arg(percent));
}

void MailWebEngineView::scrollPageUp(int percent)
{
    scrollPageDown(-percent);
}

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
    runJavaScriptInWordId(QStringLiteral("window.scrollTo(window.scrollX, %1);").arg(pos));
}

void MailWebEngineView::isScrolledToBottom()
{
    page()->runJavaScript(QStringLiteral("(window.innerHeight + window.scrollY) >= "
                                         "document.documentElement.scrollHeight - 1"),
        viewerScriptWorld, [this](const QVariant &result) {
            Q_EMIT pageIsScrolledToBottom(result.toBool());
        });
}

void MailWebEngineView::forwardWheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            Q_EMIT zoomChangeRequested(delta > 0);
        }
        event->accept();
    }
}

void MailWebEngineView::setLinkHovered(const QUrl &url)
{
    d->mHoveredUrl = url;
}

QUrl MailWebEngineView::linkHovered() const
{
    return d->mHoveredUrl;
}

void MailWebEngineView::contextMenuEvent(QContextMenuEvent *event)
{
    auto *page = static_cast<Prismar::WebEnginePage *>(this->page());
    Prismar::WebHitTest *hit = page->hitTestContent(event->pos());
    connect(hit, &Prismar::WebHitTest::finished, this, &MailWebEngineView::popupMenu);
    event->accept();
}
