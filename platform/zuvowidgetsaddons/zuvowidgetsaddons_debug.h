// Logging category of the widget add-ons.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ZUVOWIDGETSADDONS_LOG)
