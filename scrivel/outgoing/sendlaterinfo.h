// The record of one message scheduled with the send-later agent: when, how often, and which
// stored item.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QDateTime>
#include <QDebug>
#include <QString>

namespace Scrivel
{
class SCRIVEL_EXPORT SendLaterInfo
{
public:
    // The order of the dialog's unit list.
    enum RecurrenceUnit : quint8
    {
        Days = 0,
        Weeks,
        Months,
        Years,
    };

    SendLaterInfo() = default;

    // An item id and a valid date-time.
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] QString to() const { return mTo; }
    void setTo(const QString &to) { mTo = to; }
    [[nodiscard]] QString subject() const { return mSubject; }
    void setSubject(const QString &subject) { mSubject = subject; }
    [[nodiscard]] QDateTime dateTime() const { return mDateTime; }
    void setDateTime(const QDateTime &time) { mDateTime = time; }
    // Kept in the record only; never sent to the agent.
    [[nodiscard]] QDateTime lastDateTimeSend() const { return mLastDateTimeSend; }
    void setLastDateTimeSend(const QDateTime &date) { mLastDateTimeSend = date; }
    [[nodiscard]] qint64 itemId() const { return mId; }
    void setItemId(qint64 id) { mId = id; }
    [[nodiscard]] int recurrenceEachValue() const { return mRecurrenceEachValue; }
    void setRecurrenceEachValue(int value) { mRecurrenceEachValue = value; }
    [[nodiscard]] RecurrenceUnit recurrenceUnit() const { return mRecurrenceUnit; }
    void setRecurrenceUnit(RecurrenceUnit unit) { mRecurrenceUnit = unit; }
    [[nodiscard]] bool isRecurrence() const { return mRecurrence; }
    void setRecurrence(bool b) { mRecurrence = b; }

    bool operator==(const SendLaterInfo &other) const;

private:
    QString mTo;
    QString mSubject;
    QDateTime mDateTime;
    QDateTime mLastDateTimeSend;
    qint64 mId = -1;
    int mRecurrenceEachValue = 1;
    RecurrenceUnit mRecurrenceUnit = Days;
    bool mRecurrence = false;
};
}

SCRIVEL_EXPORT QDebug operator<<(QDebug debug, const Scrivel::SendLaterInfo &info);
