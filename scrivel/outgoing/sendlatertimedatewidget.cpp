/*
 * Pairs a date combo and a time combo and presents them as a single QDateTime. A change in either
 * combo reaches slotDateTimeChanged(), which reads both back through dateTime() and emits the
 * combined value, so the two combos are the sole storage. The minimum date is computed once, at
 * construction: a widget built at 23:30 adds 3600 seconds, lands on 00:30 and so starts at
 * tomorrow's date.
 */
#include "sendlatertimedatewidget.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvodatecombobox.h"
#include "zuvowidgetsaddons/zuvotimecombobox.h"

#include <QHBoxLayout>
#include <QLineEdit>

using namespace Scrivel;

SendLaterTimeDateWidget::SendLaterTimeDateWidget(QWidget *parent)
    : QWidget(parent)
{
    auto lay = new QHBoxLayout(this);
    lay->setContentsMargins({});
    mTimeComboBox = new ZuvoTimeComboBox(this);
    mTimeComboBox->setObjectName(QStringLiteral("time_sendlater"));
    mDateComboBox = new ZuvoDateComboBox(this);
    mDateComboBox->setObjectName(QStringLiteral("date_sendlater"));
    mDateComboBox->setOptions(ZuvoDateComboBox::Options(31));
    // The dialog starts an hour ahead; the earliest date is the one of that moment.
    mDateComboBox->setMinimumDate(QDateTime::currentDateTime().addSecs(3600).date(),
        zuvoi18n("You cannot select a date prior to the current date."));
    lay->addWidget(mDateComboBox);
    lay->addWidget(mTimeComboBox);

    connect(mTimeComboBox, &ZuvoTimeComboBox::timeChanged, this,
        &SendLaterTimeDateWidget::slotDateTimeChanged);
    connect(mDateComboBox, &ZuvoDateComboBox::dateChanged, this,
        &SendLaterTimeDateWidget::slotDateTimeChanged);
    // Forwards the raw text of the date field as it is edited, so listeners also hear about text
    // that is not a complete date.
    connect(mDateComboBox->lineEdit(), &QLineEdit::textChanged, this,
        &SendLaterTimeDateWidget::dateChanged);
}

SendLaterTimeDateWidget::~SendLaterTimeDateWidget() = default;

void SendLaterTimeDateWidget::slotDateTimeChanged()
{
    Q_EMIT dateTimeChanged(dateTime());
}

QDateTime SendLaterTimeDateWidget::dateTime() const
{
    return QDateTime(mDateComboBox->date(), mTimeComboBox->time());
}

void SendLaterTimeDateWidget::setDateTime(const QDateTime &datetime)
{
    mTimeComboBox->setTime(datetime.time());
    mDateComboBox->setDate(datetime.date());
}

#include "moc_sendlatertimedatewidget.cpp"
