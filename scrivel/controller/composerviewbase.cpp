#include "composerviewbase.h"

#include "scrivel/assembly/util.h"
#include "scrivel/attachments/attachmentmodel.h"

#include <QPointer>
#include <QWidget>

using namespace Scrivel;

class Scrivel::ComposerViewBasePrivate
{
public:
    QPointer<AttachmentModel> attachmentModel;
    QPointer<QWidget> parentWidget;
    QString from;
    QString subject;
    QString to;
    QString cc;
    QString bcc;
    QString replyTo;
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

void ComposerViewBase::setTo(const QString &to)
{
    d->to = to;
}

void ComposerViewBase::setCc(const QString &cc)
{
    d->cc = cc;
}

void ComposerViewBase::setBcc(const QString &bcc)
{
    d->bcc = bcc;
}

void ComposerViewBase::setReplyTo(const QString &replyTo)
{
    d->replyTo = replyTo;
}

QString ComposerViewBase::to() const
{
    return Util::cleanedUpHeaderString(d->to);
}

QString ComposerViewBase::cc() const
{
    return Util::cleanedUpHeaderString(d->cc);
}

QString ComposerViewBase::bcc() const
{
    return Util::cleanedUpHeaderString(d->bcc);
}

QString ComposerViewBase::replyTo() const
{
    return Util::cleanedUpHeaderString(d->replyTo);
}

QWidget *ComposerViewBase::parentWidgetForGui() const
{
    return d->parentWidget;
}

void ComposerViewBase::setParentWidgetForGui(QWidget *widget)
{
    d->parentWidget = widget;
}
