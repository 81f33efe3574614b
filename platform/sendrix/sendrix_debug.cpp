/*
 * Defines the logging category that SmtpJob writes to.
 */
#include "sendrix_debug.h"

// Debug messages stay off unless logging rules enable them.
Q_LOGGING_CATEGORY(SENDRIX_LOG, "org.zuvo.sendrix", QtInfoMsg)
