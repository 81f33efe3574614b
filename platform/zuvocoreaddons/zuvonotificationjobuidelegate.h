// A job delegate for jobs without a window: errors and warnings go to the desktop's
// notifications, which here means the log.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"
#include "zuvocoreaddons/zuvojobuidelegate.h"

class ZUVOCOREADDONS_EXPORT ZuvoNotificationJobUiDelegate : public ZuvoJobUiDelegate
{
    Q_OBJECT
public:
    explicit ZuvoNotificationJobUiDelegate(Flags flags = AutoHandlingEnabled);
    ~ZuvoNotificationJobUiDelegate() override;
};
