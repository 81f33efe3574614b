// A combo box for a date: typed, picked from a calendar, or from keywords such as "Tomorrow".
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QComboBox>
#include <QDate>

#include <memory>

class ZuvoDateComboBoxPrivate;

// Holds one date that may lie outside the limits; callers check isValid() before relying on it.
class ZUVOWIDGETSADDONS_EXPORT ZuvoDateComboBox : public QComboBox
{
    Q_OBJECT
public:
    // Bit values that combine: the default set is 1 + 2 + 4 + 8 = 15, without WarnOnInvalid.
    enum Option
    {
        EditDate = 1,
        SelectDate = 2,
        DatePicker = 4,
        DateKeywords = 8,
        WarnOnInvalid = 16,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit ZuvoDateComboBox(QWidget *parent = nullptr);
    // Defined in the .cpp, because unique_ptr needs the complete private class to delete it.
    ~ZuvoDateComboBox() override;

    [[nodiscard]] QDate date() const;
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] Options options() const;
    void setOptions(Options options);
    [[nodiscard]] QDate minimumDate() const;
    void setMinimumDate(const QDate &minDate, const QString &minWarnMsg = {});
    [[nodiscard]] QDate maximumDate() const;
    void setMaximumDate(const QDate &maxDate, const QString &maxWarnMsg = {});

public Q_SLOTS:
    void setDate(const QDate &date);

Q_SIGNALS:
    // Sent by setDate only when the date differs.
    void dateChanged(const QDate &date);
    // Sent while typing, whenever the text so far is a valid date.
    void dateEdited(const QDate &date);
    // Sent once editing finishes with a readable date.
    void dateEntered(const QDate &date);

private:
    void parseEditText();
    std::unique_ptr<ZuvoDateComboBoxPrivate> const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoDateComboBox::Options)
