// The logging category of the MIME layer.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ZUVOMIME_LOG)
