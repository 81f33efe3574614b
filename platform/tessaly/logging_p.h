// Private to Tessaly: not installed, not part of its API (tests may include it).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(TESSALY_LOG)
