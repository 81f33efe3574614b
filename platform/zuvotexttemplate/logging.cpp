/*
 * Defines the library's log category, with debug messages off by default.
 */
#include "logging_p.h"

Q_LOGGING_CATEGORY(ZUVOTEXTTEMPLATE_LOG, "org.zuvo.zuvotexttemplate", QtInfoMsg)
