/*
 * Defines the library's logging category, with debug messages off by default.
 */
#include "zuvoio_debug.h"

Q_LOGGING_CATEGORY(ZUVOIO_LOG, "org.zuvo.zuvoio", QtInfoMsg)
