// The window a job's dialogs and error messages belong to.
#pragma once

#include "zuvoio/zuvoio_export.h"

class QWidget;
class ZuvoJob;

namespace ZuvoJobWidgets
{
ZUVOIO_EXPORT void setWindow(ZuvoJob *job, QWidget *widget);
// Null when none was set or the window is gone.
ZUVOIO_EXPORT QWidget *window(ZuvoJob *job);
}
