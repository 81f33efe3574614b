/*
 * Defines the logging category; by default debug messages are off, info and above on.
 */
#include "zuvowidgetsaddons_debug.h"

Q_LOGGING_CATEGORY(ZUVOWIDGETSADDONS_LOG, "org.zuvo.zuvowidgetsaddons", QtInfoMsg)
