#include "templatewebenginepage.h"

#include <QCoreApplication>
#include <QList>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

using namespace Stencilor;

namespace
{
// The document itself arrives as a data: URL; anything else it asks for (remote images that
// would tell the sender the mail was answered, style sheets, frames, local files) is refused.
class BlockEverythingInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        const bool ownDocument
            = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && (scheme == QLatin1String("data") || scheme == QLatin1String("about"));
        if (!ownDocument) {
            info.block(true);
        }
    }
};

// Pages still alive when the application object goes (a host that returns from main while
// their deletion is still queued): the engine then releases every profile, and a page left over
// would outlive the profile it owns. They go first, each with its profile.
QList<TemplateWebEnginePage *> &livePages()
{
    static QList<TemplateWebEnginePage *> pages;
    return pages;
}

void deleteLivePages()
{
    const QList<TemplateWebEnginePage *> pages = std::exchange(livePages(), {});
    for (TemplateWebEnginePage *page : pages) {
        delete page;
    }
}

// Off the record, so nothing the page does reaches the disk, and apart from the engine's default
// profile, which the viewer configures for itself.
QWebEngineProfile *createPrivateProfile()
{
    auto profile = new QWebEngineProfile;
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setUrlRequestInterceptor(new BlockEverythingInterceptor(profile));
    return profile;
}
}

TemplateWebEnginePage::TemplateWebEnginePage(QObject *parent)
    : QWebEnginePage(createPrivateProfile(), parent)
{
    // The profile goes with the page; as a child it is destroyed after the page's own teardown.
    profile()->setParent(this);
    // Clean-ups run in the reverse order of their registration: registered after the engine's
    // own (the engine started with this page's profile at the latest), this one runs before it.
    static bool cleanupRegistered = false;
    if (!cleanupRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(deleteLivePages);
        cleanupRegistered = true;
    }
    livePages().append(this);
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::XSSAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
}

TemplateWebEnginePage::~TemplateWebEnginePage()
{
    livePages().removeOne(this);
}

bool TemplateWebEnginePage::acceptNavigationRequest(
    const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(url)
    Q_UNUSED(isMainFrame)
    // setHtml() navigates as typed; the document's own refreshes, frames, links and forms do not.
    // A refused one still reports a failed load: the extractors count only the first report.
    return type == NavigationTypeTyped;
}
