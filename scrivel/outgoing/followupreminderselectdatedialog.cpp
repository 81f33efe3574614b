/*
 * Builds a modal form with a date field, preset to tomorrow, and a list of folders for the to-do.
 * updateOkButton() reacts to changes in either field and enables OK when both values are usable,
 * and accept() checks date and folder again before it closes the dialog. The getters read the
 * widgets directly, so callers must fetch the results while the dialog still exists.
 */
#include "followupreminderselectdatedialog.h"

#include "olvenda/collectioncombobox.h"
#include "zuvocalendarcore/todo.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvodatecombobox.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Scrivel;

// Plain pointers to widgets that belong to the dialog through Qt's parent chain; nothing is
// deleted through them.
class Scrivel::FollowUpReminderSelectDateDialogPrivate
{
public:
    ZuvoDateComboBox *mDateComboBox = nullptr;
    Olvenda::CollectionComboBox *mCollectionCombobox = nullptr;
    QPushButton *mOkButton = nullptr;
};

FollowUpReminderSelectDateDialog::FollowUpReminderSelectDateDialog(
    QWidget *parent, QAbstractItemModel *model)
    : QDialog(parent)
    , d(std::make_unique<FollowUpReminderSelectDateDialogPrivate>())
{
    setWindowTitle(zuvoi18nc("@title:window", "Select Date"));
    setModal(true);
    auto mainLayout = new QVBoxLayout(this);
    auto mainWidget = new QWidget(this);
    mainLayout->addWidget(mainWidget);

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    d->mOkButton = buttonBox->button(QDialogButtonBox::Ok);
    d->mOkButton->setObjectName(QStringLiteral("ok_button"));
    d->mOkButton->setDefault(true);
    d->mOkButton->setShortcut(Qt::CTRL | Qt::Key_Return);
    // Connected to this class's accept(), so that OK passes through its checks before the dialog
    // closes.
    connect(
        buttonBox, &QDialogButtonBox::accepted, this, &FollowUpReminderSelectDateDialog::accept);
    connect(
        buttonBox, &QDialogButtonBox::rejected, this, &FollowUpReminderSelectDateDialog::reject);
    mainLayout->addWidget(buttonBox);

    auto topLayout = new QVBoxLayout(mainWidget);
    topLayout->setContentsMargins({});
    auto formLayout = new QFormLayout;
    formLayout->setContentsMargins({});
    topLayout->addLayout(formLayout);

    d->mDateComboBox = new ZuvoDateComboBox(mainWidget);
    d->mDateComboBox->setObjectName(QStringLiteral("datecombobox"));
    const QDate currentDate = QDate::currentDate();
    // Today is the earliest choice, while the preset is a day ahead: opened on 30 April, the field
    // starts at 1 May.
    d->mDateComboBox->setMinimumDate(currentDate, QString());
    d->mDateComboBox->setDate(currentDate.addDays(1));
    formLayout->addRow(zuvoi18n("Date:"), d->mDateComboBox);

    d->mCollectionCombobox = new Olvenda::CollectionComboBox(model, mainWidget);
    d->mCollectionCombobox->setObjectName(QStringLiteral("collectioncombobox"));
    d->mCollectionCombobox->setMinimumWidth(250);
    // The two filters narrow the list to folders that permit new items and take to-dos. If none
    // match, the list is empty and OK stays disabled.
    d->mCollectionCombobox->setAccessRightsFilter(Olvenda::Collection::CanCreateItem);
    d->mCollectionCombobox->setMimeTypeFilter({ ZuvoCalendarCore::Todo::todoMimeType() });
    formLayout->addRow(zuvoi18n("Store to-do in:"), d->mCollectionCombobox);

    // The text is watched rather than a chosen date, so a half-typed or cleared entry disables OK
    // as well.
    connect(d->mDateComboBox->lineEdit(), &QLineEdit::textChanged, this,
        &FollowUpReminderSelectDateDialog::updateOkButton);
    connect(d->mCollectionCombobox, &QComboBox::currentIndexChanged, this,
        &FollowUpReminderSelectDateDialog::updateOkButton);
    // The fields were filled before the signals were connected, so the first state of the button
    // has to be set by hand.
    updateOkButton();
}

FollowUpReminderSelectDateDialog::~FollowUpReminderSelectDateDialog() = default;

void FollowUpReminderSelectDateDialog::updateOkButton()
{
    // The count is tested first, so an empty list is never asked for its current folder.
    d->mOkButton->setEnabled(!d->mDateComboBox->currentText().isEmpty()
        && d->mDateComboBox->date().isValid() && d->mCollectionCombobox->count() > 0
        && d->mCollectionCombobox->currentCollection().isValid());
}

QDate FollowUpReminderSelectDateDialog::selectedDate() const
{
    return d->mDateComboBox->date();
}

Olvenda::Collection FollowUpReminderSelectDateDialog::collection() const
{
    return d->mCollectionCombobox->currentCollection();
}

void FollowUpReminderSelectDateDialog::accept()
{
    const QDate date = selectedDate();
    // The current date is read anew because the dialog may have been open past midnight, which
    // leaves the minimum from the constructor a day behind. A null date compares lower than a
    // valid one and is refused here too.
    if (date < QDate::currentDate()) {
        ZuvoMessageBox::error(this,
            zuvoi18n("The selected date must be greater than the current date."),
            zuvoi18nc("@title:window", "Invalid date"));
        return;
    }
    if (!d->mCollectionCombobox->currentCollection().isValid()) {
        ZuvoMessageBox::error(this, zuvoi18n("The selected folder is not valid."),
            zuvoi18nc("@title:window", "Invalid folder"));
        return;
    }
    QDialog::accept();
}

#include "moc_followupreminderselectdatedialog.cpp"
