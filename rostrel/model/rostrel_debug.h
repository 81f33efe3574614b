// Logging categories of this library; each logs from info up unless QT_LOGGING_RULES says
// otherwise.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QLoggingCategory>

ROSTREL_EXPORT Q_DECLARE_LOGGING_CATEGORY(ROSTREL_LOG)
ROSTREL_EXPORT Q_DECLARE_LOGGING_CATEGORY(ROSTREL_PANE_LOG)
