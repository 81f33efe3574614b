// Logging categories of this library; each logs from info up unless QT_LOGGING_RULES says
// otherwise.
#pragma once

#include "arborel/arborel_export.h"

#include <QLoggingCategory>

ARBOREL_EXPORT Q_DECLARE_LOGGING_CATEGORY(ARBOREL_LOG)
