// The dispatcher is declared in vistrel/render, where the renderer registry hands it the plug-ins'
// handlers; it is defined here because the handlers it builds are the viewer's.
#include "vistrel/render/urlhandlerdispatcher.h"

#include "vistrel/viewer/urlhandlers_p.h"

#include <QPoint>
#include <QUrl>

#include <functional>

using namespace Vistrel;

namespace Vistrel
{
// Owns the handlers and fixes their order. A link is offered to one handler after another until
// one takes it, so the place in the list decides who wins when two would accept the same link.
class URLHandlerDispatcherPrivate
{
public:
    URLHandlerDispatcherPrivate()
    {
        mHandlers.emplace_back(std::make_unique<PelorinProtocolURLHandler>());
        mHandlers.emplace_back(std::make_unique<ExpandCollapseQuoteURLManager>());
        mHandlers.emplace_back(std::make_unique<SMimeURLHandler>());
        mHandlers.emplace_back(std::make_unique<MailToURLHandler>());
        mHandlers.emplace_back(std::make_unique<ContactUidURLHandler>());
        // Takes links without a host that have a fragment. SMimeURLHandler has to stand before it:
        // a key link carries its mark in the fragment and would otherwise be treated as a place on
        // the page.
        mHandlers.emplace_back(std::make_unique<HtmlAnchorHandler>());
        mHandlers.emplace_back(std::make_unique<AttachmentURLHandler>());
        auto bodyParts = std::make_unique<BodyPartURLHandlerManager>();
        // Taken before the move, which leaves bodyParts null. The object itself stays where it is,
        // so the pointer is valid for as long as mHandlers holds it.
        mBodyPartManager = bodyParts.get();
        mHandlers.emplace_back(std::move(bodyParts));
        mHandlers.emplace_back(std::make_unique<ShowAuditLogURLHandler>());
        mHandlers.emplace_back(std::make_unique<InternalImageURLHandler>());
        mHandlers.emplace_back(std::make_unique<ZuvoRunURLHandler>());
        mHandlers.emplace_back(std::make_unique<EmbeddedImageURLHandler>());
    }

    // Asks in list order and stops at the first true, so later handlers do not see the link at
    // all; false means that nobody took it.
    bool firstTrue(const std::function<bool(const Arborel::URLHandler *)> &ask) const
    {
        for (const auto &handler : mHandlers) {
            if (ask(handler.get())) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::unique_ptr<Arborel::URLHandler>> mHandlers;
    BodyPartURLHandlerManager *mBodyPartManager = nullptr;
};
}

URLHandlerDispatcher *URLHandlerDispatcher::instance()
{
    // Never destroyed: plug-ins may still unregister from their own static destructors.
    static auto *dispatcher = new URLHandlerDispatcher;
    return dispatcher;
}

// The constructor is public: a dispatcher built apart from instance() has handlers of its own and
// knows none of the registrations made there.
URLHandlerDispatcher::URLHandlerDispatcher()
    : d(new URLHandlerDispatcherPrivate)
{ }

// Defaulted here because the unique_ptr can delete URLHandlerDispatcherPrivate only where that
// class is complete.
URLHandlerDispatcher::~URLHandlerDispatcher() = default;

void URLHandlerDispatcher::registerHandler(
    const BodyPartURLHandler *handler, const QString &mimeType)
{
    d->mBodyPartManager->registerHandler(handler, mimeType);
}

void URLHandlerDispatcher::unregisterHandler(const BodyPartURLHandler *handler)
{
    d->mBodyPartManager->unregisterHandler(handler);
}

QList<const BodyPartURLHandler *> URLHandlerDispatcher::bodyPartURLHandlers(
    const QString &mimeType) const
{
    // Gives the list of exactly this type; handlers registered without a type are not mixed in, as
    // they are when a link is dispatched.
    return d->mBodyPartManager->handlers(mimeType.toLatin1());
}

bool URLHandlerDispatcher::handleClick(const QUrl &url, URLHandlerHost *w) const
{
    return d->firstTrue([&](const Arborel::URLHandler *h) { return h->handleUrlClick(url, w); });
}

bool URLHandlerDispatcher::handleShiftClick(const QUrl &url, URLHandlerHost *w) const
{
    return d->firstTrue(
        [&](const Arborel::URLHandler *h) { return h->handleUrlShiftClick(url, w); });
}

bool URLHandlerDispatcher::handleContextMenuRequest(
    const QUrl &url, const QPoint &p, URLHandlerHost *w) const
{
    return d->firstTrue(
        [&](const Arborel::URLHandler *h) { return h->handleUrlContextMenu(url, p, w); });
}

bool URLHandlerDispatcher::acceptsDrag(const QUrl &url, URLHandlerHost *w) const
{
    return d->firstTrue([&](const Arborel::URLHandler *h) { return h->acceptsUrlDrag(url, w); });
}

bool URLHandlerDispatcher::handleDrag(const QUrl &url, URLHandlerHost *w) const
{
    return d->firstTrue([&](const Arborel::URLHandler *h) { return h->handleUrlDrag(url, w); });
}

QString URLHandlerDispatcher::statusBarMessage(const QUrl &url, URLHandlerHost *w) const
{
    // The first non-empty text wins. firstTrue does not fit here, as it carries only a yes or no.
    for (const auto &handler : d->mHandlers) {
        const QString text = handler->urlStatusText(url, w);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}
