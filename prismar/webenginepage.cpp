#include "webenginepage.h"

#include "webhittest.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvocoreaddons/zuvoformat.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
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
    // The last click or key of the user on this page's view. A download that the page's content
    // starts is offered only shortly after one, once for it, and never across a new load: the
    // engine starts downloads of frames and redirects by itself, and those are the message's
    // doing, not the user's.
    QElapsedTimer mLastGesture;
    bool mGestureUnused = false;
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
    connect(this, &QWebEnginePage::loadStarted, this, [this]() { d->mGestureUnused = false; });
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
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || (type == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->isAutoRepeat())) {
        // Application filters also see events of objects half torn down (a window that loses
        // its focus while its widget is destroyed), so `obj` is only compared, never called.
        const QWidget *view = QWebEngineView::forPage(this);
        if (view && (obj == view || view->findChildren<QObject *>().contains(obj))) {
            d->mLastGesture.start();
            d->mGestureUnused = true;
        }
        return false;
    }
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
    if (!download->isSavePageDownload()) {
        saveContentDownload(download);
        return;
    }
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

namespace
{
// A link to a server; everything else (a file of this computer, data the page carries, another
// program's scheme) was chosen by whoever wrote the page.
bool isNetworkUrl(const QUrl &url)
{
    static const QStringList network = { QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("ftp"), QStringLiteral("ftps") };
    return network.contains(url.scheme()) && !url.host().isEmpty();
}

// "file://localhost/…" is this computer's file as "file:///…" is.
QString localPath(const QUrl &url)
{
    if (!url.isLocalFile()) {
        return {};
    }
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        QUrl local = url;
        local.setHost(QString());
        return local.toLocalFile();
    }
    return url.host().isEmpty() ? url.toLocalFile() : QString();
}

QString elided(const QString &text)
{
    constexpr int longest = 120;
    return text.size() > longest ? text.left(longest) + QChar(0x2026) : text;
}

// What a "data:" URL carries, as the user can judge it: its type and its size, not its text.
QString describeData(const QUrl &url)
{
    const QByteArray encoded = url.toEncoded();
    const qsizetype start = encoded.indexOf(':') + 1;
    const qsizetype comma = encoded.indexOf(',', start);
    const QByteArray header = QByteArray::fromPercentEncoding(
        comma < 0 ? encoded.mid(start) : encoded.mid(start, comma - start));
    const QByteArray payload
        = comma < 0 ? QByteArray() : QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    QList<QByteArray> parameters = header.split(';');
    const bool base64 = parameters.size() > 1
        && parameters.constLast().trimmed().compare("base64", Qt::CaseInsensitive) == 0;
    QString type = QString::fromUtf8(parameters.constFirst().trimmed()).toLower();
    if (type.isEmpty()) {
        type = QStringLiteral("text/plain");
    }
    const qsizetype size = base64 ? QByteArray::fromBase64(payload).size() : payload.size();
    return zuvoi18nc("@info type and size of data", "%1, %2", elided(type),
        ZuvoFormat().formatByteSize(double(size)));
}
}

namespace
{
// A character that shows nothing of its own: format characters (zero-width spaces and joiners,
// text direction controls, the byte-order mark, the soft hyphen) and the fillers that stand
// for an empty letter. In a file name each hides where the name really differs from another
// one, or from what the user reads.
bool isInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
        return true;
    default:
        break;
    }
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8)
        || (c >= 0x180B && c <= 0x180F) || (c >= 0x2060 && c <= 0x206F);
}
}

QString WebEnginePage::safeDownloadName(const QString &suggested)
{
    // The page names the file: no folder of its own, no control, direction or other invisible
    // character that would show another name or extension than the one the file gets, and no
    // leading dot that would hide the file.
    const QString name = QFileInfo(suggested).fileName();
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            length = 2;
        }
        if (isInvisible(c) || c == U'/' || c == U'\\') {
            result.append(QLatin1Char('_'));
        } else {
            result.append(name.mid(i, length));
        }
        i += length - 1;
    }
    result = result.trimmed();
    while (result.startsWith(QLatin1Char('.'))) {
        result.remove(0, 1);
    }
    return result.isEmpty() ? QStringLiteral("download") : result;
}

void WebEnginePage::saveContentDownload(QWebEngineDownloadRequest *download)
{
    // No question for what the user did not ask for: a message can start any number of
    // downloads by itself, and each would stop the user (or a program showing the message
    // without anyone in front of it) with a dialog.
    constexpr qint64 gestureLifetimeMs = 5000;
    const bool userStarted = d->mGestureUnused && d->mLastGesture.isValid()
        && d->mLastGesture.elapsed() < gestureLifetimeMs;
    if (!userStarted) {
        download->cancel();
        return;
    }
    d->mGestureUnused = false;
    QWidget *parentWidget = QWebEngineView::forPage(this);
    const QUrl url = download->url();
    const QString path = localPath(url);
    QString source;
    if (isNetworkUrl(url)) {
        source = url.host();
    } else {
        // A copy of a local file, or of whatever the page carries, goes only where the user has
        // seen what it is and agreed, as a click on the same link would.
        QString text;
        if (!path.isEmpty()) {
            source = path;
            text = zuvoi18n("This message wants to save a copy of <filename>%1</filename> from "
                            "this computer. Do you want to save it?",
                path.toHtmlEscaped());
        } else if (url.scheme() == QLatin1String("data")) {
            source = zuvoi18n("this message");
            text = zuvoi18n("This message wants to save data it carries itself "
                            "(<filename>%1</filename>). Do you want to save it?",
                describeData(url).toHtmlEscaped());
        } else {
            source = elided(url.toDisplayString());
            text = zuvoi18n("This message wants to save <filename>%1</filename>, which does not "
                            "come from a web server. Do you want to save it?",
                source.toHtmlEscaped());
        }
        const auto answer = ZuvoMessageBox::warningTwoActions(parentWidget, text,
            zuvoi18n("Save File?"), ZuvoGuiItem(zuvoi18nc("@action:button", "Save")),
            ZuvoStandardGuiItem::cancel(), QString(),
            ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
        if (answer != ZuvoMessageBox::PrimaryAction) {
            download->cancel();
            return;
        }
    }
    QString name = download->suggestedFileName();
    if (name.isEmpty() && !path.isEmpty()) {
        name = QFileInfo(path).fileName();
    }
    name = safeDownloadName(name);
    const QString directory = download->downloadDirectory().isEmpty()
        ? QDir::homePath()
        : download->downloadDirectory();
    const QString fileName = ZuvoMessageBox::getSaveFileName(parentWidget,
        zuvoi18nc("@title:window", "Save %1 From %2", name, source),
        directory + QLatin1Char('/') + name, QString());
    if (fileName.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo info(fileName);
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
