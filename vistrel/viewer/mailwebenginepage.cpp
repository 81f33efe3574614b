#include "vistrel/viewer/mailwebenginepage.h"

#include <QFontDatabase>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

using namespace Vistrel;

MailWebEnginePage::MailWebEnginePage(QObject *parent)
    : Prismar::WebEnginePage(parent)
{
    initialize();
}

MailWebEnginePage::~MailWebEnginePage() = default;

void MailWebEnginePage::initialize()
{
    // The page's own file URLs go through the request gate, which admits only the directories the
    // viewer registered; a mail must not read the user's other files. Remote requests of the page
    // pass the engine so that the interceptors decide them: remote images by the remote-content
    // rules, style sheets and fonts only with external content allowed, scripts, frames and
    // media never. With the engine refusing them outright, no rule and no "load external" click
    // could ever load a picture.
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::XSSAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // A file dropped on the message must not replace it with the file's contents.
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);

    // The page's own profile is off the record: no cookies on disk, the cache in memory.
    profile()->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile()->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);

    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    s->setFontFamily(QWebEngineSettings::StandardFont, font.family());
    if (font.pixelSize() > 0) {
        s->setFontSize(QWebEngineSettings::DefaultFontSize, font.pixelSize());
    }

    // A message may ask for the camera, the screen or the user's location the moment it is
    // shown; nothing of that is ever granted, and the user is not asked either.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl &origin, QWebEnginePage::Feature feature) {
            setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
        });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
        [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
        [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
}

void MailWebEnginePage::setPrintElementBackground(bool printElementBackground)
{
    settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, printElementBackground);
}
