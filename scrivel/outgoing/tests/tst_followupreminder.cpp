// Follow-up reminders: the to-do stored in a calendar folder (read back as iCalendar with
// libical), the reminder registered with an agent double over a private session bus, the
// failures (and the to-do they must not leave behind), the query and the date dialog.
#include "scrivel/outgoing/followupreminder.h"
#include "scrivel/outgoing/followupremindercreatejob.h"
#include "scrivel/outgoing/followupreminderselectdatedialog.h"

#include "outgoingtestutil.h"
#include "privatebus.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "olvenda/collectioncombobox.h"
#include "olvenda/job.h"
#include "olvenda/testing/store.h"
#include "zuvocalendarcore/todo.h"
#include "zuvowidgetsaddons/zuvodatecombobox.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <libical/ical.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace Scrivel;
using namespace OutgoingTest;
using Olvenda::Testing::Store;

// Each test starts from what init() leaves: a store with one calendar folder and no agent on the
// bus. Tests that need the agent call registerDouble() themselves; the bus daemon is shared by
// them all.
class FollowUpReminderTest : public QObject
{
    Q_OBJECT

    PrivateBus mBus;
    // One object for the whole run. Its recorded calls and switches would leak from test to test
    // if init() did not reset them.
    FollowUpReminderAgentDouble mAgent;
    Olvenda::Collection mCalendar;

    void registerDouble()
    {
        // A failed QVERIFY in a helper returns from the helper only. The test is marked as failed
        // but its body goes on.
        QVERIFY(registerAgent(mBus.agentConnection(), &mAgent, FollowUpReminder::agentServiceName(),
            FollowUpReminder::dbusPath()));
    }

    // Builds a complete, valid job without starting it, so a test can spoil a single value first.
    // Without the folder the job gets no collection for a to-do.
    FollowupReminderCreateJob *newJob(bool withFolder = true)
    {
        auto job = new FollowupReminderCreateJob;
        job->setMessageId(QStringLiteral("<sent@example.org>"));
        job->setSubject(QStringLiteral("Plan \"v2\""));
        job->setTo(QStringLiteral("Bob <bob@y.org>"));
        job->setFollowUpReminderDate(QDate(2031, 3, 3));
        if (withFolder) {
            job->setCollectionToDo(mCalendar);
        }
        return job;
    }

    struct Outcome
    {
        // -1 stands for "no result yet". It is also what run() returns after a time-out, so a
        // comparison with 0 or with one of the expected error codes then fails.
        int error = -1;
        QString text;
    };
    Outcome run(FollowupReminderCreateJob *job)
    {
        Outcome outcome;
        // Connected before start(), because a job may report its result inside that call, as
        // invalidInfo() shows.
        connect(job, &ZuvoJob::result, this, [&outcome](ZuvoJob *j) {
            outcome.error = j->error();
            outcome.text = j->errorText();
        });
        job->start();
        if (!QTest::qWaitFor([&] { return outcome.error != -1; }, 10000)) {
            return {};
        }
        return outcome;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_TOOL("dbus-daemon");
        // Has to come before the first use of the session bus in this process, or the library's
        // calls would go to another bus.
        QVERIFY2(mBus.start(), "dbus-daemon could not be started");
    }
    void cleanupTestCase() { mBus.stop(); }

    // QtTest runs this before each test function and, for data-driven tests, before each row, so
    // the rows do not see each other's to-dos or calls.
    void init()
    {
        Store::reset();
        ZuvoMessageBox::Testing::reset();
        Olvenda::Collection calendar;
        calendar.setName(QStringLiteral("Calendar"));
        calendar.setParentCollection(Olvenda::Collection::root());
        // The to-do type is what makes this folder a choice for the date dialog;
        // dialogWithoutTodoFolder() covers a store without such a folder.
        calendar.setContentMimeTypes({ ZuvoCalendarCore::Todo::todoMimeType() });
        mCalendar = Store::createCollection(calendar);
        QVERIFY(mCalendar.isValid());
        // Assigns the AgentState part only. The double as a whole is a QObject and cannot be
        // assigned.
        static_cast<AgentState &>(mAgent) = AgentState();
        // Removes what the previous test registered. Otherwise the "not running" cases would still
        // find an agent, and registerDouble() would find its path taken.
        unregisterAgent(mBus.agentConnection(), FollowUpReminder::agentServiceName(),
            FollowUpReminder::dbusPath());
    }

    void todoAndReminder()
    {
        registerDouble();
        const Outcome outcome = run(newJob());
        QCOMPARE(outcome.error, 0);
        const Olvenda::Item::List todos = Store::items(mCalendar);
        QCOMPARE(todos.size(), 1);
        QCOMPARE(todos.first().mimeType(), ZuvoCalendarCore::Todo::todoMimeType());

        QCOMPARE(mAgent.calls.size(), 1);
        const QVariantList call = mAgent.calls.first();
        QCOMPARE(call.value(1).toString(), QStringLiteral("<sent@example.org>"));
        // newJob() sets no item id for the original message, and -1 is what reaches the agent in
        // its place.
        QCOMPARE(call.value(2).toLongLong(), qint64(-1));
        QCOMPARE(call.value(3).toString(), QStringLiteral("Bob <bob@y.org>"));
        QCOMPARE(call.value(4).toString(), QStringLiteral("Plan \"v2\""));
        QCOMPARE(call.value(5).toDate(), QDate(2031, 3, 3));
        // The agent is told the id of the to-do just stored, which means the to-do has to exist
        // before the reminder is registered.
        QCOMPARE(call.value(6).toLongLong(), todos.first().id());

        // The to-do as a real VTODO, read by libical.
        const auto incidence
            = Store::item(todos.first().id()).payload<ZuvoCalendarCore::Incidence::Ptr>();
        QVERIFY(incidence);
        const QByteArray ics = incidence->toICalendar();
        icalcomponent *root = icalparser_parse_string(ics.constData());
        QVERIFY(root);
        icalcomponent *vtodo = icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT);
        QVERIFY(vtodo);
        QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(vtodo)),
            QStringLiteral("Wait answer from \"Plan \"v2\"\" send to \"Bob <bob@y.org>\""));
        const icaltimetype due = icalcomponent_get_due(vtodo);
        QCOMPARE(QDate(due.year, due.month, due.day), QDate(2031, 3, 3));
        // None of the three parts is negative, so a sum of 0 means that each one is 0: the to-do
        // is due at midnight.
        QCOMPARE(due.hour + due.minute + due.second, 0);
        // Due is a date with a time, not a bare date, and it is not in UTC, so 3 March stays 3
        // March wherever it is read.
        QVERIFY(!due.is_date);
        QVERIFY(!icaltime_is_utc(due));
        // Frees the to-do component along with its parent, so the summary and due date have to be
        // read before this.
        icalcomponent_free(root);
    }

    void withoutFolder()
    {
        registerDouble();
        QCOMPARE(run(newJob(false)).error, 0);
        QVERIFY(Store::items(mCalendar).isEmpty());
        QCOMPARE(mAgent.calls.size(), 1);
        // With no folder the reminder is still registered, and -1 tells the agent that there is no
        // to-do.
        QCOMPARE(mAgent.calls.first().value(6).toLongLong(), qint64(-1));
    }

    void invalidInfo_data()
    {
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("to");
        QTest::newRow("no message id") << QString() << QDate(2031, 3, 3) << "bob@y.org";
        QTest::newRow("no date") << "<m@x>" << QDate() << "bob@y.org";
        QTest::newRow("no recipients") << "<m@x>" << QDate(2031, 3, 3) << QString();
    }
    // Each row takes the valid job and empties one of the three required values, so a failing row
    // names the missing check.
    void invalidInfo()
    {
        registerDouble();
        QFETCH(QString, messageId);
        QFETCH(QDate, date);
        QFETCH(QString, to);
        auto job = newJob();
        job->setMessageId(messageId);
        job->setFollowUpReminderDate(date);
        job->setTo(to);
        QSignalSpy spy(job, &ZuvoJob::result);
        job->start();
        // Reported at once, as an error.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<ZuvoJob *>()->error(),
            int(FollowupReminderCreateJob::InvalidReminder));
        // Gives a to-do or an agent call started by mistake time to show up before their absence
        // is checked.
        QTest::qWait(50);
        QVERIFY(Store::items(mCalendar).isEmpty());
        QVERIFY(mAgent.calls.isEmpty());
    }

    void agentFailuresLeaveNoTodo_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("not running")
            << false << int(FollowupReminderCreateJob::AgentNotRunning)
            << "Failed to store a new reminder: the follow-up reminder agent is not running.";
        QTest::newRow("call failed") << true << int(FollowupReminderCreateJob::CallFailed)
                                     << "Failed to store a new reminder: the agent refused";
    }
    void agentFailuresLeaveNoTodo()
    {
        QFETCH(bool, running);
        if (running) {
            registerDouble();
            // The refusal comes when the to-do is already stored, since the call carries its id.
            // The empty folder at the end therefore shows that the job removed it again.
            mAgent.failNextCall = true;
        }
        const Outcome outcome = run(newJob());
        QTEST(outcome.error, "error");
        QTEST(outcome.text, "text");
        QVERIFY(Store::items(mCalendar).isEmpty());
    }

    void todoStoreFails()
    {
        registerDouble();
        Store::failNextJob("Olvenda::ItemCreateJob", Olvenda::Job::StoreFailed,
            QStringLiteral("calendar is full"));
        const Outcome outcome = run(newJob());
        // The store's own error code is passed through unchanged, while its text is placed at the
        // end of a longer message.
        QCOMPARE(outcome.error, int(Olvenda::Job::StoreFailed));
        QCOMPARE(outcome.text,
            QStringLiteral("Failed to store a new reminder: an error occurred while trying to "
                           "create a new to-do in "
                           "your calendar: calendar is full"));
        // Storing the to-do is the first step, so a failure there ends the job before the agent
        // hears of it.
        QVERIFY(mAgent.calls.isEmpty());
    }

    void availability()
    {
        QVERIFY(!FollowUpReminder::isAvailableAndEnabled());
        registerDouble();
        QVERIFY(FollowUpReminder::isAvailableAndEnabled());
        mAgent.enabled = false;
        QVERIFY(!FollowUpReminder::isAvailableAndEnabled());
        mAgent.enabled = true;
        // An int instead of a bool, so that "not answered yet" (-1) differs from false (0) and
        // true (1). QTRY_COMPARE runs the event loop until the callback has come.
        int answer = -1;
        FollowUpReminder::isAvailableAndEnabled(
            this, [&answer](bool enabled) { answer = enabled; });
        QTRY_COMPARE(answer, 1);
    }

    void dialog()
    {
        FollowUpReminderSelectDateDialog dialog(nullptr, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Date"));
        QVERIFY(dialog.isModal());
        auto ok = dialog.findChild<QPushButton *>(QStringLiteral("ok_button"));
        auto date = dialog.findChild<ZuvoDateComboBox *>(QStringLiteral("datecombobox"));
        QVERIFY(ok && date);
        QCOMPARE(dialog.selectedDate(), QDate::currentDate().addDays(1));
        // The folder list is filled from the event loop, so the button may need a moment before it
        // is enabled; the collection can be checked after that.
        QTRY_VERIFY(ok->isEnabled());
        QCOMPARE(dialog.collection().id(), mCalendar.id());

        date->setDate(QDate::currentDate().addDays(-1));
        dialog.accept();
        // Rejected is also the result of a dialog that has not finished, so this shows that
        // accept() refused yesterday's date and did not close the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 1);
        QCOMPARE(
            ZuvoMessageBox::Testing::questions().first().title, QStringLiteral("Invalid date"));

        // Today is the earliest date accepted: the limit lies between this case and the one above.
        date->setDate(QDate::currentDate());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void dialogWithoutTodoFolder()
    {
        Store::removeCollection(mCalendar);
        Store::createCollection(QStringLiteral("mail only"));
        FollowUpReminderSelectDateDialog dialog(nullptr, nullptr);
        // There is no change to wait for here. The pause lets the folder list load, so that a
        // button still disabled means no folder was found and not that loading was unfinished.
        QTest::qWait(100);
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("ok_button"))->isEnabled());
    }
};

ZUVO_TEST_GUI_MAIN(FollowUpReminderTest)
#include "tst_followupreminder.moc"
