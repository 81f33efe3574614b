// Whether the send-later agent is on the session bus, and whether it is enabled.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QString>

#include <functional>

class QObject;

namespace Scrivel::SendLaterUtil
{
// The agent's service name and object path.
SCRIVEL_EXPORT QString agentServiceName();
SCRIVEL_EXPORT QString dbusPath();

SCRIVEL_EXPORT bool sentLaterAgentWasRegistered();
// False when the agent is not on the bus (without a call) or does not answer with a boolean.
// The answer is awaited in a local event loop, for a few seconds at most, so the GUI goes on
// painting and the D-Bus time-out never freezes it.
SCRIVEL_EXPORT bool sentLaterAgentEnabled();
// The same without waiting: the answer reaches `done` from the event loop (at once when the
// agent is not on the bus); nothing when `context` is gone by then.
SCRIVEL_EXPORT void sentLaterAgentEnabled(QObject *context, const std::function<void(bool)> &done);
}
