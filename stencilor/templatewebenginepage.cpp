#include "templatewebenginepage.h"

#include "stencilor_debug.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <utility>

using namespace Stencilor;

namespace
{
// The document itself arrives as a data: URL, or as the one file the page wrote it to; anything
// else it asks for (remote images that would tell the sender the mail was answered, style
// sheets, frames, other local files) is refused.
class BlockEverythingInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        const bool ownDocument
            = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && (scheme == QLatin1String("data") || scheme == QLatin1String("about")
                || (!mDocument.isEmpty() && url == mDocument));
        if (!ownDocument) {
            info.block(true);
        }
    }

    // Set and read on the GUI thread, where the engine asks interceptors.
    QUrl mDocument;
};

// The document's own style sheets, style attributes and fonts are not applied, nor is anything
// loaded for it: only its text and markup are read. The policy is the document's first
// element, so that it holds for all the document says.
constexpr char16_t kPolicy[]
    = u"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">";
// Where only the markup is read, the page is not even laid out: laying out costs seconds for
// text that changes script every few characters (Japanese) when no installed font has its
// glyphs. Only the one style sheet that says so applies, by a nonce the mail cannot know.
constexpr char16_t kHiddenPolicy[]
    = u"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      u"style-src 'nonce-%1'\"><style nonce=\"%1\">html { display: none !important; }</style>";

// The engine drops a document given in place whose data: URL, percent-encoded, passes 2 MiB.
// Every byte of UTF-8 takes at most three characters there.
constexpr qsizetype kMaxInlineUtf8Size = (2 * 1024 * 1024 - 1024) / 3;

// The directories of documents not yet loaded: removed at the latest when the application
// goes, so that no original's text stays on the disk after a page that was never destroyed.
QSet<QString> &pendingDocumentDirs()
{
    static QSet<QString> dirs;
    return dirs;
}

void removePendingDocumentDirs()
{
    for (const QString &dir : std::as_const(pendingDocumentDirs())) {
        QDir(dir).removeRecursively();
    }
    pendingDocumentDirs().clear();
}

QString withPolicy(const QString &html, TemplateWebEnginePage::Rendering rendering)
{
    QString policy = QString::fromUtf16(kPolicy);
    if (rendering == TemplateWebEnginePage::MarkupOnly) {
        quint64 nonce[2];
        QRandomGenerator::system()->fillRange(nonce);
        policy = QString::fromUtf16(kHiddenPolicy)
                     .arg(QString::fromLatin1(
                         QByteArray(reinterpret_cast<const char *>(nonce), sizeof(nonce)).toHex()));
    }
    // After a doctype, which must stay first for the document to keep its mode.
    qsizetype at = 0;
    while (at < html.size() && html.at(at).isSpace()) {
        ++at;
    }
    if (QStringView(html).mid(at, 9).compare(QLatin1String("<!doctype"), Qt::CaseInsensitive)
        == 0) {
        const qsizetype end = html.indexOf(QLatin1Char('>'), at);
        at = end < 0 ? 0 : end + 1;
    } else {
        at = 0;
    }
    QString out;
    out.reserve(html.size() + policy.size());
    out += QStringView(html).first(at);
    out += policy;
    out += QStringView(html).sliced(at);
    return out;
}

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
    // Loaded, the document lives in the engine: its file goes at once.
    connect(this, &QWebEnginePage::loadFinished, this, &TemplateWebEnginePage::removeDocumentFile);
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
    removeDocumentFile();
}

void TemplateWebEnginePage::removeDocumentFile()
{
    if (mDocumentDir) {
        pendingDocumentDirs().remove(mDocumentDir->path());
        mDocumentDir.reset();
    }
}

void TemplateWebEnginePage::loadDocument(const QString &html, Rendering rendering)
{
    const QString document = withPolicy(html, rendering);
    QByteArray utf8 = document.toUtf8();
    auto *interceptor = static_cast<BlockEverythingInterceptor *>(
        profile()->findChild<QWebEngineUrlRequestInterceptor *>());
    if (utf8.size() <= kMaxInlineUtf8Size) {
        interceptor->mDocument.clear();
        setContent(utf8, QStringLiteral("text/html;charset=UTF-8"), QUrl());
        return;
    }
    // Nobody else may read the original's text, nor put a file in its place: a directory of
    // the page's own (0700), removed once the page has the document.
    removeDocumentFile();
    mDocumentDir = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QLatin1String("/pelorin_stencilor_XXXXXX"));
    if (mDocumentDir->isValid()) {
        static const bool cleanupAtExit = [] {
            qAddPostRoutine(removePendingDocumentDirs);
            return true;
        }();
        Q_UNUSED(cleanupAtExit)
        pendingDocumentDirs().insert(mDocumentDir->path());
    }
    QFile file(mDocumentDir->isValid() ? mDocumentDir->filePath(QStringLiteral("original.html"))
                                       : QString());
    // A file has no content type to name its charset: the byte order mark does, and outranks
    // whatever charset the document's own markup claims.
    utf8.prepend("\xEF\xBB\xBF");
    if (!mDocumentDir->isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(utf8) != utf8.size() || !file.flush()) {
        qCWarning(STENCILOR_LOG) << "The original could not be written for its page:"
                                 << file.errorString();
        removeDocumentFile();
        interceptor->mDocument.clear();
        // Reported as a failed load, from the event loop like a real one.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT loadFinished(false); }, Qt::QueuedConnection);
        return;
    }
    file.close();
    utf8.clear();
    interceptor->mDocument = QUrl::fromLocalFile(file.fileName());
    load(interceptor->mDocument);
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
