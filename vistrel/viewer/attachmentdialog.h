// The question asked before an attachment is opened: open it with the application the desktop
// prefers for its type, choose an application, save it, or cancel. The answer can be remembered
// per MIME type.
#pragma once

#include "vistrel/vistrel_export.h"

#include "zuvoio/zuvoservice.h"

#include <QObject>

#include <memory>

class QWidget;

namespace Vistrel
{
class AttachmentDialogPrivate;

class VISTREL_EXPORT AttachmentDialog : public QObject
{
    Q_OBJECT
public:
    enum Result
    {
        Save = 2,
        Open = 3,
        OpenWith = 4,
        Cancel = 5,
    };

    // The dialog window is a child of `parent`; this object has no parent and is deleted by the
    // caller after exec(). A null `offer` leaves out the button for the preferred application.
    AttachmentDialog(QWidget *parent, const QString &fileName, const ZuvoService::Ptr &offer,
        const QString &dontAskAgainName);
    ~AttachmentDialog() override;

    // A remembered answer is returned without asking, whatever its value.
    int exec();

private:
    std::unique_ptr<AttachmentDialogPrivate> const d;
};
}
