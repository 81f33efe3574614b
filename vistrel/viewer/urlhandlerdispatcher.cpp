#include "urlhandlerdispatcher.h"

#include <QMultiHash>

#include <algorithm>

using namespace Vistrel;

namespace Vistrel
{
// The part of the dispatcher that the viewer's body-part link handling builds on.
class BodyPartURLHandlerManager
{
public:
    void registerHandler(const BodyPartURLHandler *handler, const QString &mimeType)
    {
        unregisterHandler(handler);
        mHandlers.insert(mimeType, handler);
    }

    void unregisterHandler(const BodyPartURLHandler *handler)
    {
        for (auto it = mHandlers.begin(); it != mHandlers.end();) {
            if (it.value() == handler) {
                it = mHandlers.erase(it);
            } else {
                ++it;
            }
        }
    }

    QList<const BodyPartURLHandler *> handlers(const QString &mimeType) const
    {
        QList<const BodyPartURLHandler *> result = mHandlers.values(mimeType);
        // QMultiHash hands out the latest insertion first; keep registration order.
        std::reverse(result.begin(), result.end());
        return result;
    }

    QMultiHash<QString, const BodyPartURLHandler *> mHandlers;
};

class URLHandlerDispatcherPrivate
{
public:
    std::unique_ptr<BodyPartURLHandlerManager> mBodyPartURLHandlerManager
        = std::make_unique<BodyPartURLHandlerManager>();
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
    if (!handler || !d->mBodyPartURLHandlerManager) {
        return;
    }
    d->mBodyPartURLHandlerManager->registerHandler(handler, mimeType);
}

void URLHandlerDispatcher::unregisterHandler(const BodyPartURLHandler *handler)
{
    if (handler && d->mBodyPartURLHandlerManager) {
        d->mBodyPartURLHandlerManager->unregisterHandler(handler);
    }
}

QList<const BodyPartURLHandler *> URLHandlerDispatcher::bodyPartURLHandlers(
    const QString &mimeType) const
{
    return d->mBodyPartURLHandlerManager ? d->mBodyPartURLHandlerManager->handlers(mimeType)
                                         : QList<const BodyPartURLHandler *>();
}
