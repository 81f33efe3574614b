/*
 * Defines the library's three categories once, so that other sources need only the header's
 * declarations.
 */
#include "vistrel_debug.h"

Q_LOGGING_CATEGORY(VISTREL_LOG, "org.zuvo.vexa.vistrel", QtInfoMsg)
Q_LOGGING_CATEGORY(VISTREL_DKIMCHECKER_LOG, "org.zuvo.vexa.vistrel_dkimchecker", QtInfoMsg)
Q_LOGGING_CATEGORY(VISTREL_VIEWER_FORMAT_LOG, "org.zuvo.vexa.vistrel_viewer_format", QtInfoMsg)
