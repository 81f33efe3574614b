// Private to Medulo: not installed, not part of its API (tests may include it).
// Test seam of the date formatter: a fixed "today" for the relative form's reference date.
#pragma once

#include "medulo/medulo_export.h"

#include <QDate>

namespace Medulo
{
namespace DateFormatterTesting
{
// While valid, the relative form computes its reference date from this day instead of the
// clock. Pass an invalid date to return to the clock.
MEDULO_EXPORT void setToday(const QDate &date);
}
}
