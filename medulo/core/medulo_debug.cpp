/*
 * Defines the library's two logging categories; debug messages are off by default.
 */
#include "medulo_debug.h"

Q_LOGGING_CATEGORY(MEDULO_LOG, "org.zuvo.vexa.medulo", QtInfoMsg)
Q_LOGGING_CATEGORY(MEDULO_AUTOCRYPT_LOG, "org.zuvo.vexa.medulo.autocrypt", QtInfoMsg)
