// Logging category of ZuvoIO.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ZUVOIO_LOG)
