// Logging category of the configuration layer.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ZUVOCONFIG_LOG)
