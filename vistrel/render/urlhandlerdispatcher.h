// The process-wide dispatcher of the links on rendered messages: every hovered, clicked,
// shift-clicked, right-clicked or dragged link is offered to the viewer's handlers in a fixed
// order, and the first that takes it wins. Renderer plug-ins register their body-part URL
// handlers here, per MIME type. Declared beside the renderer registry that registers them; defined
// in vistrel/viewer beside the viewer's own handlers, which it builds and asks.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QList>
#include <QString>

#include <memory>

class QPoint;
class QUrl;

namespace Vistrel
{
class BodyPartURLHandler;
class URLHandlerDispatcherPrivate;
class URLHandlerHost;

class VISTREL_EXPORT URLHandlerDispatcher
{
public:
    static URLHandlerDispatcher *instance();

    URLHandlerDispatcher();
    ~URLHandlerDispatcher();

    // Handlers are not owned: plug-ins keep them for the life of the process. A handler
    // registered again moves to the end of its new MIME type's list; a null handler is ignored.
    void registerHandler(const BodyPartURLHandler *handler, const QString &mimeType);
    void unregisterHandler(const BodyPartURLHandler *handler);
    // For an empty type, the handlers registered without a type.
    [[nodiscard]] QList<const BodyPartURLHandler *> bodyPartURLHandlers(
        const QString &mimeType) const;

    // Each asks the handlers in order and answers for the first that took the link.
    bool handleClick(const QUrl &url, URLHandlerHost *w) const;
    bool handleShiftClick(const QUrl &url, URLHandlerHost *w) const;
    bool handleContextMenuRequest(const QUrl &url, const QPoint &p, URLHandlerHost *w) const;
    bool acceptsDrag(const QUrl &url, URLHandlerHost *w) const;
    bool handleDrag(const QUrl &url, URLHandlerHost *w) const;
    // The first non-empty text, else empty.
    [[nodiscard]] QString statusBarMessage(const QUrl &url, URLHandlerHost *w) const;

private:
    Q_DISABLE_COPY(URLHandlerDispatcher)
    std::unique_ptr<URLHandlerDispatcherPrivate> const d;
};
}
