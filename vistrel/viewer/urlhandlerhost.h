// What a link handler may ask of the viewer that shows the link: the shown message and its node
// helper, the page's command secret, a few view switches and the attachment and link actions.
// The handlers see nothing else of the viewer, so they can be built and driven without one.
#pragma once

#include "vistrel/viewer/viewer.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class QPoint;
class QWidget;

namespace Arborel
{
class NodeHelper;
}

namespace ZuvoMime
{
class Content;
class Message;
}

namespace Vistrel
{
class URLHandlerHost
{
public:
    virtual ~URLHandlerHost() = default;

    // The shown message (null when none) and the node helper that names its parts.
    [[nodiscard]] virtual std::shared_ptr<ZuvoMime::Message> message() const = 0;
    [[nodiscard]] virtual Arborel::NodeHelper *nodeHelper() const = 0;
    // The secret of the page on screen, which the viewer's own command links carry.
    [[nodiscard]] virtual QString commandToken() const = 0;
    // The viewer widget (parent of save dialogs and drags) and the window that questions and
    // tools belong to; the viewer's own host never gives a null window.
    [[nodiscard]] virtual Viewer *viewer() const = 0;
    [[nodiscard]] virtual QWidget *mainWindow() const = 0;

    // View switches for the shown message; each takes effect with the next render.
    virtual void setDisplayFormatMessageOverwrite(Viewer::DisplayFormatMessage format) = 0;
    virtual void setHtmlLoadExtOverride(bool override) = 0;
    virtual void setDecryptMessageOverwrite(bool overwrite) = 0;
    virtual void setShowSignatureDetails(bool showDetails) = 0;
    virtual void setShowEncryptionDetails(bool showDetails) = 0;
    virtual void update(Arborel::UpdateMode mode) = 0;
    // Renders again with quotes folded from `level` on.
    virtual void slotLevelQuote(int level) = 0;
    // Asks the host to take the message's resource (or all resources) online.
    virtual void requestResourceOnline(Viewer::ResourceOnlineMode mode) = 0;

    virtual void scrollToAnchor(const QString &anchor) = 0;
    virtual void scrollToAttachment(ZuvoMime::Content *node) = 0;
    virtual void openAttachment(ZuvoMime::Content *node, const QUrl &url) = 0;
    virtual void showAttachmentPopup(ZuvoMime::Content *node, const QString &name, const QPoint &p)
        = 0;
    virtual void showOpenAttachmentFolderWidget(const QList<QUrl> &urls) = 0;
    // Opens a web link outside the viewer once Safe Browsing has passed it.
    virtual void checkPhishingUrl(const QUrl &url) = 0;
};
}
