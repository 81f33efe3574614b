// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/testing/store.h"

namespace Olvenda
{
using QueueRecord = Testing::QueuedMessage;
}
