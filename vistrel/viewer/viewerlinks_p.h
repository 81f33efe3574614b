// Private to Vistrel: not installed, not part of its API (tests may include it).
// The controller's link state: the link and image under the last click or right click, the
// secret the viewer's own command links carry, and the remote addresses blocked on the page on
// show. Kept apart from the controller so that it can be built and checked without a viewer.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>
#include <QUrl>

namespace Vistrel
{
class RemoteContentMenu;

class VISTREL_EXPORT ViewerLinks
{
public:
    ViewerLinks();
    ~ViewerLinks();
    Q_DISABLE_COPY(ViewerLinks)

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

private:
    QUrl mClickedUrl;
    QUrl mImageUrl;
    QString mCommandToken;
    RemoteContentMenu *mRemoteContentMenu = nullptr;
};
}
