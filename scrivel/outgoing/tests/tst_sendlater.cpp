// Scheduled sending: the record, the jobs that talk to the send-later agent over a private
// session bus, the agent queries, and the dialog that fills the record.
#include "scrivel/outgoing/sendlaterdialog.h"
#include "scrivel/outgoing/sendlaterinfo.h"
#include "scrivel/outgoing/sendlaterjob.h"
#include "scrivel/outgoing/sendlatertimedatewidget.h"
#include "scrivel/outgoing/sendlaterutil.h"

#include "privatebus.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "zuvowidgetsaddons/zuvodatecombobox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

using namespace Scrivel;
using namespace OutgoingTest;

// Runs the send-later jobs and queries against mAgent, a double that takes the agent's service
// name and path on the private bus. The bus is started once for the whole class, while init()
// takes the double off it before every test and row. A test therefore begins without an agent and
// calls registerDouble() when it needs one. The dialog tests use no double: they work the dialog's
// widgets by object name and read action() and info() afterwards.
class SendLaterTest : public QObject
{
    Q_OBJECT

    PrivateBus mBus;
    // One double serves all tests. It records each call as a list with the method name first, and
    // its switches make it refuse, answer "disabled" or hold its answer; init() sets them back so
    // that no test inherits them.
    SendLaterAgentDouble mAgent;
    bool mBusRunning = false;

    // Puts the double where the library looks for the agent. agentNotRunning() leaves this call
    // out on purpose, and queries() makes it halfway through, to see both states.
    void registerDouble()
    {
        QVERIFY(registerAgent(mBus.agentConnection(), &mAgent, SendLaterUtil::agentServiceName(),
            SendLaterUtil::dbusPath()));
    }

    // Runs the job to its result; the error code, or -1 when it never reported.
    int run(SendLaterJob *job, QString *text = nullptr)
    {
        // The value -1 means "not reported yet", which works because 0 is success and the errors
        // tested here are other codes.
        int error = -1;
        // Connected before start(), since a job may report from inside it. The text is copied in
        // the handler, so the job is not touched after it has reported.
        connect(job, &ZuvoJob::result, this, [&](ZuvoJob *j) {
            error = j->error();
            if (text) {
                *text = j->errorText();
            }
        });
        job->start();
        // Keeps the event loop running while it waits, as the answer comes over the bus, and gives
        // up after ten seconds.
        if (!QTest::qWaitFor([&] { return error != -1; }, 10000)) {
            return -1;
        }
        return error;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tool is asked for before the bus is started, so that a missing program is told apart
        // from one that fails to start.
        ZUVO_REQUIRE_TOOL("dbus-daemon");
        mBusRunning = mBus.start();
        QVERIFY2(mBusRunning, "dbus-daemon could not be started");
    }
    void cleanupTestCase() { mBus.stop(); }

    void init()
    {
        mAgent.calls.clear();
        mAgent.failNextCall = false;
        mAgent.enabled = true;
        mAgent.holdEnabledAnswer = false;
        // Also runs when nothing is registered, as before the first test.
        unregisterAgent(
            mBus.agentConnection(), SendLaterUtil::agentServiceName(), SendLaterUtil::dbusPath());
    }

    void infoValidityAndEquality()
    {
        // A record is valid only with both an item ID and a date: the default ID of -1 fails, and
        // so does ID 5 without a date.
        SendLaterInfo info;
        QVERIFY(!info.isValid());
        QCOMPARE(info.itemId(), qint64(-1));
        QCOMPARE(info.recurrenceEachValue(), 1);
        QCOMPARE(info.recurrenceUnit(), SendLaterInfo::Days);
        info.setItemId(5);
        QVERIFY(!info.isValid());
        info.setDateTime(QDateTime::currentDateTime());
        QVERIFY(info.isValid());

        SendLaterInfo other = info;
        QVERIFY(other == info);
        // The time of the last sending takes part in the comparison, so a record that differs in
        // nothing else is unequal.
        other.setLastDateTimeSend(QDateTime::currentDateTime());
        QVERIFY(!(other == info));

        QString text;
        // The temporary QDebug writes its text out when it is destroyed at the end of this
        // statement, so the string is complete on the next line.
        QDebug(&text) << info;
        QVERIFY(text.contains(QLatin1String("mId:  5")) || text.contains(QLatin1String("mId: 5")));
        QVERIFY(text.contains(QLatin1String("mRecurrence:  false"))
            || text.contains(QLatin1String("mRecurrence: false")));
    }

    void createJobCallsAgent_data()
    {
        QTest::addColumn<bool>("recurrence");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("value");
        // A single sending still passes a unit and a value; these are the defaults that
        // infoValidityAndEquality() finds in a new record.
        QTest::newRow("once") << false << int(SendLaterInfo::Days) << 1;
        QTest::newRow("every second year") << true << int(SendLaterInfo::Years) << 2;
    }
    void createJobCallsAgent()
    {
        QFETCH(bool, recurrence);
        QFETCH(int, unit);
        QFETCH(int, value);
        registerDouble();
        SendLaterInfo info;
        info.setItemId(4711);
        // Given in UTC so that the expected number does not depend on the local time zone: 21915
        // days after the start of 1970, times 86400 seconds, is 1893456000.
        info.setDateTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC));
        // A year earlier than the due date, so a job that sent this time by mistake would fail the
        // comparison at index 1.
        info.setLastDateTimeSend(QDateTime(QDate(2029, 1, 1), QTime(0, 0), Qt::UTC));
        info.setRecurrence(recurrence);
        info.setRecurrenceUnit(static_cast<SendLaterInfo::RecurrenceUnit>(unit));
        info.setRecurrenceEachValue(value);
        info.setSubject(QStringLiteral("Größe"));
        info.setTo(QStringLiteral("Bob <bob@y.org>"));
        QCOMPARE(run(new SendLaterCreateJob(info, this)), 0);
        QCOMPARE(mAgent.calls.size(), 1);
        // The indexes follow the order of the call's arguments, after the method name at 0. The
        // value comes before the unit, and the second row uses different numbers from the first,
        // so fixed defaults would be noticed.
        const QVariantList call = mAgent.calls.first();
        QCOMPARE(call.value(0).toString(), QStringLiteral("addItem"));
        QCOMPARE(call.value(1).toLongLong(), qint64(1893456000));
        QCOMPARE(call.value(2).toBool(), recurrence);
        QCOMPARE(call.value(3).toInt(), value);
        QCOMPARE(call.value(4).toInt(), unit);
        QCOMPARE(call.value(5).toLongLong(), qint64(4711));
        QCOMPARE(call.value(6).toString(), QStringLiteral("Größe"));
        QCOMPARE(call.value(7).toString(), QStringLiteral("Bob <bob@y.org>"));
    }

    void removeJobCallsAgent()
    {
        registerDouble();
        QCOMPARE(run(new SendLaterRemoveJob(99, this)), 0);
        // Comparing the whole list also proves that there was one call and no more.
        QCOMPARE(mAgent.calls,
            (QList<QVariantList> { { QStringLiteral("removeItem"), qlonglong(99) } }));
    }

    void callFailure_data()
    {
        // The expected text joins the job's own sentence with the reason the double gives, so both
        // have to reach the user.
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("text");
        QTest::newRow("create")
            << true << "Failed to schedule message for sending later: the agent refused";
        QTest::newRow("remove")
            << false << "Failed to removed message from send later schedule: the agent refused";
    }
    void callFailure()
    {
        QFETCH(bool, create);
        registerDouble();
        mAgent.failNextCall = true;
        SendLaterInfo info;
        info.setItemId(1);
        info.setDateTime(QDateTime::currentDateTime());
        QString text;
        // The two job classes are different pointer types, and the conditional operator needs a
        // common one; casting the first lets the second convert to it.
        SendLaterJob *job = create ? static_cast<SendLaterJob *>(new SendLaterCreateJob(info, this))
                                   : new SendLaterRemoveJob(1, this);
        QCOMPARE(run(job, &text), int(SendLaterJob::CallFailed));
        QTEST(text, "text");
    }

    void agentNotRunning_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("text");
        QTest::newRow("create")
            << true
            << "Failed to schedule message for sending later: The Send Later agent is not running.";
        QTest::newRow("remove") << false
                                << "Failed to removed message from send later schedule: The Send "
                                   "Later agent is not running.";
    }
    void agentNotRunning()
    {
        QFETCH(bool, create);
        // A default record is not valid, yet the job must report the missing agent, so that error
        // takes precedence.
        SendLaterJob *job = create
            ? static_cast<SendLaterJob *>(new SendLaterCreateJob(SendLaterInfo(), this))
            : new SendLaterRemoveJob(1, this);
        // A spy is used instead of run(), because run() would wait and could not show that the
        // report came before start() returned.
        QSignalSpy spy(job, &ZuvoJob::result);
        job->start();
        // Reported from inside start().
        QCOMPARE(spy.size(), 1);
        auto reported = spy.at(0).at(0).value<ZuvoJob *>();
        QCOMPARE(reported->error(), int(SendLaterJob::AgentNotRunning));
        QTEST(reported->errorText(), "text");
    }

    void queries()
    {
        QVERIFY(!SendLaterUtil::sentLaterAgentWasRegistered());
        QVERIFY(!SendLaterUtil::sentLaterAgentEnabled());
        QVERIFY(mAgent.calls.isEmpty());
        registerDouble();
        QVERIFY(SendLaterUtil::sentLaterAgentWasRegistered());
        QVERIFY(SendLaterUtil::sentLaterAgentEnabled());
        // Registered and enabled are separate answers: the double is still on the bus here but
        // says no.
        mAgent.enabled = false;
        QVERIFY(!SendLaterUtil::sentLaterAgentEnabled());

        // The asynchronous form answers from the event loop.
        mAgent.enabled = true;
        // Three states are told apart: -1 for no answer yet, 0 for no and 1 for yes. Finding -1
        // right after the call shows that the callback is not run from inside it.
        int answer = -1;
        SendLaterUtil::sentLaterAgentEnabled(this, [&answer](bool enabled) { answer = enabled; });
        QCOMPARE(answer, -1);
        QTRY_COMPARE(answer, 1);
        // The double is still enabled at this point, so only the failed call can turn the answer
        // into false.
        mAgent.failNextCall = true;
        QVERIFY(!SendLaterUtil::sentLaterAgentEnabled());
    }

    void hangingAgentDoesNotFreeze()
    {
        registerDouble();
        mAgent.holdEnabledAnswer = true;
        // The ticker can advance only while the event loop runs, and the query below is the only
        // thing that could run it. More than 5 ticks at 50 ms means at least six, or about 300 ms
        // of events handled during the wait.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(50);
        QElapsedTimer clock;
        clock.start();
        // No answer: false after a short wait, far below the bus's own time-out, and the event
        // loop went on meanwhile.
        QVERIFY(!SendLaterUtil::sentLaterAgentEnabled());
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(ticks > 5);
        // Lets the held call be answered, so that it is not left pending when the next test
        // starts.
        mAgent.answerHeld();
    }

    void dialogWithoutRecord()
    {
        SendLaterDialog dialog(nullptr);
        auto ok = dialog.findChild<QPushButton *>(QStringLiteral("okbutton"));
        auto delay = dialog.findChild<QCheckBox *>();
        QVERIFY(ok && delay);
        QCOMPARE(delay->text(), QStringLiteral("Delay"));
        QCOMPARE(ok->text(), QStringLiteral("Send Later"));
        auto field = dialog.findChild<SendLaterTimeDateWidget *>(QStringLiteral("mDateTime"));
        // The date can be changed only once Delay is ticked, but it already shows a time one hour
        // ahead. The margin of 120 seconds covers what passes between opening the dialog and this
        // check.
        QVERIFY(!field->isEnabled());
        const QDateTime shown = field->dateTime();
        QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime().addSecs(3600))) < 120);

        ok->click();
        QCOMPARE(dialog.action(), SendLaterDialog::PutInOutbox);
        // Without a record of the caller's the dialog makes one, and the caller has to delete it.
        // A second info() returns the same pointer, so it must be given to one owner only.
        std::unique_ptr<SendLaterInfo> info(dialog.info());
        QCOMPARE(info->itemId(), qint64(-1));
        QCOMPARE(info->dateTime(), shown);
        QCOMPARE(dialog.info(), info.get());
    }

    void dialogDelayedAndRepeated()
    {
        SendLaterDialog dialog(nullptr);
        auto delay = dialog.findChild<QCheckBox *>();
        auto repeat = dialog.findChild<QCheckBox *>(QStringLiteral("mRecurrence"));
        auto value = dialog.findChild<QSpinBox *>(QStringLiteral("mRecurrenceValue"));
        auto unit = dialog.findChild<QComboBox *>(QStringLiteral("mRecurrenceComboBox"));
        // The fields open one after the other: Delay enables the repeat box, and only that enables
        // the value and the unit. click() is used so that the dialog reacts as it does to a user.
        delay->click();
        QVERIFY(repeat->isEnabled());
        QVERIFY(!value->isEnabled());
        repeat->click();
        QVERIFY(value->isEnabled() && unit->isEnabled());
        value->setValue(2);
        // Index 1 has to come back as Weeks; dialogWithRecord() checks the other direction, where
        // Months is shown at index 2.
        unit->setCurrentIndex(1);
        const QDateTime when(QDate::currentDate().addDays(3), QTime(9, 30));
        dialog.findChild<SendLaterTimeDateWidget *>()->setDateTime(when);
        dialog.findChild<QPushButton *>(QStringLiteral("okbutton"))->click();
        QCOMPARE(dialog.action(), SendLaterDialog::SendAtDateTime);
        std::unique_ptr<SendLaterInfo> info(dialog.info());
        QVERIFY(info->isRecurrence());
        QCOMPARE(info->recurrenceEachValue(), 2);
        QCOMPARE(info->recurrenceUnit(), SendLaterInfo::Weeks);
        QCOMPARE(info->dateTime(), when);
        // The spin box keeps to 1 … 365.
        value->setValue(0);
        QCOMPARE(value->value(), 1);
        value->setValue(366);
        QCOMPARE(value->value(), 365);
    }

    void dialogWithRecord()
    {
        SendLaterInfo record;
        record.setItemId(3);
        record.setDateTime(QDateTime(QDate::currentDate().addDays(10), QTime(8, 0)));
        record.setRecurrence(true);
        record.setRecurrenceEachValue(4);
        record.setRecurrenceUnit(SendLaterInfo::Months);
        SendLaterDialog dialog(&record);
        // With a record there is no Delay box, as the message is already scheduled. The search
        // among direct children finds none, and the full search finds just the repeat box.
        QVERIFY(!dialog.findChild<QCheckBox *>(QString(), Qt::FindDirectChildrenOnly));
        const auto boxes = dialog.findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 1); // only "Repeat every:"
        auto ok = dialog.findChild<QPushButton *>(QStringLiteral("okbutton"));
        QVERIFY(ok->text() != QLatin1String("Send Later"));
        QCOMPARE(
            dialog.findChild<QComboBox *>(QStringLiteral("mRecurrenceComboBox"))->currentIndex(),
            2);
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("mRecurrenceValue"))->value(), 4);

        // Clearing the date disables OK, a date enables it again.
        auto date = dialog.findChild<ZuvoDateComboBox *>(QStringLiteral("date_sendlater"));
        // The text is kept and put back as it was, so the test does not depend on the date format
        // of the locale.
        const QString text = date->lineEdit()->text();
        date->lineEdit()->setText(QString());
        QVERIFY(!ok->isEnabled());
        date->lineEdit()->setText(text);
        QVERIFY(ok->isEnabled());

        ok->click();
        QCOMPARE(dialog.action(), SendLaterDialog::SendAtDateTime);
        // The dialog writes into the caller's record and returns that same address. It lives on
        // the stack here, so unlike in the tests without a record it must not go into a
        // unique_ptr.
        QCOMPARE(dialog.info(), &record);
        QCOMPARE(record.itemId(), qint64(3));
        QCOMPARE(record.recurrenceUnit(), SendLaterInfo::Months);
    }

    void dialogCancelled()
    {
        SendLaterDialog dialog(nullptr);
        // Closing without OK must leave an action that tells the caller to do nothing.
        dialog.reject();
        QCOMPARE(dialog.action(), SendLaterDialog::NoAction);
    }
};

ZUVO_TEST_GUI_MAIN(SendLaterTest)
#include "tst_sendlater.moc"
