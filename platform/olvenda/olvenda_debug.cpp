/*
 * Defines the logging category with info as the default threshold, so debug messages stay off
 * until logging rules enable them.
 */
#include "olvenda_debug.h"

Q_LOGGING_CATEGORY(OLVENDA_LOG, "org.zuvo.olvenda", QtInfoMsg)
