// The logging category of the storage layer.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(OLVENDA_LOG)
