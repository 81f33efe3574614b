// The job delegate with a window that ZuvoIO's callers give their jobs: errors are shown in a
// message box over the window (through ZuvoMessageBox, so tests answer it).
#pragma once

#include "zuvoio/zuvoio_export.h"

#include "zuvocoreaddons/zuvojobuidelegate.h"

class QWidget;

namespace ZuvoIO
{
ZUVOIO_EXPORT ZuvoJobUiDelegate *createDefaultJobUiDelegate(
    ZuvoJobUiDelegate::Flags flags = ZuvoJobUiDelegate::AutoHandlingDisabled,
    QWidget *window = nullptr);
}
