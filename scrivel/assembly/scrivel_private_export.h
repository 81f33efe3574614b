// Symbols that only the library's own tests reach.
#pragma once

#include "scrivel/scrivel_export.h"

#define SCRIVEL_TESTS_EXPORT SCRIVEL_EXPORT
