// Shows the properties of one attachment (type, size, name, description, transfer encoding) and,
// for an attachment being composed, lets the user change them and choose inline display,
// encryption and signing. Accepting the editable form writes into the shared part.
#pragma once

#include "medulo/core/attachmentpart.h"
#include "medulo/medulo_export.h"

#include <QDialog>

#include <memory>

namespace ZuvoMime
{
class Content;
}

namespace Medulo
{
class AttachmentPropertiesDialogPrivate;

class MEDULO_EXPORT AttachmentPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AttachmentPropertiesDialog(
        const AttachmentPart::Ptr &part, bool readOnly = false, QWidget *parent = nullptr);
    // Read-only view of a node of a received message; the node must outlive the constructor.
    explicit AttachmentPropertiesDialog(
        const ZuvoMime::Content *content, QWidget *parent = nullptr);
    ~AttachmentPropertiesDialog() override;

    AttachmentPart::Ptr attachmentPart() const;

    // Only the editable form has these choices; the read-only form ignores the setters and
    // answers false.
    void setEncryptEnabled(bool enabled);
    bool isEncryptEnabled() const;
    void setSignEnabled(bool enabled);
    bool isSignEnabled() const;

public Q_SLOTS:
    void accept() override;
    void slotHelp();

private:
    friend class AttachmentPropertiesDialogPrivate;
    std::unique_ptr<AttachmentPropertiesDialogPrivate> const d;
};
}
