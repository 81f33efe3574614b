/*
 * Defines the log category; debug messages are off by default.
 */
#include "zuvoconfig_debug.h"

Q_LOGGING_CATEGORY(ZUVOCONFIG_LOG, "org.zuvo.config", QtInfoMsg)
