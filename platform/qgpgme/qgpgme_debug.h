// Logging category of the crypto job layer.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(QGPGME_LOG)
