/*
 * Defines the logging category that the library's sources write to.
 */
#include "stencilor_debug.h"

Q_LOGGING_CATEGORY(STENCILOR_LOG, "org.zuvo.vexa.stencilor", QtInfoMsg)
