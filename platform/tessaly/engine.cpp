/*
 * Gives each engine one localizer of its own, created with it and returned by every call.
 */
#include "engine.h"

namespace TessalyTheme
{
class EnginePrivate
{
public:
    QSharedPointer<ZuvoTextTemplate::QtLocalizer> localizer
        = QSharedPointer<ZuvoTextTemplate::QtLocalizer>::create();
};

Engine::Engine(QObject *parent)
    : ZuvoTextTemplate::Engine(parent)
    , d(new EnginePrivate)
{ }

// Defaulted here, where EnginePrivate is complete, because unique_ptr needs the full type to
// delete it.
Engine::~Engine() = default;

QSharedPointer<ZuvoTextTemplate::QtLocalizer> Engine::localizer() const
{
    return d->localizer;
}
}
