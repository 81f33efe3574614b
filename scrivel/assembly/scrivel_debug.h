// Logging categories of this library; each logs from info up unless QT_LOGGING_RULES says
// otherwise.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QLoggingCategory>

SCRIVEL_EXPORT Q_DECLARE_LOGGING_CATEGORY(SCRIVEL_LOG)
