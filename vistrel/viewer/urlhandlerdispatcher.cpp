#include "urlhandlerdispatcher.h"

#include <QMultiHash>

#include <algorithm>

using namespace Vistrel;

namespace Vistrel
{
class URLHandlerDispatcherPrivate
{
public:
    using Handlers = QMultiHash<QString, const BodyPartURLHandler *>;
    Handlers mHandlers;
};
}

Q_GLOBAL_STATIC(URLHandlerDispatcher, s_urlHandlerDispatcher)

URLHandlerDispatcher *URLHandlerDispatcher::instance()
{
    return s_urlHandlerDispatcher();
}

URLHandlerDispatcher::URLHandlerDispatcher()
    : d(new URLHandlerDispatcherPrivate)
{ }

URLHandlerDispatcher::~URLHandlerDispatcher() = default;

void URLHandlerDispatcher::registerHandler(
    const BodyPartURLHandler *handler, const QString &mimeType)
{
    if (!handler) {
        return;
    }
    unregisterHandler(handler);
    d->mHandlers.insert(mimeType, handler);
}

void URLHandlerDispatcher::unregisterHandler(const BodyPartURLHandler *handler)
{
    d->mHandlers.removeIf([handler](URLHandlerDispatcherPrivate::Handlers::iterator it) {
        return it.value() == handler;
    });
}

QList<const BodyPartURLHandler *> URLHandlerDispatcher::bodyPartURLHandlers(
    const QString &mimeType) const
{
    QList<const BodyPartURLHandler *> result = d->mHandlers.values(mimeType);
    // QMultiHash hands out the latest insertion first; keep registration order.
    std::reverse(result.begin(), result.end());
    return result;
}
