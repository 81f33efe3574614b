// Private to Vistrel: not installed, not part of its API (tests may include it).
// The viewer's own link handlers, in the order the dispatcher asks them. Not part of the API.
#pragma once

#include "vistrel/viewer/urlhandler.h"
#include "vistrel/viewer/urlhandlerhost.h"

#include <QHash>
#include <QList>

namespace ZuvoMime
{
class Content;
}

namespace Vistrel
{
class BodyPartURLHandler;

// Viewer commands ("pelorin:showHTML" ...). A command acts only when its link carries the secret
// of the page on screen, so a message cannot flip the viewer's privacy, crypto or online state
// with a link of its own; such a link is taken, logged and does nothing.
class PelorinProtocolURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
};

class ExpandCollapseQuoteURLManager : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlDrag(const QUrl &url, URLHandlerHost *w) const override;
};

class SMimeURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
};

class MailToURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
};

class ContactUidURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
};

class HtmlAnchorHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
};

class AttachmentURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlShiftClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
    bool acceptsUrlDrag(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlDrag(const QUrl &url, URLHandlerHost *w) const override;

    // The node an attachment link names in the shown message, or null.
    static ZuvoMime::Content *nodeForUrl(const QUrl &url, URLHandlerHost *w);
    // The file a drag of the node carries; empty when there is none.
    static QString fileForDrag(ZuvoMime::Content *node, URLHandlerHost *w);
};

class BodyPartURLHandlerManager : public Arborel::URLHandler
{
public:
    void registerHandler(const BodyPartURLHandler *handler, const QString &mimeType);
    void unregisterHandler(const BodyPartURLHandler *handler);
    [[nodiscard]] QList<const BodyPartURLHandler *> handlers(const QByteArray &mimeType) const;

    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;

private:
    // The node and the part path of a body-part link; false when the link names none.
    bool locate(const QUrl &url, URLHandlerHost *w, ZuvoMime::Content **node, QString *path) const;
    // Type-specific handlers of the node first, then the generic ones.
    QList<const BodyPartURLHandler *> handlersFor(ZuvoMime::Content *node) const;

    QHash<QByteArray, QList<const BodyPartURLHandler *>> mHandlers;
};

class ShowAuditLogURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlDrag(const QUrl &url, URLHandlerHost *w) const override;
};

class InternalImageURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
    bool acceptsUrlDrag(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlDrag(const QUrl &url, URLHandlerHost *w) const override;
};

class ZuvoRunURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
};

class EmbeddedImageURLHandler : public Arborel::URLHandler
{
public:
    bool handleUrlClick(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlContextMenu(const QUrl &url, const QPoint &p, URLHandlerHost *w) const override;
    QString urlStatusText(const QUrl &url, URLHandlerHost *w) const override;
    bool acceptsUrlDrag(const QUrl &url, URLHandlerHost *w) const override;
    bool handleUrlDrag(const QUrl &url, URLHandlerHost *w) const override;
};
}
