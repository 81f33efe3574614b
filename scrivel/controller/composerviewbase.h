// The non-widget controller of one composer window. This holds the part of it that the editor's
// snippet variables and plug-ins read: the From text, the subject, the recipients as typed and
// the attachment model. The send road builds on it.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace Scrivel
{
class AttachmentModel;
class ComposerViewBasePrivate;

class SCRIVEL_EXPORT ComposerViewBase : public QObject
{
    Q_OBJECT
public:
    enum FailedType {
        SendFailure = 0,
        AutoSaveFailure = 1,
    };
    Q_ENUM(FailedType)
    enum Confirmation {
        ConfirmFirst = 0,
        AlreadyConfirmed = 1,
    };
    Q_ENUM(Confirmation)
    enum RecipientExpansion {
        ExpandedRecipients = 0,
        EditorRecipients = 1,
    };
    Q_ENUM(RecipientExpansion)

    explicit ComposerViewBase(QObject *parent = nullptr, QWidget *parentWidget = nullptr);
    ~ComposerViewBase() override;

    // Not owned; may be null.
    void setAttachmentModel(AttachmentModel *model);
    [[nodiscard]] AttachmentModel *attachmentModel() const;

    void setFrom(const QString &from);
    // The From text cleaned up as a header string.
    [[nodiscard]] QString from() const;
    void setSubject(const QString &subject);
    [[nodiscard]] QString subject() const;

    // The recipient fields as the user typed them, each cleaned up as a header string. They
    // stand for the recipients editor's texts until that editor is wired to the controller.
    void setTo(const QString &to);
    void setCc(const QString &cc);
    void setBcc(const QString &bcc);
    void setReplyTo(const QString &replyTo);
    [[nodiscard]] QString to() const;
    [[nodiscard]] QString cc() const;
    [[nodiscard]] QString bcc() const;
    [[nodiscard]] QString replyTo() const;

    [[nodiscard]] QWidget *parentWidgetForGui() const;
    void setParentWidgetForGui(QWidget *widget);

private:
    std::unique_ptr<ComposerViewBasePrivate> const d;
};
}
