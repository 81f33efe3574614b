// How a line edit completes what the user types.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QObject>

namespace ZuvoCompletion
{
Q_NAMESPACE_EXPORT(ZUVOWIDGETSADDONS_EXPORT)
enum CompletionMode
{
    CompletionNone = 1,
    CompletionAuto = 2,
    CompletionMan = 3,
    CompletionShell = 4,
    CompletionPopup = 5,
    CompletionPopupAuto = 6,
};
Q_ENUM_NS(CompletionMode)
}
