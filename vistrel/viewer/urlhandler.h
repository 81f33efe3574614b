// The interface of the viewer's link handlers: each is offered a link and answers whether it took
// it. Defined entirely here, so that only the viewer library carries its code.
#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>

namespace Vistrel
{
class URLHandlerHost;
}

namespace Arborel
{
class URLHandler
{
public:
    virtual ~URLHandler() = default;

    // True when the handler acted on the click.
    virtual bool handleUrlClick(const QUrl &url, Vistrel::URLHandlerHost *w) const = 0;
    // True when the handler took the right click (it shows its own menu or none).
    virtual bool handleUrlContextMenu(
        const QUrl &url, const QPoint &p, Vistrel::URLHandlerHost *w) const = 0;
    // The status-bar text of a hovered link; empty passes on.
    virtual QString urlStatusText(const QUrl &url, Vistrel::URLHandlerHost *w) const = 0;
    virtual bool handleUrlShiftClick(const QUrl &url, Vistrel::URLHandlerHost *w) const
    {
        Q_UNUSED(url)
        Q_UNUSED(w)
        return false;
    }
    virtual bool acceptsUrlDrag(const QUrl &url, Vistrel::URLHandlerHost *w) const
    {
        Q_UNUSED(url)
        Q_UNUSED(w)
        return false;
    }
    virtual bool handleUrlDrag(const QUrl &url, Vistrel::URLHandlerHost *w) const
    {
        Q_UNUSED(url)
        Q_UNUSED(w)
        return false;
    }
};
}
