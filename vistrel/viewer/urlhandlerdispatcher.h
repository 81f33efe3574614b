// The process-wide dispatcher of clicks on links in rendered messages. Renderer plug-ins register
// their body-part URL handlers here, per MIME type; the viewer asks the handlers in turn.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QList>
#include <QString>

#include <memory>

namespace Vistrel
{
class BodyPartURLHandler;
class URLHandlerDispatcherPrivate;

class VISTREL_EXPORT URLHandlerDispatcher
{
public:
    static URLHandlerDispatcher *instance();

    URLHandlerDispatcher();
    ~URLHandlerDispatcher();

    // Handlers are not owned. A handler registered again moves to its new MIME type; a null
    // handler is ignored.
    void registerHandler(const BodyPartURLHandler *handler, const QString &mimeType);
    void unregisterHandler(const BodyPartURLHandler *handler);
    // For an empty type, the handlers registered without a type.
    [[nodiscard]] QList<const BodyPartURLHandler *> bodyPartURLHandlers(
        const QString &mimeType) const;

private:
    Q_DISABLE_COPY(URLHandlerDispatcher)
    std::unique_ptr<URLHandlerDispatcherPrivate> const d;
};
}
