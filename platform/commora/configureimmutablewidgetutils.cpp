/*
 * Copies a boolean settings item into a check box and back; with a null argument either call does
 * nothing, and saving leaves a locked item untouched.
 */
#include "configureimmutablewidgetutils.h"

#include <QCheckBox>

namespace Commora::ConfigureImmutableWidgetUtils
{
void loadWidget(QCheckBox *checkBox, ZuvoCoreConfigSkeleton::ItemBool *item)
{
    if (!checkBox || !item) {
        return;
    }
    checkBox->setChecked(item->value());
    checkBox->setEnabled(!item->isImmutable());
}

void saveCheckBox(QCheckBox *checkBox, ZuvoCoreConfigSkeleton::ItemBool *item)
{
    if (!checkBox || !item || item->isImmutable()) {
        return;
    }
    item->setValue(checkBox->isChecked());
}
}
