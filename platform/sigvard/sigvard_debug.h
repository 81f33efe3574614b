// Logging category of the crypto front-end.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(SIGVARD_LOG)
