// Showing a settings item in a widget and storing it back; an item that the configuration locks
// (immutable) is shown but cannot be changed.
#pragma once

#include "commora/commora_export.h"

#include "zuvoconfig/zuvocoreconfigskeleton.h"

class QCheckBox;

namespace Commora::ConfigureImmutableWidgetUtils
{
COMMORA_EXPORT void loadWidget(QCheckBox *checkBox, ZuvoCoreConfigSkeleton::ItemBool *item);
COMMORA_EXPORT void saveCheckBox(QCheckBox *checkBox, ZuvoCoreConfigSkeleton::ItemBool *item);
}
