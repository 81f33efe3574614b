// Combo boxes whose entries carry integer option values as user-role data.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;

namespace Rostrel
{
namespace Utils
{
namespace OptionChoices
{
// Replaces the entries, keeping the selected value when it is still offered. A box is enabled
// exactly when it offers at least two choices; without options it shows a disabled "-".
ROSTREL_EXPORT void fillChoices(QComboBox *box, const QList<QPair<QString, int>> &options);
ROSTREL_EXPORT int chosenValue(const QComboBox *box, int defaultValue);
ROSTREL_EXPORT void chooseValue(QComboBox *box, int value);
}
}
}
