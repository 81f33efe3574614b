// Whether the follow-up-reminder agent is on the session bus and enabled.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QString>

#include <functional>

class QObject;

namespace Scrivel::FollowUpReminder
{
SCRIVEL_EXPORT QString agentServiceName();
SCRIVEL_EXPORT QString dbusPath();

// False when the agent is not on the bus or does not answer with a boolean. The answer is
// awaited in a local event loop for a few seconds at most, never for the bus's time-out.
SCRIVEL_EXPORT bool isAvailableAndEnabled();
// The same without waiting; nothing reaches `done` when `context` is gone by then.
SCRIVEL_EXPORT void isAvailableAndEnabled(QObject *context, const std::function<void(bool)> &done);
}
