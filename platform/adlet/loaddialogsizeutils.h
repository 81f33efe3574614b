// Remembers a dialog's size between sessions in the application's state configuration.
#pragma once

#include "adlet/adlet_export.h"

#include <QSize>
#include <QString>

class QDialog;

namespace Adlet::LoadDialogSizeUtils
{
// Gives the dialog the size stored under `groupName` (else `defaultSize`) now, and stores its
// size again when it is finished or destroyed.
ADLET_EXPORT void manageDialogSize(
    QDialog *dialog, const QString &groupName, const QSize &defaultSize);
ADLET_EXPORT QSize storedSize(const QString &groupName);
ADLET_EXPORT void storeSize(const QString &groupName, const QSize &size);
}
