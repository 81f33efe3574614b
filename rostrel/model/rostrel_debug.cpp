/*
 * Defines the library's two logging categories; debug messages are off by default.
 */
#include "rostrel_debug.h"

Q_LOGGING_CATEGORY(ROSTREL_LOG, "org.zuvo.vexa.rostrel", QtInfoMsg)
Q_LOGGING_CATEGORY(ROSTREL_PANE_LOG, "org.zuvo.vexa.rostrel_pane", QtInfoMsg)
