// The web view the viewer shows its pages in: the project's page with its gates on remote and
// local content, zoom with Ctrl and the wheel, and scrolling helpers for the viewer's actions.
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

class VISTREL_EXPORT MailWebEngineView : public Prismar::WebEngineView
{
    Q_OBJECT
public:
    // The action collection may be null.
    explicit MailWebEngineView(ZuvoActionCollection *ac = nullptr, QWidget *parent = nullptr);
    ~MailWebEngineView() override;

    // Remote style sheets, fonts and images load only while this is on.
    void setAllowExternalContent(bool b);
    [[nodiscard]] bool allowExternalContent() const;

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
    // The link under the mouse, as the controller last saw it hovered.
    void setLinkHovered(const QUrl &url);
    [[nodiscard]] QUrl linkHovered() const;

Q_SIGNALS:
    void pageIsScrolledToBottom(bool atBottom);
    void openUrl(const QUrl &url);
    void zoomChangeRequested(bool zoomIn);
    // A remote image that no remote-content rule covers was blocked.
    void urlBlocked(const QUrl &url);
    // What lies under a right click; the engine's own menu is never shown.
    void popupMenu(const Prismar::WebHitTestResult &result);

protected:
    void forwardWheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void installCidSchemeHandler();
    std::unique_ptr<MailWebEngineViewPrivate> const d;
};
}
