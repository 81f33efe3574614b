// Job notification order, self-deletion, exec(), kill and composite error propagation.
#include "testsupport/scriptedjob.h"
#include "testsupport/testenvironment.h"

#include "zuvocoreaddons/zuvocompositejob.h"
#include "zuvocoreaddons/zuvojob.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

namespace
{
// The scripted job of the test support, with the protected members the tests poke at.
class TestJob : public ZuvoTest::ScriptedJob
{
    Q_OBJECT
public:
    // immediate picks when the job reports: inside start() itself, or later from the event loop,
    // which leaves a test time to act in between.
    explicit TestJob(int error = NoError, const QString &text = {}, bool immediate = false,
        QObject *parent = nullptr)
        : ZuvoTest::ScriptedJob(error, text, immediate ? InsideStart : FromEventLoop, parent)
    { }
    using ZuvoJob::emitResult;
    // Stands in for a job's output; a test reads it after exec() to show that the object is still
    // usable.
    QString produced = QStringLiteral("node");
};

// Starts its sub-jobs together, without waiting for one before the next, and ends with the first
// failure or the last success.
class TestComposite : public ZuvoCompositeJob
{
    Q_OBJECT
public:
    using ZuvoCompositeJob::ZuvoCompositeJob;
    void start() override
    {
        // Iterates over a copy, because a sub-job that reports inside start() can change the list
        // of sub-jobs during the loop.
        const auto jobs = subjobs();
        for (ZuvoJob *job : jobs) {
            job->start();
        }
    }
    // Reports success once every sub-job is done, as the system's job trees do.
    void slotResult(ZuvoJob *job) override
    {
        // The base class has to run first: it takes the finished job off the list and takes over
        // its error, and the check below reads both. On an error this override does not report,
        // since the base class has already done so; a second emitResult() here would be redundant.
        ZuvoCompositeJob::slotResult(job);
        if (!error() && !hasSubjobs()) {
            emitResult();
        }
    }
};

// Spins the event loop until the object has been deleted through deleteLater().
bool deletedLater(QPointer<QObject> object)
{
    // Delivers only the deferred deletions already pending, for all objects. Timers and other
    // events do not run, so a job's scheduled report stays where it is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return object.isNull();
}
}

class TestZuvoJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void finishedComesBeforeResultThenDeletion()
    {
        auto *job = new TestJob;
        QStringList order;
        QPointer<QObject> guard(job);
        connect(job, &ZuvoJob::finished, this, [&order] { order << QStringLiteral("finished"); });
        connect(job, &ZuvoJob::result, this, [&order, &guard] {
            order << QStringLiteral("result");
            // Receivers of result() may still use the job.
            QVERIFY(guard);
        });
        job->start();
        // Nothing here deletes the job; the guard turns null only if the job deletes itself.
        // Waiting for that also keeps order alive for as long as the lambdas may run.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(order, (QStringList { QStringLiteral("finished"), QStringLiteral("result") }));
    }

    // Calls emitResult() directly, without start(), so that both reports come from the test. With
    // auto-deletion off, the test owns the job and deletes it at the end.
    void secondReportIsIgnored()
    {
        auto *job = new TestJob;
        job->setAutoDelete(false);
        QSignalSpy finished(job, &ZuvoJob::finished);
        QSignalSpy results(job, &ZuvoJob::result);
        job->emitResult();
        job->emitResult();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(results.count(), 1);
        delete job;
    }

    void autoDeleteOff()
    {
        auto *job = new TestJob;
        job->setAutoDelete(false);
        QVERIFY(!job->isAutoDeleted());
        QPointer<QObject> guard(job);
        QSignalSpy spy(job, &ZuvoJob::result);
        job->start();
        QTRY_COMPARE(spy.count(), 1);
        // result() has been emitted by now, so a deletion wrongly scheduled with it would be
        // pending and this call would carry it out.
        QVERIFY(!deletedLater(guard));
        delete job;
    }

    void errorCodesAndTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("textFallback");
        QTest::newRow("ok") << 0 << QString() << false;
        QTest::newRow("user-defined with text")
            << int(ZuvoJob::UserDefinedError) << QStringLiteral("Invalid Contact") << false;
        // 101 is UserDefinedError + 1. With no text given, errorText() stays empty but
        // errorString() must still offer something to show.
        QTest::newRow("code without text") << 101 << QString() << true;
    }
    void errorCodesAndTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, textFallback);
        // Pins the numbers themselves, since the rows above and the expected strings of other
        // tests spell codes out as plain integers.
        QCOMPARE(int(ZuvoJob::UserDefinedError), 100);
        QCOMPARE(int(ZuvoJob::KilledJobError), 1);
        auto *job = new TestJob(code, text);
        job->setAutoDelete(false);
        const bool ok = job->exec();
        QCOMPARE(ok, code == 0);
        QCOMPARE(job->error(), code);
        QCOMPARE(job->errorText(), text);
        if (textFallback) {
            QVERIFY(!job->errorString().isEmpty());
        } else {
            QCOMPARE(job->errorString(), text);
        }
        delete job;
    }

    void execWaitsAndKeepsJobAlive_data()
    {
        QTest::addColumn<bool>("immediate");
        QTest::newRow("reports from the event loop") << false;
        // Here the report comes before exec() can begin to wait, so exec() must notice that the
        // job is already done or it would hang.
        QTest::newRow("reports inside start") << true;
    }
    void execWaitsAndKeepsJobAlive()
    {
        QFETCH(bool, immediate);
        auto *job = new TestJob(ZuvoJob::NoError, {}, immediate);
        QPointer<QObject> guard(job);
        QSignalSpy results(job, &ZuvoJob::result);
        QVERIFY(job->exec());
        QCOMPARE(results.count(), 1);
        QCOMPARE(job->startCount(), 1);
        // The caller reads the results right after exec(); deletion follows from the event loop.
        QVERIFY(guard);
        QCOMPARE(job->produced, QStringLiteral("node"));
        // Keeping the job alive through exec() must not switch auto-deletion off for good; the
        // pending deletion is then carried out on the next line.
        QVERIFY(job->isAutoDeleted());
        QVERIFY(deletedLater(guard));
    }

    void execReportsFailure()
    {
        auto *job = new TestJob(ZuvoJob::UserDefinedError, QStringLiteral("broken"));
        QPointer<QObject> guard(job);
        QVERIFY(!job->exec());
        QCOMPARE(job->errorString(), QStringLiteral("broken"));
        QVERIFY(deletedLater(guard));
    }

    // A quiet kill still emits finished() but leaves out result(). A job that cannot be killed
    // refuses the call and runs on to its normal report, so the last row expects both signals
    // although Quietly was asked for.
    void kill_data()
    {
        QTest::addColumn<bool>("killable");
        QTest::addColumn<int>("verbosity");
        QTest::addColumn<bool>("killed");
        QTest::addColumn<int>("finishedCount");
        QTest::addColumn<int>("resultCount");
        QTest::newRow("quietly") << true << int(ZuvoJob::Quietly) << true << 1 << 0;
        QTest::newRow("emit result") << true << int(ZuvoJob::EmitResult) << true << 1 << 1;
        QTest::newRow("cannot be killed") << false << int(ZuvoJob::Quietly) << false << 1 << 1;
    }
    void kill()
    {
        QFETCH(bool, killable);
        QFETCH(int, verbosity);
        QFETCH(bool, killed);
        QFETCH(int, finishedCount);
        QFETCH(int, resultCount);
        auto *job = new TestJob;
        job->setAutoDelete(false);
        job->setKillable(killable);
        QSignalSpy finished(job, &ZuvoJob::finished);
        QSignalSpy results(job, &ZuvoJob::result);
        job->start();
        // The job has started but its report still waits in the event loop, so the kill falls
        // between the two.
        QCOMPARE(job->kill(ZuvoJob::KillVerbosity(verbosity)), killed);
        if (killed) {
            QCOMPARE(job->error(), int(ZuvoJob::KilledJobError));
        }
        // The scheduled report of a killed job must not come through any more.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), finishedCount);
        QCOMPARE(results.count(), resultCount);
        delete job;
    }

    // A quiet kill emits no result(), so this hangs if exec() waits for that signal alone.
    void execEndsWhenJobIsKilledQuietly()
    {
        auto *job = new TestJob;
        job->setKillable(true);
        QPointer<QObject> guard(job);
        // Queued before exec() starts the job, which is what puts it ahead of the job's own timer.
        // The job as context object cancels the call if the job is gone.
        QTimer::singleShot(0, job, [job] { job->kill(ZuvoJob::Quietly); });
        // The kill runs before the job's own report: both are zero timers, the kill queued first.
        QVERIFY(!job->exec());
        QCOMPARE(job->error(), int(ZuvoJob::KilledJobError));
        QVERIFY(deletedLater(guard));
    }

    // The first sub-job succeeds and leaves the list, the second fails with 102 and ends the
    // composite, and the third is still listed at that moment. Its own failure, 103, must neither
    // replace the error nor cause a second result().
    void compositeTakesOverSecondSubjobError()
    {
        auto *composite = new TestComposite;
        auto *first = new TestJob;
        auto *second = new TestJob(ZuvoJob::UserDefinedError + 2, QStringLiteral("signing failed"));
        auto *third = new TestJob(ZuvoJob::UserDefinedError + 3, QStringLiteral("later failure"));
        QVERIFY(composite->addSubjob(first));
        QVERIFY(composite->addSubjob(second));
        QVERIFY(composite->addSubjob(third));
        // A job already in the list and a null pointer are both refused, and the list checked
        // below stays at three entries.
        QVERIFY(!composite->addSubjob(second));
        QVERIFY(!composite->addSubjob(nullptr));
        QCOMPARE(composite->subjobs(), (QList<ZuvoJob *> { first, second, third }));
        QCOMPARE(first->parent(), composite);

        int results = 0;
        int error = 0;
        QString text;
        QList<ZuvoJob *> left;
        connect(composite, &ZuvoJob::result, this, [&](ZuvoJob *job) {
            ++results;
            error = job->error();
            text = job->errorText();
            // The list is copied inside the handler, because the composite deletes itself after
            // result().
            left = static_cast<ZuvoCompositeJob *>(job)->subjobs();
        });
        QPointer<QObject> guard(composite);
        composite->start();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(results, 1);
        QCOMPARE(error, int(ZuvoJob::UserDefinedError + 2));
        QCOMPARE(text, QStringLiteral("signing failed"));
        QCOMPARE(left, QList<ZuvoJob *> { third });
    }

    void compositeSucceedsWhenAllSubjobsDo()
    {
        auto *composite = new TestComposite;
        composite->setAutoDelete(false);
        composite->addSubjob(new TestJob);
        composite->addSubjob(new TestJob);
        // Success comes from TestComposite::slotResult(): the first report leaves one sub-job, the
        // second empties the list and ends the composite.
        QVERIFY(composite->exec());
        QVERIFY(!composite->hasSubjobs());
        delete composite;
    }

    void sharedSubjobReachesEveryComposite()
    {
        auto *shared = new TestJob(ZuvoJob::UserDefinedError, QStringLiteral("no key"));
        auto *a = new TestComposite;
        auto *b = new TestComposite;
        QVERIFY(a->addSubjob(shared));
        QVERIFY(b->addSubjob(shared));
        // A job has one parent, so the composite that added it last owns it; the first must still
        // hear its result.
        QCOMPARE(shared->parent(), b);
        QStringList reports;
        QPointer<QObject> guardShared(shared);
        for (ZuvoCompositeJob *composite :
            { static_cast<ZuvoCompositeJob *>(a), static_cast<ZuvoCompositeJob *>(b) }) {
            connect(composite, &ZuvoJob::result, this, [&reports, &guardShared](ZuvoJob *job) {
                auto *c = static_cast<ZuvoCompositeJob *>(job);
                // The shared job is deleted only after every composite has heard it.
                QVERIFY(guardShared);
                reports << QStringLiteral("%1:%2:%3")
                               .arg(c->error())
                               .arg(c->errorText())
                               .arg(c->hasSubjobs());
            });
        }
        QPointer<QObject> guardA(a);
        QPointer<QObject> guardB(b);
        // The shared job is started directly and the composites are not, so their reports can only
        // come from listening to it.
        shared->start();
        QTRY_VERIFY(guardA.isNull() && guardB.isNull() && guardShared.isNull());
        // Each entry reads error, text and hasSubjobs(): 100 is UserDefinedError, and the final 0
        // shows that the job had left that composite's list before result().
        QCOMPARE(reports,
            (QStringList { QStringLiteral("100:no key:0"), QStringLiteral("100:no key:0") }));
    }

    void compositeForgetsSubjobDeletedElsewhere()
    {
        auto *a = new TestComposite;
        auto *b = new TestComposite;
        // With auto-deletion off, the only deletions are the explicit ones below, in the order the
        // test needs.
        a->setAutoDelete(false);
        b->setAutoDelete(false);
        auto *shared = new TestJob;
        a->addSubjob(shared);
        b->addSubjob(shared);
        // b parents the shared job; deleting b takes the job along, a must not keep it.
        delete b;
        QVERIFY(!a->hasSubjobs());
        delete a;
    }

    void removeSubjobStopsListening()
    {
        auto *composite = new TestComposite;
        composite->setAutoDelete(false);
        auto *job = new TestJob(ZuvoJob::UserDefinedError);
        composite->addSubjob(job);
        QVERIFY(composite->removeSubjob(job));
        QVERIFY(!composite->removeSubjob(job));
        // The job fails after its removal; the composite's error staying at 0 shows that it no
        // longer listens. The second removal above returns false because the job is not in the
        // list any more.
        QVERIFY(!job->exec());
        QCOMPARE(composite->error(), 0);
        delete composite;
    }
};

ZUVO_TEST_CORE_MAIN(TestZuvoJob)
#include "tst_zuvojob.moc"
