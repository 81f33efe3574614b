/*
 * Holds the session pointer that setSession() stores and session() returns, without owning it; the
 * destructor is defaulted here, where the private class is complete, as std::unique_ptr needs.
 */
#include "abstractmessageloadedhandler.h"

using namespace Vistrel;

namespace Vistrel
{
class AbstractMessageLoadedHandlerPrivate
{
public:
    Olvenda::Session *mSession = nullptr;
};
}

AbstractMessageLoadedHandler::AbstractMessageLoadedHandler()
    : d(new AbstractMessageLoadedHandlerPrivate)
{ }

AbstractMessageLoadedHandler::~AbstractMessageLoadedHandler() = default;

Olvenda::Session *AbstractMessageLoadedHandler::session() const
{
    return d->mSession;
}

void AbstractMessageLoadedHandler::setSession(Olvenda::Session *session)
{
    d->mSession = session;
}
