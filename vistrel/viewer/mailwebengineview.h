// The web view the viewer shows its pages in: the project's page with its gates on remote and
// local content, the scam scan after every load, access keys, the drag and click handling of
// links, zoom with Ctrl and the wheel, and scrolling helpers for the viewer's actions.
#pragma once

#include "vistrel/vistrel_export.h"

#include "prismar/webengineview.h"

#include <memory>

class ZuvoActionCollection;

namespace Prismar
{
class WebHitTestResult;
}

namespace Vistrel
{
class MailWebEngineViewPrivate;
class ScamDetectionWebEngine;
class ViewerPrivate;

class VISTREL_EXPORT MailWebEngineView : public Prismar::WebEngineView
{
    Q_OBJECT
public:
    // The action collection may be null.
    explicit MailWebEngineView(ZuvoActionCollection *ac = nullptr, QWidget *parent = nullptr);
    ~MailWebEngineView() override;

    // Registers the "cid" URL scheme of a message's embedded parts with the web engine. A host
    // calls it once, before it makes its application object: the engine reads its schemes when
    // it starts, and a viewer made without it shows broken pictures for inline parts.
    static void initializeCustomScheme();

    // Whether printouts and PDF exports carry the backgrounds of the page's elements.
    void setPrintElementBackground(bool printElementBackground);

    // Remote style sheets, fonts and images load only while this is on. A change loads the page
    // shown again under the new answer.
    void setAllowExternalContent(bool b);
    // The same answer for the page about to be written, without loading the one shown again:
    // for the viewer, which writes its page itself right after.
    void setAllowExternalContentForNextPage(bool b);
    [[nodiscard]] bool allowExternalContent() const;

    // The controller the link handlers act for; not owned.
    void setViewer(ViewerPrivate *viewer);
    [[nodiscard]] ViewerPrivate *viewer() const;
    // The link under the mouse, as the page reported it; empty when none.
    void setLinkHovered(const QUrl &url);
    [[nodiscard]] QUrl linkHovered() const;
    // Switches the tracker gate by the settings.
    void readConfig();

    void scrollUp(int pixels);
    void scrollDown(int pixels);
    // A share of the view's height, in percent.
    void scrollPageDown(int percent);
    void scrollPageUp(int percent);
    void scrollToAnchor(const QString &anchor);
    void scrollToRelativePosition(qreal pos);
    // The answer arrives as pageIsScrolledToBottom.
    void isScrolledToBottom();
    // Runs in the viewer's own script world, without result.
    void runJavaScriptInWordId(const QString &script);
    // Shows or hides the page's element of that id.
    void setElementByIdVisible(const QString &id, bool visible);
    // Gives the attachment's element of that id the style (a frame, say), or takes it away.
    void markAttachment(const QString &id, const QString &style);
    void removeAttachmentMarking(const QString &id);
    void selectAll();
    // Runs the scam scan on the page now shown; its findings come as messageMayBeAScam.
    void scamCheck();
    void showAccessKeys();
    void hideAccessKeys();
    // The view as it is painted now, written to the file in the format its suffix names; false
    // when it could not be written.
    bool saveMainFrameScreenshotInFile(const QString &fileName);

    [[nodiscard]] ScamDetectionWebEngine *scamDetection() const;
    // What the request interceptors offer in a context menu for the hit.
    [[nodiscard]] QList<QAction *> interceptorUrlActions(
        const Prismar::WebHitTestResult &result) const;

public Q_SLOTS:
    // What a hit test found under a right click, passed on as popupMenu.
    void slotWebHitFinished(const Prismar::WebHitTestResult &result);
    // The findings of the last scan in their dialog.
    void slotShowDetails();
    // Runs the scam scan on the page now shown.
    void slotLoadFinished();
    void slotZoomChanged(qreal factor);

Q_SIGNALS:
    // Whole steps of 120 eighths of a degree, with Ctrl held.
    void wheelZoomChanged(int numSteps);
    void openUrl(const QUrl &url);
    void urlBlocked(const QUrl &url);
    void messageMayBeAScam();
    void formSubmittedForbidden();
    // What lies under a right click; the engine's own menu is never shown.
    void popupMenu(const Prismar::WebHitTestResult &result);
    void pageIsScrolledToBottom(bool atBottom);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void forwardWheelEvent(QWheelEvent *event) override;
    void forwardKeyPressEvent(QKeyEvent *event) override;
    void forwardKeyReleaseEvent(QKeyEvent *event) override;
    void forwardMousePressEvent(QMouseEvent *event) override;
    void forwardMouseMoveEvent(QMouseEvent *event) override;
    void forwardMouseReleaseEvent(QMouseEvent *event) override;

    // What the link handlers say about the hovered link; by default the controller asks them.
    virtual bool handleUrlShiftClick(const QUrl &url);
    virtual bool acceptsUrlDrag(const QUrl &url);
    virtual bool handleUrlDrag(const QUrl &url);
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void installCidSchemeHandler();
    std::unique_ptr<MailWebEngineViewPrivate> const d;
};
}
