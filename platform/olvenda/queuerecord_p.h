#pragma once

#include "olvenda/testing/store.h"

namespace Olvenda
{
using QueueRecord = Testing::QueuedMessage;
}
