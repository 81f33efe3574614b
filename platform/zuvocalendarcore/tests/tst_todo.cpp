// The to-do's iCalendar text, read back with libical's own parser, and the round trip.
#include "zuvocalendarcore/todo.h"

#include "testsupport/testenvironment.h"

#include <libical/ical.h>

#include <QTest>

using namespace ZuvoCalendarCore;

class TodoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vtodoParsedByLibical()
    {
        Todo todo;
        // Semicolons and commas must be escaped in iCalendar text, and the quotes and angle
        // brackets have to survive too. The comparison below uses libical's unescaped value.
        todo.setSummary(QStringLiteral(
            "Wait answer from \"Plan; \"v2\", ok\" send to \"Bob <bob@example.org>\""));
        // A timed due date at midnight, the case most easily mistaken for a date without a time;
        // hour and is_date are checked for that reason.
        todo.setDtDue(QDateTime(QDate(2031, 3, 3), QTime(0, 0)), false);
        const QByteArray ics = todo.toICalendar();
        QVERIFY(ics.contains("BEGIN:VTODO"));

        icalcomponent *root = icalparser_parse_string(ics.constData());
        QVERIFY(root);
        QCOMPARE(icalcomponent_isa(root), ICAL_VCALENDAR_COMPONENT);
        icalcomponent *vtodo = icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT);
        QVERIFY(vtodo);
        QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(vtodo)), todo.summary());
        QCOMPARE(QString::fromUtf8(icalcomponent_get_uid(vtodo)), todo.uid());
        const icaltimetype due = icalcomponent_get_due(vtodo);
        QCOMPARE(due.year, 2031);
        QCOMPARE(due.month, 3);
        QCOMPARE(due.day, 3);
        QCOMPARE(due.hour, 0);
        QVERIFY(!due.is_date);
        // Local midnight: floating time, not converted to UTC.
        QVERIFY(!icaltime_is_utc(due));
        // Frees the whole tree, including vtodo, so it has to come after the last use of either.
        icalcomponent_free(root);
    }

    // Qt Test runs roundTrip once for each of these rows.
    void roundTrip_data()
    {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("allDay");
        QTest::newRow("local") << QDateTime(QDate(2031, 3, 3), QTime(0, 0)) << false;
        // The seconds are not zero, so losing them would fail the comparison.
        QTest::newRow("utc") << QDateTime(QDate(2030, 1, 1), QTime(12, 30, 5), Qt::UTC) << false;
        QTest::newRow("all day") << QDateTime(QDate(2029, 12, 31), QTime(0, 0)) << true;
    }
    void roundTrip()
    {
        QFETCH(QDateTime, due);
        QFETCH(bool, allDay);
        Todo todo;
        todo.setSummary(QStringLiteral("Ümlaut, comma; semicolon"));
        todo.setDtDue(due, allDay);
        const Todo::Ptr back = Todo::fromICalendar(todo.toICalendar());
        QVERIFY(back);
        QCOMPARE(back->uid(), todo.uid());
        QCOMPARE(back->summary(), todo.summary());
        QCOMPARE(back->dtDue(), due);
        QCOMPARE(back->allDay(), allDay);
    }

    void unreadable()
    {
        QVERIFY(!Todo::fromICalendar("not a calendar"));
        // A well-formed calendar without a VTODO must give null as well, not an empty to-do.
        QVERIFY(!Todo::fromICalendar("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"));
    }

    // Both temporaries are alive during the comparison, each with its own generated uid.
    void uidsDiffer() { QVERIFY(Todo().uid() != Todo().uid()); }
};

ZUVO_TEST_CORE_MAIN(TodoTest)
#include "tst_todo.moc"
