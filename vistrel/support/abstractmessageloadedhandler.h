// The interface through which the host is told of each stored message the viewer has finished
// showing.
#pragma once

#include "vistrel/vistrel_export.h"

#include <memory>

namespace Olvenda
{
class Item;
class Session;
}

namespace Vistrel
{
class AbstractMessageLoadedHandlerPrivate;

class VISTREL_EXPORT AbstractMessageLoadedHandler
{
public:
    AbstractMessageLoadedHandler();
    virtual ~AbstractMessageLoadedHandler();

    virtual void setItem(const Olvenda::Item &item) = 0;

    // The viewer's storage session, for the jobs a handler starts; null before the viewer set one.
    [[nodiscard]] Olvenda::Session *session() const;
    void setSession(Olvenda::Session *session);

private:
    std::unique_ptr<AbstractMessageLoadedHandlerPrivate> const d;
};
}
