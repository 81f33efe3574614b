/*
 * Keeps one current date and shows it as locale-formatted text in an editable combo box. Finished
 * typing goes through parseEditText to setDate, which stores the date, rewrites the text and
 * reports a change. The limits are only consulted by isValid, so a date outside them can still be
 * set.
 */
#include "zuvodatecombobox.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QLineEdit>
#include <QLocale>

class ZuvoDateComboBoxPrivate
{
public:
    QDate mDate;
    QDate mMinDate;
    QDate mMaxDate;
    QString mMinWarn;
    QString mMaxWarn;
    ZuvoDateComboBox::Options mOptions = ZuvoDateComboBox::EditDate | ZuvoDateComboBox::SelectDate
        | ZuvoDateComboBox::DatePicker | ZuvoDateComboBox::DateKeywords;
};

ZuvoDateComboBox::ZuvoDateComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(std::make_unique<ZuvoDateComboBoxPrivate>())
{
    // Must come first: lineEdit() is null until the combo box is editable.
    setEditable(true);
    // Keeps Return from adding the typed text as a new list item.
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &ZuvoDateComboBox::parseEditText);
    // Announces a date while the user is still typing, without storing it.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const QDate date = QLocale().toDate(text, QLocale::ShortFormat);
        if (date.isValid()) {
            Q_EMIT dateEdited(date);
        }
    });
    setDate(QDate::currentDate());
}

ZuvoDateComboBox::~ZuvoDateComboBox() = default;

QDate ZuvoDateComboBox::date() const
{
    return d->mDate;
}

bool ZuvoDateComboBox::isValid() const
{
    // Both limits are inclusive, and an invalid limit means there is none.
    return d->mDate.isValid() && (!d->mMinDate.isValid() || d->mDate >= d->mMinDate)
        && (!d->mMaxDate.isValid() || d->mDate <= d->mMaxDate);
}

ZuvoDateComboBox::Options ZuvoDateComboBox::options() const
{
    return d->mOptions;
}

void ZuvoDateComboBox::setOptions(Options options)
{
    d->mOptions = options;
    setEditable(options.testFlag(EditDate));
    if (lineEdit()) {
        // Turning editing off deletes the line edit, so a new one must be connected; the unique
        // connection keeps an existing one from being parsed twice.
        connect(lineEdit(), &QLineEdit::editingFinished, this, &ZuvoDateComboBox::parseEditText,
            Qt::UniqueConnection);
    }
    clear();
    if (options.testFlag(DateKeywords)) {
        // Each keyword carries its date as item data, which parseEditText reads after finding the
        // label.
        addItem(zuvoi18nc("@item:inlistbox", "Today"), QDate::currentDate());
        addItem(zuvoi18nc("@item:inlistbox", "Tomorrow"), QDate::currentDate().addDays(1));
        addItem(zuvoi18nc("@item:inlistbox", "Next Week"), QDate::currentDate().addDays(7));
        addItem(zuvoi18nc("@item:inlistbox", "Next Month"), QDate::currentDate().addMonths(1));
    }
    // clear() and addItem() can change the edit text, so the current date is written back last.
    setEditText(QLocale().toString(d->mDate, QLocale::ShortFormat));
}

QDate ZuvoDateComboBox::minimumDate() const
{
    return d->mMinDate;
}

void ZuvoDateComboBox::setMinimumDate(const QDate &minDate, const QString &minWarnMsg)
{
    d->mMinDate = minDate;
    d->mMinWarn = minWarnMsg;
}

QDate ZuvoDateComboBox::maximumDate() const
{
    return d->mMaxDate;
}

void ZuvoDateComboBox::setMaximumDate(const QDate &maxDate, const QString &maxWarnMsg)
{
    d->mMaxDate = maxDate;
    d->mMaxWarn = maxWarnMsg;
}

void ZuvoDateComboBox::setDate(const QDate &date)
{
    const bool changed = date != d->mDate;
    d->mDate = date;
    if (isEditable()) {
        setEditText(QLocale().toString(date, QLocale::ShortFormat));
    }
    if (changed) {
        Q_EMIT dateChanged(date);
    }
}

// Tries the locale's short format, then ISO, then an item label, so "Tomorrow" yields tomorrow's
// date. Unreadable text leaves the stored date alone and emits nothing.
void ZuvoDateComboBox::parseEditText()
{
    const QString text = currentText().trimmed();
    QDate date = QLocale().toDate(text, QLocale::ShortFormat);
    if (!date.isValid()) {
        date = QDate::fromString(text, Qt::ISODate);
    }
    if (!date.isValid()) {
        const int index = findText(text);
        if (index >= 0) {
            date = itemData(index).toDate();
        }
    }
    if (!date.isValid()) {
        return;
    }
    setDate(date);
    // Emitted even when the date is unchanged, unlike dateChanged.
    Q_EMIT dateEntered(date);
}
