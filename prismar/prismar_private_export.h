// Symbols that only the library's own tests reach.
#pragma once

#include "prismar/prismar_export.h"

#define PRISMAR_TESTS_EXPORT PRISMAR_EXPORT
