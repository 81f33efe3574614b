/*
 * Defines the logging category; debug messages stay off by default.
 */
#include "arborel_debug.h"

Q_LOGGING_CATEGORY(ARBOREL_LOG, "org.zuvo.vexa.arborel", QtInfoMsg)
