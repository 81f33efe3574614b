#include "recipientseditorsidewidget.h"
#include "recipientseditor.h"
#include "recipientspicker.h"
#include "zuvowindowpositioner.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Scrivel;

RecipientsEditorSideWidget::RecipientsEditorSideWidget(RecipientsEditor *editor, QWidget *parent)
    : QWidget(parent)
    , mEditor(editor)
    , mTotalLabel(new QLabel(this))
    , mDistributionListButton(new QPushButton(zuvoi18nc("@action:button", "Save List..."), this))
    , mSelectButton(new QPushButton(
          zuvoi18nc("@action:button Open recipient selection dialog.", "Se&lect..."), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    mTotalLabel->setAlignment(Qt::AlignCenter);
    mTotalLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(mTotalLabel);
    mTotalLabel->hide();
    layout->addStretch(1);
    layout->addWidget(mDistributionListButton);
    mDistributionListButton->hide();
    layout->addWidget(mSelectButton);

    connect(mDistributionListButton, &QPushButton::clicked, this,
        &RecipientsEditorSideWidget::saveDistributionList);
    mDistributionListButton->setToolTip(
        zuvoi18nc("@info:tooltip", "Save recipients as distribution list"));
    connect(mSelectButton, &QPushButton::clicked, this, &RecipientsEditorSideWidget::pickRecipient);
    mSelectButton->setToolTip(zuvoi18nc("@info:tooltip", "Select recipients from address book"));
    updateTotalToolTip();
}

RecipientsEditorSideWidget::~RecipientsEditorSideWidget() = default;

RecipientsPicker *RecipientsEditorSideWidget::picker() const
{
    if (!mRecipientPicker) {
        auto *self = const_cast<RecipientsEditorSideWidget *>(this);
        mRecipientPicker = new RecipientsPicker(self);
        connect(mRecipientPicker, &RecipientsPicker::pickedRecipient, self,
            &RecipientsEditorSideWidget::pickedRecipient);
        mPickerPositioner = new ZuvoWindowPositioner(
            mSelectButton, mRecipientPicker, ZuvoWindowPositioner::Bottom);
    }
    return mRecipientPicker;
}

QLabel *RecipientsEditorSideWidget::totalLabel() const
{
    return mTotalLabel;
}

QPushButton *RecipientsEditorSideWidget::saveListButton() const
{
    return mDistributionListButton;
}

QPushButton *RecipientsEditorSideWidget::selectButton() const
{
    return mSelectButton;
}

void RecipientsEditorSideWidget::setFocus()
{
    mSelectButton->setFocus();
}

void RecipientsEditorSideWidget::setTotal(int recipients, int lines)
{
    const QString labelText = recipients > 0
        ? zuvoi18ncp("@info:status Number of recipients selected", "1 recipient", "%1 recipients",
            recipients)
        : zuvoi18nc("@info:status No recipients selected", "No recipients");
    if (lines >= 4) {
        mTotalLabel->setText(labelText);
        mTotalLabel->show();
        updateTotalToolTip();
        mDistributionListButton->show();
    } else {
        mTotalLabel->hide();
        mDistributionListButton->setVisible(lines == 3);
    }
}

void RecipientsEditorSideWidget::updateTotalToolTip()
{
    QString to;
    QString cc;
    QString bcc;
    QString replyTo;
    const Recipient::List recipients = mEditor->recipients();
    for (const Recipient::Ptr &recipient : recipients) {
        const QString entry = QLatin1String("&nbsp;&nbsp;") + recipient->email().toHtmlEscaped()
            + QLatin1String("<br/>");
        switch (recipient->type()) {
        case Recipient::To:
            to += entry;
            break;
        case Recipient::CC:
            cc += entry;
            break;
        case Recipient::BCC:
            bcc += entry;
            break;
        case Recipient::ReplyTo:
            replyTo += entry;
            break;
        default:
            break;
        }
    }
    QString text = zuvoi18nc("@info:tooltip %1 list of emails", "To:%1", to);
    if (!cc.isEmpty()) {
        text += zuvoi18nc("@info:tooltip %1 list of emails", "CC:%1", cc);
    }
    if (!bcc.isEmpty()) {
        text += zuvoi18nc("@info:tooltip %1 list of emails", "BCC:%1", bcc);
    }
    if (!replyTo.isEmpty()) {
        text += zuvoi18nc("@info:tooltip %1 list of emails", "Reply-To:%1", replyTo);
    }
    mTotalLabel->setToolTip(QStringLiteral("<html><body>%1</body></html>").arg(text));
}

void RecipientsEditorSideWidget::pickRecipient()
{
    const Recipient::Ptr recipient = mEditor->activeRecipient();
    if (!recipient) {
        return;
    }
    RecipientsPicker *p = picker();
    p->setDefaultType(recipient->type());
    p->clearSelection();
    mPickerPositioner->reposition();
    p->show();
    // The window frame is known once the picker is shown; place it again with it.
    mPickerPositioner->reposition();
}
