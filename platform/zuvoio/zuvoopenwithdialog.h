// Choosing the application that opens some files: the applications for their type in a list, or a
// command line typed by the user (run directly, never by a shell). exec() asks through
// ZuvoMessageBox::ask, so a test answers it: Answer::values holds the desktop-file ID of a chosen
// application, otherwise Answer::text is the typed command.
#pragma once

#include "zuvoio/zuvoio_export.h"
#include "zuvoio/zuvoservice.h"

#include <QDialog>
#include <QList>
#include <QUrl>

#include <memory>

class ZuvoOpenWithDialogPrivate;

class ZUVOIO_EXPORT ZuvoOpenWithDialog : public QDialog
{
    Q_OBJECT
public:
    // `text` is the dialog's label ("Open with:"), `value` a preset command.
    ZuvoOpenWithDialog(const QList<QUrl> &urls, const QString &text, const QString &value,
        QWidget *parent = nullptr);
    ~ZuvoOpenWithDialog() override;

    int exec() override;

    // After acceptance: the chosen application, or one made from the typed command; null when the
    // dialog was accepted with nothing chosen or typed.
    ZuvoService::Ptr service() const;
    // The typed command (empty when an application from the list was chosen).
    QString text() const;
    // The MIME type the offered applications were chosen for (detected from the first file's data).
    QString mimeType() const;

private:
    std::unique_ptr<ZuvoOpenWithDialogPrivate> const d;
};
