/*
 * Defines the logging category, which by default drops debug messages and passes info and above.
 */
#include "logging_p.h"

Q_LOGGING_CATEGORY(TESSALY_LOG, "org.zuvo.tessaly", QtInfoMsg)
