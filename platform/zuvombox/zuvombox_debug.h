// The logging category of the mbox layer.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ZUVOMBOX_LOG)
