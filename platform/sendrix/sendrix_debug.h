// The logging category of the transports.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(SENDRIX_LOG)
