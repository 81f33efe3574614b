/*
 * Defines the logging category, which leaves out debug messages by default.
 */
#include "zuvocoreaddons_debug.h"

Q_LOGGING_CATEGORY(ZUVOCOREADDONS_LOG, "org.zuvo.coreaddons", QtInfoMsg)
