// Logging categories of this library; each logs from info up unless QT_LOGGING_RULES says
// otherwise.
#pragma once

#include "medulo/medulo_export.h"

#include <QLoggingCategory>

MEDULO_EXPORT Q_DECLARE_LOGGING_CATEGORY(MEDULO_LOG)
MEDULO_EXPORT Q_DECLARE_LOGGING_CATEGORY(MEDULO_AUTOCRYPT_LOG)
