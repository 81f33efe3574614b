#include "composerviewbase.h"

#include "scrivel/assembly/util.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/recipients/recipientseditor.h"

#include <QPointer>
#include <QWidget>

using namespace Scrivel;

class Scrivel::ComposerViewBasePrivate
{
public:
    QPointer<AttachmentModel> attachmentModel;
    QPointer<RecipientsEditor> recipientsEditor;
    QPointer<QWidget> parentWidget;
    QString from;
    QString subject;

    QString recipients(Recipient::Type type) const
    {
        return recipientsEditor ? Util::cleanedUpHeaderString(recipientsEditor->recipientString(type)) : QString();
    }
};

ComposerViewBase::ComposerViewBase(QObject *parent, QWidget *parentWidget)
    : QObject(parent)
    , d(new ComposerViewBasePrivate)
{
    d->parentWidget = parentWidget;
}

ComposerViewBase::~ComposerViewBase() = default;

void ComposerViewBase::setAttachmentModel(AttachmentModel *model)
{
    d->attachmentModel = model;
}

AttachmentModel *ComposerViewBase::attachmentModel() const
{
    return d->attachmentModel;
}

void ComposerViewBase::setFrom(const QString &from)
{
    d->from = from;
}

QString ComposerViewBase::from() const
{
    return Util::cleanedUpHeaderString(d->from);
}

void ComposerViewBase::setSubject(const QString &subject)
{
    d->subject = subject;
}

QString ComposerViewBase::subject() const
{
    return Util::cleanedUpHeaderString(d->subject);
}

void ComposerViewBase::setRecipientsEditor(RecipientsEditor *editor)
{
    d->recipientsEditor = editor;
}

RecipientsEditor *ComposerViewBase::recipientsEditor() const
{
    return d->recipientsEditor;
}

QString ComposerViewBase::to() const
{
    return d->recipients(Recipient::To);
}

QString ComposerViewBase::cc() const
{
    return d->recipients(Recipient::CC);
}

QString ComposerViewBase::bcc() const
{
    return d->recipients(Recipient::BCC);
}

QString ComposerViewBase::replyTo() const
{
    return d->recipients(Recipient::ReplyTo);
}

QWidget *ComposerViewBase::parentWidgetForGui() const
{
    return d->parentWidget;
}

void ComposerViewBase::setParentWidgetForGui(QWidget *widget)
{
    d->parentWidget = widget;
}
