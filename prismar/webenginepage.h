// The page every message is shown on: its own off-the-record profile, the desktop's colours as
// CSS custom properties, link clicks reported instead of followed, the mail's own JavaScript off.
#pragma once

#include "prismar/prismar_export.h"

#include <QWebEnginePage>

#include <memory>

class QWebEngineDownloadRequest;

namespace Prismar
{
class WebHitTest;
class WebEnginePagePrivate;

class PRISMAR_EXPORT WebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebEnginePage(QObject *parent = nullptr);
    ~WebEnginePage() override;

    // Starts a hit test at a point in view coordinates; the caller connects to its finished().
    Prismar::WebHitTest *hitTestContent(const QPoint &pos);
    [[nodiscard]] QPoint mapToViewport(const QPoint &pos) const;
    // The colour script's source, built from the application palette.
    [[nodiscard]] QString refreshCssVariablesScript();
    // The name a download suggested, fit to be a file's name: no folders, no control, text
    // direction or other invisible character, no leading dot; "download" when nothing is left.
    // Files saved from a message's parts are named by the same rule.
    [[nodiscard]] static QString safeDownloadName(const QString &suggested);

public Q_SLOTS:
    void saveHtml(QWebEngineDownloadRequest *download);

Q_SIGNALS:
    void urlClicked(const QUrl &url);
    void showConsoleMessage(const QString &message);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
        int lineNumber, const QString &sourceID) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    // A download that the page's content started (a link with "download"), not a save of the
    // page: a local file or data of the page's own is saved only after a question naming it,
    // and the dialog names what is saved and where it comes from.
    void saveContentDownload(QWebEngineDownloadRequest *download);

    std::unique_ptr<WebEnginePagePrivate> const d;
};
}
