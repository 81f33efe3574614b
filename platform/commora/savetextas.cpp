/*
 * Lets the user pick a file and writes the text there, with a message box on failure. saveTextAs()
 * leaves the writing to saveTextToFile(), which hands back the reason as a string and shows
 * nothing itself.
 */
#include "savetextas.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace Commora::Util
{
bool saveTextToFile(const QString &text, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    const QByteArray data = text.toUtf8();
    // The target is replaced only by commit(); returning without it discards the temporary data,
    // so a failed write leaves an old file as it was.
    if (file.write(data) != data.size() || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

bool saveTextAs(const QString &text, const QString &filter, QWidget *parent, const QUrl &url,
    const QString &caption)
{
    const QString fileName
        = QFileDialog::getSaveFileName(parent, caption.isEmpty() ? zuvoi18n("Save File") : caption,
            url.isLocalFile() ? url.toLocalFile() : QString(), filter);
    // An empty name means the user cancelled, which needs no warning.
    if (fileName.isEmpty()) {
        return false;
    }
    QString error;
    if (!saveTextToFile(text, fileName, &error)) {
        QMessageBox::warning(
            parent, zuvoi18n("Save File"), zuvoi18n("The file could not be written: %1", error));
        return false;
    }
    return true;
}
}
