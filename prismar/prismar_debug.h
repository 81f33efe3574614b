// Logging categories of this library; each logs from info up unless QT_LOGGING_RULES says
// otherwise.
#pragma once

#include "prismar/prismar_export.h"

#include <QLoggingCategory>

PRISMAR_EXPORT Q_DECLARE_LOGGING_CATEGORY(PRISMAR_LOG)
PRISMAR_EXPORT Q_DECLARE_LOGGING_CATEGORY(PRISMAR_BLOCK_TRACKING_URL_LOG)
