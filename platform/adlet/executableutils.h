// Looks programs up on the search path.
#pragma once

#include "adlet/adlet_export.h"

#include <QString>

namespace Adlet::ExecutableUtils
{
// The full path of the program, or empty when it is not on the path.
ADLET_EXPORT QString findExecutable(const QString &name);
}
