/*
 * Defines the logging category; debug messages stay off unless a logging rule enables them.
 */
#include "sigvard_debug.h"

Q_LOGGING_CATEGORY(SIGVARD_LOG, "org.zuvo.sigvard", QtInfoMsg)
