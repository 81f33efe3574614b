/*
 * Defines the logging category; debug and info messages start switched off.
 */
#include "zuvomime_debug.h"

Q_LOGGING_CATEGORY(ZUVOMIME_LOG, "zuvo.mime", QtWarningMsg)
