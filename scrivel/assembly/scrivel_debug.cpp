/*
 * Defines the logging category that the jobs write their messages to.
 */
#include "scrivel_debug.h"

Q_LOGGING_CATEGORY(SCRIVEL_LOG, "org.zuvo.vexa.scrivel", QtInfoMsg)
