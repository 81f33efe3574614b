#include "webenginepage.h"

#include "webhittest.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <optional>

namespace
{
const QString colorScriptName()
{
    return QStringLiteral("injectColorScheme");
}
}

namespace Prismar
{
class WebEnginePagePrivate
{
public:
    std::optional<QPalette> mLastPalette;
    std::optional<ZuvoColorScheme> mColorScheme;
    QWebEngineScript mColorScript;
};

WebEnginePage::WebEnginePage(QObject *parent)
    // A profile without parent is off the record: nothing of a message is stored on disk.
    : QWebEnginePage(new QWebEngineProfile, parent)
    , d(std::make_unique<WebEnginePagePrivate>())
{
    profile()->setParent(this);
    // The mail's own scripts never run; the page's own programs run in worlds of their own.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    connect(profile(), &QWebEngineProfile::downloadRequested, this, &WebEnginePage::saveHtml);
    qApp->installEventFilter(this);

    d->mColorScript.setName(colorScriptName());
    d->mColorScript.setSourceCode(refreshCssVariablesScript());
    d->mColorScript.setInjectionPoint(QWebEngineScript::DocumentReady);
    d->mColorScript.setRunsOnSubFrames(true);
    d->mColorScript.setWorldId(QWebEngineScript::ApplicationWorld);
    scripts().insert(d->mColorScript);
}

WebEnginePage::~WebEnginePage()
{
    // Pages on this profile (pop-ups) must go before the profile does.
    const QList<QWebEnginePage *> pages
        = findChildren<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWebEnginePage *page : pages) {
        if (page->profile() == profile()) {
            delete page;
        }
    }
}

QString WebEnginePage::refreshCssVariablesScript()
{
    const QPalette palette = QApplication::palette();
    if (!d->mLastPalette || !d->mColorScheme || *d->mLastPalette != palette) {
        d->mLastPalette = palette;
        d->mColorScheme = ZuvoColorScheme(QPalette::Active, ZuvoColorScheme::View);
    }
    const ZuvoColorScheme &scheme = *d->mColorScheme;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    const QColor accent = palette.color(QPalette::Current, QPalette::Accent);
#else
    // Palettes have no accent role before Qt 6.6; the highlight is what it defaults to there.
    const QColor accent = palette.color(QPalette::Current, QPalette::Highlight);
#endif
    const QString source = QStringLiteral(
        "\n{\n"
        "    const root = document.querySelector(':root');\n"
        "    root.style.setProperty('--zuvocolorscheme-background', '%1');\n"
        "    root.style.setProperty('--zuvocolorscheme-text', '%2');\n"
        "    root.style.setProperty('--zuvocolorscheme-highlight', '%3');\n"
        "    root.style.setProperty('--zuvocolorscheme-highlight-text', '%4');\n"
        "    root.style.setProperty('--zuvocolorscheme-accent', '%5');\n"
        "    root.style.setProperty('--zuvocolorscheme-positive-text', '%6');\n"
        "    root.style.setProperty('--zuvocolorscheme-positive-background', '%7');\n"
        "    root.style.setProperty('--zuvocolorscheme-neutral-text', '%8');\n"
        "    root.style.setProperty('--zuvocolorscheme-neutral-background', '%9');\n"
        "    root.style.setProperty('--zuvocolorscheme-negative-text', '%10');\n"
        "    root.style.setProperty('--zuvocolorscheme-negative-background', '%11');\n"
        "    root.style.setProperty('--zuvocolorscheme-active-text', '%12');\n"
        "    root.style.setProperty('--zuvocolorscheme-active-background', '%13');\n"
        "    root.style.setProperty('--zuvocolorscheme-text-disabled', '%14');\n"
        "    root.style.setProperty('--zuvocolorscheme-text-link', '%15');\n"
        "}");
    return source.arg(scheme.background(ZuvoColorScheme::NormalBackground).color().name(),
        scheme.foreground(ZuvoColorScheme::NormalText).color().name(),
        palette.color(QPalette::Current, QPalette::Highlight).name(),
        palette.color(QPalette::Current, QPalette::HighlightedText).name(), accent.name(),
        scheme.foreground(ZuvoColorScheme::PositiveText).color().name(),
        scheme.background(ZuvoColorScheme::PositiveBackground).color().name(),
        scheme.foreground(ZuvoColorScheme::NeutralText).color().name(),
        scheme.background(ZuvoColorScheme::NeutralBackground).color().name(),
        scheme.foreground(ZuvoColorScheme::NegativeText).color().name(),
        scheme.background(ZuvoColorScheme::NegativeBackground).color().name(),
        scheme.foreground(ZuvoColorScheme::ActiveText).color().name(),
        scheme.background(ZuvoColorScheme::ActiveBackground).color().name(),
        scheme.foreground(ZuvoColorScheme::InactiveText).color().name(),
        scheme.foreground(ZuvoColorScheme::LinkText).color().name());
}

bool WebEnginePage::eventFilter(QObject *obj, QEvent *event)
{
    if (obj != qApp) {
        return false;
    }
    if (event->type() == QEvent::ApplicationPaletteChange) {
        const QString source = refreshCssVariablesScript();
        runJavaScript(source, 3);
        // Drop every copy under our name, so later documents get only the new colours.
        const QList<QWebEngineScript> old = scripts().find(colorScriptName());
        for (const QWebEngineScript &script : old) {
            scripts().remove(script);
        }
        d->mColorScript.setSourceCode(source);
        scripts().insert(d->mColorScript);
    }
    return QWebEnginePage::eventFilter(obj, event);
}

WebHitTest *WebEnginePage::hitTestContent(const QPoint &pos)
{
    return new WebHitTest(this, mapToViewport(pos), pos, this);
}

QPoint WebEnginePage::mapToViewport(const QPoint &pos) const
{
    const qreal zoom = zoomFactor();
    return QPoint(static_cast<int>(pos.x() / zoom), static_cast<int>(pos.y() / zoom));
}

void WebEnginePage::saveHtml(QWebEngineDownloadRequest *download)
{
    QWidget *parentWidget = QWebEngineView::forPage(this);
    const QString fileName = ZuvoMessageBox::getSaveFileName(
        parentWidget, zuvoi18nc("@title:window", "Save HTML Page"), QString(), QString());
    if (fileName.isEmpty()) {
        return;
    }
    const QFileInfo info(fileName);
    download->setSavePageFormat(QWebEngineDownloadRequest::SingleHtmlSaveFormat);
    download->setDownloadDirectory(info.absolutePath());
    download->setDownloadFileName(info.fileName());
    download->accept();
}

void WebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
    const QString &message, int lineNumber, const QString &sourceID)
{
    Q_UNUSED(level)
    Q_UNUSED(sourceID)
    qDebug() << "WebEnginePage::javaScriptConsoleMessage lineNumber: " << lineNumber
             << " message: " << message;
    Q_EMIT showConsoleMessage(message);
}

bool WebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && type == NavigationTypeLinkClicked) {
        Q_EMIT urlClicked(url);
        return false;
    }
    return true;
}
}
