/*
 * Fills an editable combo box with quarter-hour times and keeps the current time in a private
 * object. Picking an entry or finishing a valid edit goes through setTime() and then emits
 * timeEntered, while typing that parses emits timeEdited alone and leaves the stored time as it
 * was.
 */
#include "zuvotimecombobox.h"

#include <QLineEdit>
#include <QLocale>

class ZuvoTimeComboBoxPrivate
{
public:
    QTime mTime;
};

ZuvoTimeComboBox::ZuvoTimeComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(std::make_unique<ZuvoTimeComboBoxPrivate>())
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // 1440 minutes in steps of 15 give 96 entries; the last, minute 1425, becomes 23:45.
    for (int minutes = 0; minutes < 24 * 60; minutes += 15) {
        const QTime t(minutes / 60, minutes % 60);
        // The time itself goes along as item data, so a pick needs no parsing.
        addItem(QLocale().toString(t, QLocale::ShortFormat), t);
    }
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QTime t = itemData(index).toTime();
        setTime(t);
        Q_EMIT timeEntered(t);
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this]() {
        // Text that does not parse in the locale's short format changes nothing and emits nothing.
        const QTime t = QLocale().toTime(currentText().trimmed(), QLocale::ShortFormat);
        if (t.isValid()) {
            setTime(t);
            Q_EMIT timeEntered(t);
        }
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const QTime t = QLocale().toTime(text.trimmed(), QLocale::ShortFormat);
        if (t.isValid()) {
            Q_EMIT timeEdited(t);
        }
    });
    setTime(QTime(0, 0));
}

ZuvoTimeComboBox::~ZuvoTimeComboBox() = default;

QTime ZuvoTimeComboBox::time() const
{
    return d->mTime;
}

void ZuvoTimeComboBox::setTime(const QTime &time)
{
    const bool changed = time != d->mTime;
    d->mTime = time;
    // Rewritten even when the time is equal, which brings a typed variant back to the locale's
    // form.
    setEditText(QLocale().toString(time, QLocale::ShortFormat));
    if (changed) {
        Q_EMIT timeChanged(time);
    }
}
