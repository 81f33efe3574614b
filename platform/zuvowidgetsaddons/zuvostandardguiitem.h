// The standard buttons every dialog shares: OK, Cancel, Continue, Save, Delete and their kin.
#pragma once

#include "zuvowidgetsaddons/zuvoguiitem.h"
#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

namespace ZuvoStandardGuiItem
{
// Returned by value and built anew, so each caller has an item of its own.
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem ok();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem cancel();
// continue and delete are C++ keywords and cannot be function names, hence cont() and del().
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem cont();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem del();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem discard();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem overwrite();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem remove();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem saveAs();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem save();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem close();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem apply();
// A separate item from ok(): the icon is the same, the label differs.
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem yes();
ZUVOWIDGETSADDONS_EXPORT ZuvoGuiItem no();
}
