// A to-do with a due date-time, readable and writable as an iCalendar VTODO.
#pragma once

#include "zuvocalendarcore/incidence.h"

#include <QDateTime>

namespace ZuvoCalendarCore
{
class ZUVOCALENDARCORE_EXPORT Todo : public Incidence
{
public:
    using Ptr = QSharedPointer<Todo>;

    Todo();
    ~Todo() override;

    // The item MIME type under which the storage service keeps to-dos.
    static QString todoMimeType();

    [[nodiscard]] QDateTime dtDue() const { return mDue; }
    [[nodiscard]] bool hasDueDate() const { return mDue.isValid(); }
    // allDay: only the date counts (written as a DATE value); otherwise a local date-time.
    void setDtDue(const QDateTime &due, bool allDay = false);
    [[nodiscard]] bool allDay() const { return mAllDay; }

    QByteArray typeStr() const override;
    // VCALENDAR (VERSION 2.0, PRODID) holding one VTODO with UID, DTSTAMP, SUMMARY and DUE.
    // A local due time is written as floating time, a UTC one with "Z", another offset in UTC.
    QByteArray toICalendar() const override;
    // The first VTODO of an iCalendar text; null for text libical cannot read or without one.
    static Ptr fromICalendar(const QByteArray &data);

private:
    QDateTime mDue;
    bool mAllDay = false;
};
}
