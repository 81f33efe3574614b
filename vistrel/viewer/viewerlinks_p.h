// Private to Vistrel: not installed, not part of its API (tests may include it).
// The viewer's links: what a hovered, clicked, right-clicked, shift-clicked or dragged link does,
// the copy actions, and the hand-over of links that leave the viewer to the external-link opener
// (and its Safe Browsing gate). Also the link state: the link and image under the last click or
// right click, the secret the viewer's own command links carry, and the remote addresses blocked
// on the page on show. The state needs no viewer, so it can be built and checked on its own; the
// handling sees the viewer only through ViewerLinksHost.
#pragma once

#include "vistrel/vistrel_export.h"

#include "olvenda/item.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QAction;
class QWidget;

namespace Prismar
{
class WebHitTestResult;
}

namespace Vistrel
{
class ExternalLinkOpener;
class MailWebEngineView;
class RemoteContentMenu;
class URLHandlerHost;
class Viewer;

// The viewer as its link handling sees it.
class ViewerLinksHost
{
public:
    virtual ~ViewerLinksHost() = default;

    // The viewer widget: parent of the link menus, and the one whose signals tell the host of
    // clicks, right clicks and the status text.
    [[nodiscard]] virtual Viewer *viewer() const = 0;
    // The window that questions belong to.
    [[nodiscard]] virtual QWidget *mainWindow() const = 0;
    // The web view the links are in.
    [[nodiscard]] virtual MailWebEngineView *view() const = 0;
    // What the link handlers see of the viewer.
    [[nodiscard]] virtual URLHandlerHost *urlHandlerHost() const = 0;
    [[nodiscard]] virtual Olvenda::Item messageItem() const = 0;
    // False while a splash or status page stands in for the message.
    [[nodiscard]] virtual bool showsMessage() const = 0;
    // Copy Link Address; null without action collection, which also means no context menu.
    [[nodiscard]] virtual QAction *copyUrlAction() const = 0;
    // A fresh command secret: the body-part links made elsewhere carry it too.
    virtual void commandTokenRenewed(const QString &token) = 0;
    // The rules for remote content changed: the page is written again.
    virtual void renderAgain() = 0;
};

class VISTREL_EXPORT ViewerLinks : public QObject
{
    Q_OBJECT
public:
    // The link state alone, without viewer.
    ViewerLinks();
    explicit ViewerLinks(std::unique_ptr<ViewerLinksHost> host);
    ~ViewerLinks() override;

    // The viewer's own links (commands, attachments, anchors within the page): no drops on them,
    // they are not something to drag elsewhere.
    [[nodiscard]] static bool isViewerLink(const QUrl &url);

    // The link under the last click or right click; the copy and share actions act on it.
    [[nodiscard]] QUrl clickedUrl() const;
    void setClickedUrl(const QUrl &url);
    // A right click: the link and the image under it.
    void setHit(const QUrl &linkUrl, const QUrl &imageUrl);
    // The image under the last right click, "cid:" resolved to the embedded part (empty when the
    // page registered no such part).
    [[nodiscard]] QUrl imageUrl() const;

    // The secret of the page on screen; empty until the first page.
    [[nodiscard]] QString commandToken() const;
    // A fresh secret: command links of earlier pages stop working.
    void renewCommandToken();

    // The menu that lists the remote addresses blocked on the page; null until the viewer made it.
    [[nodiscard]] RemoteContentMenu *remoteContentMenu() const;
    void setRemoteContentMenu(RemoteContentMenu *menu);
    // A blocked load, listed by the address its rule would be looked up by.
    void addBlockedUrl(const QUrl &url);

    // Another message: nothing clicked, nothing blocked. The secret stays until the next page.
    void clear();

    // Follows the view's links and makes the external-link opener and the menu of blocked
    // addresses; once, when the view exists.
    void setupLinkHandling();
    [[nodiscard]] ExternalLinkOpener *externalLinks() const { return mExternalLinks; }
    // Hands the link to the external-link opener, which asks Safe Browsing first.
    void checkPhishingUrl(const QUrl &url);
    // The link handlers' answers for the web view's shift-clicks and drags of links.
    [[nodiscard]] bool handleUrlShiftClick(const QUrl &url);
    [[nodiscard]] bool acceptsUrlDrag(const QUrl &url) const;
    [[nodiscard]] bool handleUrlDrag(const QUrl &url);

public Q_SLOTS:
    void slotUrlOn(const QString &link);
    // An empty link opens the last clicked one.
    void slotUrlOpen(const QUrl &url = QUrl());
    void slotOpenUrl();
    void slotUrlPopup(const Prismar::WebHitTestResult &result);
    void slotUrlCopy();
    void slotCopyImageLocation();
    void slotHandleBlockedUrl(const QUrl &url);

private:
    const std::unique_ptr<ViewerLinksHost> mHost;
    QUrl mClickedUrl;
    QUrl mImageUrl;
    QString mCommandToken;
    RemoteContentMenu *mRemoteContentMenu = nullptr;
    ExternalLinkOpener *mExternalLinks = nullptr;
};
}
