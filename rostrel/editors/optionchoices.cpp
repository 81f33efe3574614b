/*
 * Lets callers work with combo boxes by option value instead of by index. The three public
 * functions read the selection through currentValue, which accepts an entry only if its user data
 * is a real int.
 */
#include "optionchoices.h"

#include <QComboBox>
#include <QIcon>

namespace Rostrel::Utils::OptionChoices
{
namespace
{
// The value of the current entry, or false when there is none or its data is not an integer.
bool currentValue(const QComboBox *box, int *value)
{
    const int index = box->currentIndex();
    if (index < 0) {
        return false;
    }
    const QVariant data = box->itemData(index, Qt::UserRole);
    bool ok = false;
    const int v = data.toInt(&ok);
    // toInt also succeeds for a string such as "5", so the stored type is checked as well.
    if (!ok || data.typeId() != QMetaType::Int) {
        return false;
    }
    *value = v;
    return true;
}
}

void fillChoices(QComboBox *box, const QList<QPair<QString, int>> &options)
{
    int remembered = -1;
    int v = 0;
    if (currentValue(box, &v)) {
        remembered = v;
    }
    box->clear();
    if (options.isEmpty()) {
        box->addItem(QStringLiteral("-"), QVariant(0));
        box->setEnabled(false);
        return;
    }
    int noted = -1;
    for (const auto &option : options) {
        if (option.second == remembered) {
            // The count before the entry is added equals its index: with 2 remembered and options
            // 1, 2, 3, noted becomes 1. If the value is gone, the first entry stays current.
            noted = box->count();
        }
        box->addItem(QIcon(), option.first, QVariant(option.second));
    }
    if (!box->isEnabled()) {
        box->setEnabled(true);
    }
    if (noted >= 0) {
        box->setCurrentIndex(noted);
    }
    if (box->count() == 1) {
        box->setEnabled(false);
    }
}

int chosenValue(const QComboBox *box, int defaultValue)
{
    int v = 0;
    return currentValue(box, &v) ? v : defaultValue;
}

void chooseValue(QComboBox *box, int value)
{
    int v = 0;
    if (currentValue(box, &v) && v == value) {
        return;
    }
    const int index = box->findData(QVariant(value), Qt::UserRole);
    // A value that is not offered falls back to the first entry.
    box->setCurrentIndex(index >= 0 ? index : 0);
}
}
