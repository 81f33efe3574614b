/*
 * Defines the logging category, which drops only debug messages by default.
 */
#include "medulo_dkimchecker_debug.h"

Q_LOGGING_CATEGORY(MEDULO_DKIMCHECKER_LOG, "org.zuvo.vexa.medulo_dkimchecker", QtInfoMsg)
