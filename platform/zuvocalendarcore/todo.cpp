#include "todo.h"

#include <libical/ical.h>

#include <QTimeZone>

using namespace ZuvoCalendarCore;

namespace
{
icaltimetype toIcalTime(const QDateTime &dt, bool dateOnly)
{
    icaltimetype t = icaltime_null_time();
    QDateTime when = dt;
    // Offset times and times in a zone other than the system's are moved to UTC: 14:00 at +02:00
    // is written as 12:00 UTC, while a local 14:00 keeps its digits and gets no zone.
    const bool utc = dt.timeSpec() == Qt::UTC || dt.timeSpec() == Qt::OffsetFromUTC
        || (dt.timeSpec() == Qt::TimeZone && dt.timeZone() != QTimeZone::systemTimeZone());
    // An all-day due skips the conversion, since midnight at +02:00 is 22:00 UTC of the day before
    // and the date would shift.
    if (utc && !dateOnly) {
        when = dt.toUTC();
    }
    t.year = when.date().year();
    t.month = when.date().month();
    t.day = when.date().day();
    if (dateOnly) {
        t.is_date = 1;
        return t;
    }
    t.hour = when.time().hour();
    t.minute = when.time().minute();
    t.second = when.time().second();
    if (utc) {
        t.zone = icaltimezone_get_utc_timezone();
    }
    return t;
}

QDateTime fromIcalTime(const icaltimetype &t, bool *dateOnly)
{
    *dateOnly = t.is_date;
    const QDate date(t.year, t.month, t.day);
    if (t.is_date) {
        return QDateTime(date, QTime(0, 0));
    }
    const QTime time(t.hour, t.minute, t.second);
    if (icaltime_is_utc(t)) {
        return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime(date, time);
}
}

Todo::Todo() = default;
Todo::~Todo() = default;

QString Todo::todoMimeType()
{
    return QStringLiteral("application/x-vnd.zuvo.calendar.todo");
}

void Todo::setDtDue(const QDateTime &due, bool allDay)
{
    mDue = due;
    mAllDay = allDay;
}

QByteArray Todo::typeStr() const
{
    return QByteArrayLiteral("VTODO");
}

QByteArray Todo::toICalendar() const
{
    icalcomponent *calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Zuvo//ZuvoCalendarCore//EN"));
    icalcomponent *todo = icalcomponent_new_vtodo();
    icalcomponent_add_property(todo, icalproperty_new_uid(uid().toUtf8().constData()));
    icalcomponent_add_property(todo,
        icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    if (!summary().isEmpty()) {
        icalcomponent_add_property(todo, icalproperty_new_summary(summary().toUtf8().constData()));
    }
    if (mDue.isValid()) {
        icalcomponent_add_property(todo, icalproperty_new_due(toIcalTime(mDue, mAllDay)));
    }
    icalcomponent_add_component(calendar, todo);
    // The "_r" call hands over a buffer that the caller owns, so it is copied and then given back
    // to libical.
    char *text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray result(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return result;
}

Todo::Ptr Todo::fromICalendar(const QByteArray &data)
{
    icalcomponent *root = icalparser_parse_string(data.constData());
    if (!root) {
        return {};
    }
    // A bare VTODO is itself the root and would not be found among its own children.
    icalcomponent *vtodo = icalcomponent_isa(root) == ICAL_VTODO_COMPONENT
        ? root
        : icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT);
    Todo::Ptr result;
    if (vtodo) {
        result = Todo::Ptr::create();
        if (icalproperty *p = icalcomponent_get_first_property(vtodo, ICAL_UID_PROPERTY)) {
            result->setUid(QString::fromUtf8(icalproperty_get_uid(p)));
        }
        if (icalproperty *p = icalcomponent_get_first_property(vtodo, ICAL_SUMMARY_PROPERTY)) {
            result->setSummary(QString::fromUtf8(icalproperty_get_summary(p)));
        }
        if (icalproperty *p = icalcomponent_get_first_property(vtodo, ICAL_DUE_PROPERTY)) {
            bool dateOnly = false;
            const QDateTime due = fromIcalTime(icalproperty_get_due(p), &dateOnly);
            result->setDtDue(due, dateOnly);
        }
    }
    // Freeing the root also frees vtodo and its properties, so this has to follow the copying.
    // Without a VTODO the result is still null here.
    icalcomponent_free(root);
    return result;
}
