// Saving a piece of text (a message source, a log) to a file the user picks.
#pragma once

#include "commora/commora_export.h"

#include <QString>
#include <QUrl>

class QWidget;

namespace Commora::Util
{
// Asks for a file name, then writes the text as UTF-8. False when the user cancelled or the
// file could not be written (the user has then been told why).
COMMORA_EXPORT bool saveTextAs(const QString &text, const QString &filter, QWidget *parent,
    const QUrl &url = {}, const QString &caption = {});
// Writes the text as UTF-8, replacing the file only once everything was written.
COMMORA_EXPORT bool saveTextToFile(
    const QString &text, const QString &fileName, QString *error = nullptr);
}
