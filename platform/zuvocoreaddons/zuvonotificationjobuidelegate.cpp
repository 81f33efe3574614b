/*
 * Passes the flags on to the base delegate, which does the work.
 */
#include "zuvonotificationjobuidelegate.h"

ZuvoNotificationJobUiDelegate::ZuvoNotificationJobUiDelegate(Flags flags)
    : ZuvoJobUiDelegate(flags)
{ }

ZuvoNotificationJobUiDelegate::~ZuvoNotificationJobUiDelegate() = default;
