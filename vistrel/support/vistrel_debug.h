// Logging categories of this library; each logs from info up unless QT_LOGGING_RULES says
// otherwise.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QLoggingCategory>

VISTREL_EXPORT Q_DECLARE_LOGGING_CATEGORY(VISTREL_LOG)
VISTREL_EXPORT Q_DECLARE_LOGGING_CATEGORY(VISTREL_DKIMCHECKER_LOG)
VISTREL_EXPORT Q_DECLARE_LOGGING_CATEGORY(VISTREL_VIEWER_FORMAT_LOG)
