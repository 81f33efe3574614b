// Logging category of the core add-ons.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ZUVOCOREADDONS_LOG)
