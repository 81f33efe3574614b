// Logging categories of this library; each logs from info up unless QT_LOGGING_RULES says
// otherwise.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QLoggingCategory>

STENCILOR_EXPORT Q_DECLARE_LOGGING_CATEGORY(STENCILOR_LOG)
