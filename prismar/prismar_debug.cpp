/*
 * Defines the two logging categories; QtInfoMsg leaves their debug messages off by default.
 */
#include "prismar_debug.h"

Q_LOGGING_CATEGORY(PRISMAR_LOG, "org.zuvo.vexa.prismar", QtInfoMsg)
Q_LOGGING_CATEGORY(
    PRISMAR_BLOCK_TRACKING_URL_LOG, "org.zuvo.vexa.prismar_block_tracking_url", QtInfoMsg)
