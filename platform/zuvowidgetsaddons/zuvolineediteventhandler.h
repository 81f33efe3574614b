// Keeps Return and Enter in a line edit from reaching the dialog's default button.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

class QObject;

namespace ZuvoLineEditEventHandler
{
ZUVOWIDGETSADDONS_EXPORT void catchReturnKey(QObject *lineEdit);
}
