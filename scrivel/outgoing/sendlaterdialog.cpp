/*
 * Lets the user pick a time and an optional repeat interval and writes the choice into a
 * SendLaterInfo. The constructor builds the form, sets defaults and then loads a given record over
 * them. OK records the action and, for a scheduled sending, the chosen time; info() copies the
 * widgets' state into the record whenever it is called, so it needs the dialog still alive.
 */
#include "sendlaterdialog.h"

#include "sendlaterinfo.h"
#include "sendlatertimedatewidget.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvoseparator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Scrivel
{
// The form "SendLaterWidget": when, and how often.
class SendLaterDialogForm
{
public:
    // Everything created here is a child of the given widget, which deletes it; the form's
    // pointers own nothing.
    void setupUi(QWidget *widget)
    {
        widget->setObjectName(QStringLiteral("SendLaterWidget"));
        widget->resize(452, 85);
        mGridLayout = new QGridLayout(widget);
        mGridLayout->setObjectName(QStringLiteral("gridLayout"));
        mGridLayout->setContentsMargins({});
        mLabel = new QLabel(zuvoi18n("Send at:"), widget);
        mLabel->setObjectName(QStringLiteral("mLabel"));
        mGridLayout->addWidget(mLabel, 0, 0);
        mDateTime = new SendLaterTimeDateWidget(widget);
        mDateTime->setObjectName(QStringLiteral("mDateTime"));
        mGridLayout->addWidget(mDateTime, 0, 1, 1, 2);
        mRecurrence = new QCheckBox(zuvoi18n("Repeat every:"), widget);
        mRecurrence->setObjectName(QStringLiteral("mRecurrence"));
        mGridLayout->addWidget(mRecurrence, 1, 0);
        mRecurrenceValue = new QSpinBox(widget);
        mRecurrenceValue->setObjectName(QStringLiteral("mRecurrenceValue"));
        // An interval of zero cannot be entered. A loaded value outside the range is clamped: 400
        // is shown as 365, and info() then writes 365 back.
        mRecurrenceValue->setRange(1, 365);
        mGridLayout->addWidget(mRecurrenceValue, 1, 1);
        mRecurrenceComboBox = new QComboBox(widget);
        mRecurrenceComboBox->setObjectName(QStringLiteral("mRecurrenceComboBox"));
        mGridLayout->addWidget(mRecurrenceComboBox, 1, 2);
    }

    QGridLayout *mGridLayout = nullptr;
    QLabel *mLabel = nullptr;
    SendLaterTimeDateWidget *mDateTime = nullptr;
    QCheckBox *mRecurrence = nullptr;
    QSpinBox *mRecurrenceValue = nullptr;
    QComboBox *mRecurrenceComboBox = nullptr;
};
}

using namespace Scrivel;

SendLaterDialog::SendLaterDialog(SendLaterInfo *info, QWidget *parent)
    : QDialog(parent)
    , mSendLaterWidget(std::make_unique<SendLaterDialogForm>())
    , mInfo(info)
{
    setWindowTitle(zuvoi18nc("@title:window", "Send Later"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("pelorin")));

    auto mainLayout = new QVBoxLayout(this);
    auto sendLaterWidget = new QWidget(this);
    mainLayout->addWidget(sendLaterWidget);
    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mOkButton = buttonBox->button(QDialogButtonBox::Ok);
    mOkButton->setObjectName(QStringLiteral("okbutton"));
    mOkButton->setDefault(true);
    mOkButton->setShortcut(Qt::CTRL | Qt::Key_Return);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SendLaterDialog::reject);
    mainLayout->addWidget(buttonBox);

    auto lay = new QVBoxLayout(sendLaterWidget);
    lay->setContentsMargins({});
    auto form = new QWidget(sendLaterWidget);
    mSendLaterWidget->setupUi(form);
    if (!info) {
        mDelay = new QCheckBox(zuvoi18nc("@option:check", "Delay"), sendLaterWidget);
        mDelay->setChecked(false);
        // setChecked() does not emit clicked(), so the slot is called by hand to start with the
        // date and repeat fields disabled.
        slotDelay(false);
        connect(mDelay, &QCheckBox::clicked, this, &SendLaterDialog::slotDelay);
        lay->addWidget(mDelay);
        mOkButton->setText(zuvoi18n("Send Later"));
    }
    // The button box's accepted() stays unconnected: slotOkClicked() has to set the action before
    // it calls accept() itself.
    connect(mOkButton, &QPushButton::clicked, this, &SendLaterDialog::slotOkClicked);
    lay->addWidget(form);
    lay->addWidget(new ZuvoSeparator(sendLaterWidget));

    connect(mSendLaterWidget->mRecurrence, &QCheckBox::clicked, this,
        &SendLaterDialog::slotRecurrenceClicked);
    connect(mSendLaterWidget->mDateTime, &SendLaterTimeDateWidget::dateChanged, this,
        &SendLaterDialog::slotDateChanged);

    // Proposes one hour from now: opened at 14:05, the dialog shows 15:05.
    mSendLaterWidget->mDateTime->setDateTime(QDateTime::currentDateTime().addSecs(3600));
    // The position in this list is cast to and from SendLaterInfo::RecurrenceUnit, so both must
    // keep the same order: "Months" is entry 2 and Months is 2.
    mSendLaterWidget->mRecurrenceComboBox->addItems(
        { zuvoi18n("Days"), zuvoi18n("Weeks"), zuvoi18n("Months"), zuvoi18n("Years") });
    mSendLaterWidget->mRecurrenceValue->setEnabled(false);
    mSendLaterWidget->mRecurrenceComboBox->setEnabled(false);
    // Loading comes last, so the record's values replace the defaults and the unit list is already
    // filled when its entry is selected.
    if (info) {
        load(info);
    }
    resize(180, 120);
}

// Defined here, where SendLaterDialogForm is complete, as the unique_ptr needs the full type to
// delete it.
SendLaterDialog::~SendLaterDialog() = default;

void SendLaterDialog::slotDateChanged(const QString &date)
{
    // An empty date string blocks OK until the signal brings a non-empty one.
    mOkButton->setEnabled(!date.isEmpty());
}

void SendLaterDialog::load(const SendLaterInfo *info)
{
    mSendLaterWidget->mDateTime->setDateTime(info->dateTime());
    const bool recurrence = info->isRecurrence();
    mSendLaterWidget->mRecurrence->setChecked(recurrence);
    // Ticking the box from code does not emit clicked(), so slotRecurrenceClicked() does not run
    // and both fields are enabled here.
    mSendLaterWidget->mRecurrenceValue->setEnabled(recurrence);
    mSendLaterWidget->mRecurrenceComboBox->setEnabled(recurrence);
    mSendLaterWidget->mRecurrenceValue->setValue(info->recurrenceEachValue());
    mSendLaterWidget->mRecurrenceComboBox->setCurrentIndex(
        static_cast<int>(info->recurrenceUnit()));
}

SendLaterInfo *SendLaterDialog::info()
{
    if (!mInfo) {
        mInfo = new SendLaterInfo();
    }
    // A record given to the constructor is changed in place, whatever action() says, so a caller
    // that wants to honour Cancel checks action() first.
    mInfo->setRecurrence(mSendLaterWidget->mRecurrence->isChecked());
    mInfo->setRecurrenceEachValue(mSendLaterWidget->mRecurrenceValue->value());
    mInfo->setRecurrenceUnit(static_cast<SendLaterInfo::RecurrenceUnit>(
        mSendLaterWidget->mRecurrenceComboBox->currentIndex()));
    // The stored time is valid only after OK chose a scheduled sending; before that, or for the
    // outbox, the record gets what the date widget shows now.
    if (mSendDateTime.isValid()) {
        mInfo->setDateTime(mSendDateTime);
    } else {
        mInfo->setDateTime(mSendLaterWidget->mDateTime->dateTime());
    }
    return mInfo;
}

void SendLaterDialog::slotRecurrenceClicked(bool clicked)
{
    mSendLaterWidget->mRecurrenceValue->setEnabled(clicked);
    mSendLaterWidget->mRecurrenceComboBox->setEnabled(clicked);
}

SendLaterDialog::SendLaterAction SendLaterDialog::action() const
{
    // Stays NoAction until OK is clicked, so a cancelled dialog reports NoAction.
    return mAction;
}

void SendLaterDialog::slotOkClicked()
{
    // Without the "Delay" box, that is when changing an existing record, OK always schedules.
    if (mDelay && !mDelay->isChecked()) {
        mAction = PutInOutbox;
    } else {
        mSendDateTime = mSendLaterWidget->mDateTime->dateTime();
        mAction = SendAtDateTime;
    }
    accept();
}

void SendLaterDialog::slotDelay(bool delayEnabled)
{
    mSendLaterWidget->mLabel->setEnabled(delayEnabled);
    mSendLaterWidget->mDateTime->setEnabled(delayEnabled);
    mSendLaterWidget->mRecurrence->setEnabled(delayEnabled);
    // Turning the delay on must not open the interval fields while the repeat box is unticked.
    const bool recurrence = delayEnabled && mSendLaterWidget->mRecurrence->isChecked();
    mSendLaterWidget->mRecurrenceValue->setEnabled(recurrence);
    mSendLaterWidget->mRecurrenceComboBox->setEnabled(recurrence);
    if (!delayEnabled) {
        // Sending through the outbox needs no date, so OK comes back even if an empty date had
        // disabled it.
        mOkButton->setEnabled(true);
    }
}

#include "moc_sendlaterdialog.cpp"
