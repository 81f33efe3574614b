// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

namespace Olvenda
{
// Forgets what waits and drops the delivery under way (its answer is ignored): for a test reset.
void resetMailDispatcher();
}
