// The job tree: sub-jobs run one after another in the order they were appended, nodes travel up
// by transfer, the first error stops the tree and reaches the top unchanged.
#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/contentjobbase.h"
#include "scrivel/assembly/contentjobbase_p.h"
#include "scrivel/assembly/globalpart.h"
#include "scrivel/assembly/jobbase.h"
#include "scrivel/assembly/transparentjob.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Scrivel;

namespace
{
// A content job that produces a leaf named after itself, or fails, or produces nothing; it may
// report from the event loop like a crypto job. Its own collected nodes are kept for checking.
class ProbeJob : public ContentJobBase
{
    Q_OBJECT
public:
    // Passing a content job as parent is enough to enlist the probe as its next sub-job, which
    // most tests here rely on instead of calling appendSubjob(). With another kind of parent, such
    // as the ComposerJob in nonContentParentTakesNoAction(), only the QObject parent is set.
    explicit ProbeJob(const QByteArray &name, QObject *parent = nullptr)
        : ContentJobBase(parent)
        , mName(name)
    { }

    // A non-zero code makes process() fail, and it wins over mProduceNothing because it is tested
    // first.
    int mError = 0;
    QString mErrorText;
    bool mProduceNothing = false;
    // Works once only: process() clears it when it postpones itself.
    bool mAsync = false;
    int mProcessCount = 0;
    QList<QByteArray> mCollectedNames;
    // Shared by every probe, so it shows the start order across a whole tree. init() has to empty
    // it, or names from an earlier test would spoil the comparison.
    static QList<QByteArray> sStarted;

protected Q_SLOTS:
    // The name is recorded before the base class goes on to the sub-jobs, so a parent stands ahead
    // of its children in sStarted although its process() runs after theirs.
    void doStart() override
    {
        sStarted.append(mName);
        ContentJobBase::doStart();
    }
    void process() override
    {
        // The flag is cleared before the timer is set; otherwise the second call would postpone
        // itself again and the job would never report. That second call falls through to the real
        // work.
        if (mAsync) {
            mAsync = false;
            QTimer::singleShot(0, this, &ProbeJob::process);
            return;
        }
        // Counted after the detour above, so a postponed run still counts as one.
        ++mProcessCount;
        auto *d = static_cast<ContentJobBasePrivate *>(d_ptr.get());
        // The names are copied out as bytes, so a test can compare them later without touching the
        // nodes themselves. A null node is a legal entry and must be checked before it is read.
        for (const auto &node : d->collectedContents) {
            mCollectedNames.append(node ? node->contentDescription()->asUnicodeString().toUtf8()
                                        : QByteArray("<none>"));
        }
        if (mError) {
            setError(mError);
            setErrorText(mErrorText);
        } else if (!mProduceNothing) {
            // The node has to be in place before emitResult(), because listeners read or take it
            // while the signals are being delivered.
            d->producedContent = std::make_unique<ZuvoMime::Content>();
            d->producedContent->contentDescription()->fromUnicodeString(QString::fromUtf8(mName));
        }
        // Reached on the failing, the empty and the producing path alike, so a run reports exactly
        // once whatever the settings.
        emitResult();
    }

public:
    // Opens the private attach step to the tests, so that it can be run a second time on a job
    // that is already attached.
    void attachAgain(QObject *parent)
    {
        static_cast<ContentJobBasePrivate *>(d_ptr.get())->attachToParent(parent);
    }

private:
    QByteArray mName;
};
QList<QByteArray> ProbeJob::sStarted;

}

// Jobs that get started are left to vanish by themselves through the event loop, so no test
// deletes them. Trees that are never started are deleted by hand through their topmost job, which
// takes its QObject children with it.
class JobFrameworkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so both rows of
    // subjobsRunInCreationOrder() begin with an empty list.
    void init() { ProbeJob::sStarted.clear(); }

    // The numbers themselves are pinned, not just the names; the main text job's test compares
    // against a plain 101.
    void errorCodes()
    {
        QCOMPARE(int(JobBase::InternalError), 101);
        QCOMPARE(int(JobBase::InputError), 102);
        QCOMPARE(int(JobBase::UserCancelledError), 103);
    }

    // The event loop gets no turn between start() and the checks, so a count of one proves that a
    // job without sub-jobs processes and reports within the call. It also means the job can still
    // be read afterwards.
    void noSubjobsProcessesInsideStart()
    {
        auto *job = new ProbeJob("alone");
        QSignalSpy finished(job, &ZuvoJob::finished);
        QSignalSpy result(job, &ZuvoJob::result);
        QVERIFY(!job->content());
        job->start();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(result.count(), 1);
        QCOMPARE(job->mProcessCount, 1);
        QVERIFY(job->content());
        QCOMPARE(job->content()->contentDescription()->asUnicodeString(), QStringLiteral("alone"));
    }

    void subjobsRunInCreationOrder_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("synchronous") << false;
        QTest::newRow("from the event loop") << true;
    }

    void subjobsRunInCreationOrder()
    {
        QFETCH(bool, async);
        auto *parent = new ProbeJob("parent");
        QPointer<ProbeJob> guard(parent);
        auto *first = new ProbeJob("first", parent);
        auto *second = new ProbeJob("second", parent);
        auto *third = new ProbeJob("third", parent);
        first->mAsync = second->mAsync = third->mAsync = async;
        QCOMPARE(parent->subjobs(), (QList<ZuvoJob *> { first, second, third }));
        QCOMPARE(first->parent(), parent);

        // The spy must exist before start(), since in the synchronous row the result is emitted
        // inside that call.
        QSignalSpy result(parent, &ZuvoJob::result);
        parent->start();
        // With postponed children the first one has only set its timer when start() returns, so
        // nothing may have been reported yet. The wait then lets the three children run in turn,
        // for at most two seconds.
        if (async) {
            QCOMPARE(result.count(), 0);
            QVERIFY(result.wait(2000));
        }
        QCOMPARE(result.count(), 1);
        QCOMPARE(parent->error(), 0);
        QCOMPARE(ProbeJob::sStarted, (QList<QByteArray> { "parent", "first", "second", "third" }));
        QCOMPARE(parent->mCollectedNames, (QList<QByteArray> { "first", "second", "third" }));
        // Children that have reported are dropped from the list, while the parent object itself
        // still exists at this point.
        QVERIFY(!parent->hasSubjobs());
        QVERIFY(guard);
    }

    // A sub-job without a node still fills its slot, so positions keep matching the append order:
    // "c" stays at index 2 rather than moving up to 1.
    void emptyEntryForNoNode()
    {
        auto *parent = new ProbeJob("parent");
        new ProbeJob("a", parent);
        auto *nothing = new ProbeJob("nothing", parent);
        nothing->mProduceNothing = true;
        new ProbeJob("c", parent);
        parent->start();
        QCOMPARE(parent->mCollectedNames, (QList<QByteArray> { "a", "<none>", "c" }));
    }

    void secondOfThreeFails()
    {
        auto *parent = new ProbeJob("parent");
        QPointer<ProbeJob> first = new ProbeJob("first", parent);
        auto *second = new ProbeJob("second", parent);
        second->mError = JobBase::InternalError;
        second->mErrorText = QStringLiteral("second broke");
        auto *third = new ProbeJob("third", parent);

        auto *top = new ProbeJob("top");
        // Builds a tree of three levels, top over parent over the three leaves, so the error has
        // to climb two steps to be seen at the top.
        top->appendSubjob(parent);
        QSignalSpy topResult(top, &ZuvoJob::result);
        QSignalSpy parentResult(parent, &ZuvoJob::result);
        top->start();

        QCOMPARE(parentResult.count(), 1);
        QCOMPARE(topResult.count(), 1);
        QCOMPARE(parent->error(), int(JobBase::InternalError));
        QCOMPARE(parent->errorText(), QStringLiteral("second broke"));
        QCOMPARE(top->error(), int(JobBase::InternalError));
        QCOMPARE(top->errorText(), QStringLiteral("second broke"));
        // "third" is missing because the failure of "second" ends the sequence before it is
        // started.
        QCOMPARE(ProbeJob::sStarted, (QList<QByteArray> { "top", "parent", "first", "second" }));
        // Neither the remaining sibling nor the two ancestors may process: an error in a child
        // replaces their own work instead of handing them a partial set of nodes.
        QCOMPARE(third->mProcessCount, 0);
        QCOMPARE(parent->mProcessCount, 0);
        QCOMPARE(top->mProcessCount, 0);

        // The collected node of the first job dies with its holder, the failed parent.
        QPointer<ProbeJob> parentGuard(parent);
        // Deletion is deferred, so the check has to turn the event loop until the guarded pointer
        // becomes null.
        QTRY_VERIFY(!parentGuard);
    }

    void addSubjobRefused()
    {
        auto *parent = new ProbeJob("parent");
        auto *other = new ProbeJob("other");
        // The expected message must be announced before the call that logs it; the test fails if
        // it does not appear with exactly this text.
        QTest::ignoreMessage(QtCriticalMsg, "Use appendJob() instead.");
        QVERIFY(!parent->addSubjob(other));
        QVERIFY(!parent->hasSubjobs());
        QCOMPARE(other->parent(), nullptr);
        // Unlike the refused call, this sets both relations, the sub-job list and the QObject
        // parent. Deleting the parent below therefore deletes the other job too.
        QVERIFY(parent->appendSubjob(other));
        QCOMPARE(parent->subjobs(), QList<ZuvoJob *> { other });
        QCOMPARE(other->parent(), parent);
        delete parent;
    }

    void refusedAppendKeepsParent()
    {
        auto *parent = new ProbeJob("parent");
        auto *child = new ProbeJob("child", parent);
        // Already a sub-job: the composite refuses it a second time.
        QVERIFY(!parent->appendSubjob(child));
        QCOMPARE(child->parent(), parent);
        QCOMPARE(parent->subjobs().count(), 1);

        auto *elsewhere = new ProbeJob("elsewhere");
        auto *shared = new ProbeJob("shared", elsewhere);
        // The same refusal under a second, independent parent: a false return must leave the
        // existing ownership untouched, neither clearing the parent nor adding a duplicate entry.
        QVERIFY(!elsewhere->appendSubjob(shared));
        QCOMPARE(shared->parent(), elsewhere);
        delete parent;
        delete elsewhere;
    }

    void refusalAtAttachIsLogged()
    {
        // The composite refuses a job it already holds; attaching then warns and goes on.
        auto *parent = new ProbeJob("parent");
        auto *child = new ProbeJob("child", parent);
        QTest::ignoreMessage(QtWarningMsg, "Impossible to add subjob.");
        child->attachAgain(parent);
        QCOMPARE(parent->subjobs().count(), 1);
        delete parent;
    }

    void nonContentParentTakesNoAction()
    {
        ComposerJob composer;
        auto *job = new ProbeJob("content", &composer);
        QVERIFY(!composer.hasSubjobs());
        QCOMPARE(job->parent(), &composer);
    }

    void globalPartLookup()
    {
        auto *composer = new ComposerJob;
        auto *level1 = new ProbeJob("1", composer);
        auto *level2 = new ProbeJob("2", level1);
        auto *level3 = new ProbeJob("3", level2);
        QCOMPARE(level3->globalPart(), composer->globalPart());
        // Rules out the case where the comparison above holds merely because both sides are null.
        // The lookup from level3 has to climb through two content jobs to reach the composer.
        QVERIFY(composer->globalPart());
        delete composer;

        auto *lonely = new ProbeJob("lonely");
        new ProbeJob("under", lonely);
        // Here the climb ends at a job without a parent, so the lookup logs this message and
        // returns null.
        QTest::ignoreMessage(QtCriticalMsg, "Job is not part of a Composer.");
        QCOMPARE(static_cast<ProbeJob *>(lonely->subjobs().first())->globalPart(), nullptr);
        delete lonely;
    }

    void takeContentTwice()
    {
        auto *job = new ProbeJob("x");
        job->start();
        // Taking moves ownership to the caller, so the job is empty afterwards and a second take
        // yields null instead of the same node.
        std::unique_ptr<ZuvoMime::Content> first = job->takeContent();
        QVERIFY(first);
        QVERIFY(!job->content());
        QVERIFY(!job->takeContent());
    }

    void transparentJob()
    {
        auto *job = new TransparentJob;
        auto node = std::make_unique<ZuvoMime::Content>();
        ZuvoMime::Content *raw = node.get();
        job->setContent(std::move(node));
        job->start();
        // The pointers are compared, not the contents, which proves that the node is passed
        // through and not copied.
        QCOMPARE(job->content(), raw);

        // Inside a tree the parent receives that same object.
        auto *parent = new ProbeJob("parent");
        auto *inner = new TransparentJob(parent);
        auto held = std::make_unique<ZuvoMime::Content>();
        held->contentDescription()->fromUnicodeString(QStringLiteral("held"));
        inner->setContent(std::move(held));
        parent->start();
        QCOMPARE(parent->mCollectedNames, QList<QByteArray> { "held" });
    }

    void transparentJobReplacesAndEmpty()
    {
        auto *job = new TransparentJob;
        // A node replaced before the run is deleted; the sanitizers would report a leak or a
        // double free otherwise.
        job->setContent(std::make_unique<ZuvoMime::Content>());
        auto second = std::make_unique<ZuvoMime::Content>();
        ZuvoMime::Content *raw = second.get();
        job->setContent(std::move(second));
        job->start();
        QCOMPARE(job->content(), raw);

        auto *empty = new TransparentJob;
        QSignalSpy result(empty, &ZuvoJob::result);
        // Having nothing to pass on is no error: the job reports once, with code 0 and no node.
        empty->start();
        QCOMPARE(result.count(), 1);
        QCOMPARE(empty->error(), 0);
        QVERIFY(!empty->content());
    }

    void sharedSubjobReachesEveryParent()
    {
        // One content tree under several parents (one per recipient group): the last parent owns
        // it, starting that parent runs it once, and every parent hears its result and goes on.
        auto *first = new ProbeJob("first parent");
        auto *second = new ProbeJob("second parent");
        auto *shared = new ProbeJob("shared");
        QVERIFY(first->appendSubjob(shared));
        QVERIFY(second->appendSubjob(shared));
        QCOMPARE(shared->parent(), second);
        QSignalSpy firstResult(first, &ZuvoJob::result);
        QSignalSpy secondResult(second, &ZuvoJob::result);
        // Only the second parent is started. The first still reports, because it listens to the
        // shared job's result and processes when that arrives.
        second->start();
        QCOMPARE(shared->mProcessCount, 1);
        QCOMPARE(firstResult.count(), 1);
        QCOMPARE(secondResult.count(), 1);
        // The plain base hands the node to the first listener; jobs sharing a tree copy it.
        QCOMPARE(first->mCollectedNames, QList<QByteArray> { "shared" });
        QCOMPARE(second->mCollectedNames, QList<QByteArray> { "<none>" });
        QPointer<ProbeJob> guard(shared);
        QTRY_VERIFY(!guard);
    }

    void finishedBeforeResult()
    {
        // Composer steps watch finished() and may still take the node there.
        auto *parent = new ProbeJob("parent");
        auto *child = new ProbeJob("child", parent);
        QList<QByteArray> order;
        // The order list is captured by reference, which is fine because the child runs and both
        // handlers fire before start() returns.
        connect(child, &ZuvoJob::finished, this, [&] {
            order.append("finished");
            QVERIFY(child->content());
        });
        connect(child, &ZuvoJob::result, this, [&] { order.append("result"); });
        parent->start();
        QCOMPARE(order, (QList<QByteArray> { "finished", "result" }));
    }
};

// The test classes are declared in a .cpp file, so the moc output has to be included at the end,
// after their definitions.
ZUVO_TEST_CORE_MAIN(JobFrameworkTest)
#include "tst_jobframework.moc"
