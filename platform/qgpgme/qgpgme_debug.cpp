/*
 * Defines the crypto layer's logging category, with debug messages off by default.
 */
#include "qgpgme_debug.h"

Q_LOGGING_CATEGORY(QGPGME_LOG, "org.zuvo.qgpgme", QtInfoMsg)
