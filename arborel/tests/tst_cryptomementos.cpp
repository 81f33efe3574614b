// The crypto mementos and the job executor on their own: when they report, how often, what they
// keep, and that every wait ends and no connection outlives what it points into.
#include "cryptotestutil.h"
#include "testsupport/testenvironment.h"

#include "arborel/compositememento.h"
#include "arborel/decryptverifybodypartmemento.h"
#include "arborel/keycachememento.h"
#include "arborel/nodehelper.h"
#include "arborel/qgpgmejobexecutor.h"
#include "arborel/verifydetachedbodypartmemento.h"
#include "arborel/verifyopaquebodypartmemento.h"

#include "qgpgme/importjob.h"
#include "qgpgme/keylistjob.h"
#include "sigvard/keycache.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gpg-error.h>

using namespace Arborel;
using namespace ArborelTest;

namespace
{
// One recognisable code for all the failing jobs, so a test can follow it from start() to the
// result that a memento or the executor hands out.
GpgME::Error generalError()
{
    return GpgME::Error::fromCode(GPG_ERR_GENERAL);
}

// A job GpgME refuses to start.
class FailingDecryptVerifyJob : public QGpgME::DecryptVerifyJob
{
public:
    // start() reports the error and no result signal is ever emitted, so whoever waits for one
    // after a failed start would hang.
    FailingDecryptVerifyJob()
        : QGpgME::DecryptVerifyJob(GpgME::OpenPGP)
    { }
    GpgME::Error start(const QByteArray &) override { return generalError(); }
    std::pair<GpgME::DecryptionResult, GpgME::VerificationResult> exec(
        const QByteArray &, QByteArray &) override
    {
        // Only the decryption result carries the error; the verification result is empty and the
        // plain text argument is left untouched.
        return { GpgME::DecryptionResult(generalError()), GpgME::VerificationResult() };
    }
};

class FailingImportJob : public QGpgME::ImportJob
{
public:
    // The S/MIME counterpart for the import test. It has only a failing start(), and like the job
    // above it never emits a result.
    FailingImportJob()
        : QGpgME::ImportJob(GpgME::CMS)
    { }
    GpgME::Error start(const QByteArray &) override { return generalError(); }
};

// A job that starts and then goes away without a word, as one deleted by other code would.
class VanishingDecryptVerifyJob : public QGpgME::DecryptVerifyJob
{
public:
    VanishingDecryptVerifyJob()
        : QGpgME::DecryptVerifyJob(GpgME::OpenPGP)
    { }
    GpgME::Error start(const QByteArray &) override
    {
        // Deletion waits for the event loop, so start() returns normally and its caller begins to
        // wait before the job goes away. Deleting at once would destroy the object inside its own
        // method.
        QTimer::singleShot(0, this, &QObject::deleteLater);
        // An empty error means the job has started, which is what makes the caller wait for a
        // result.
        return {};
    }
};

// Returns the shared cache already listed, so a KeyCacheMemento on it has no listing to wait for.
// The instance outlives the test that filled it and stays filled for later ones until
// resetForTesting().
std::shared_ptr<Sigvard::KeyCache> filledKeyCache()
{
    auto cache = Sigvard::KeyCache::mutableInstance();
    cache->findByFingerprint(""); // lists the keys at once
    return cache;
}

// Lets anything still under way arrive before a test counts signals, since a count taken right
// after the first report could miss a second one. The order matters: finished operations first,
// then the events they posted, then deferred deletions, which Qt does not deliver with the
// ordinary posted events outside an event loop and which are therefore asked for by type, and last
// whatever those steps queued.
void drainEvents()
{
    QGpgME::Job::waitForFinishedOperations();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
}

// The tests share one pattern: a spy is attached before the run starts, the run is waited for,
// drainEvents() flushes late reports, and only then is the number of updates compared. Real jobs
// work with the fixture's keys; the fake jobs above supply the failures that a working back-end
// would not give on demand.
class CryptoMementosTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    void mementoAnswersItsInterface()
    {
        // The cast goes through a QObject pointer so that it is decided at run time by the
        // meta-object. It gives null if the class does not declare the interface to Qt, even
        // though the C++ inheritance is there.
        KeyCacheMemento memento(filledKeyCache(), GpgME::OpenPGP);
        QObject *object = &memento;
        QCOMPARE(qobject_cast<Interface::BodyPartMemento *>(object),
            static_cast<Interface::BodyPartMemento *>(&memento));
    }

    // Verification, then the signer's key: one report, after the look-up.
    void detachedVerification_data()
    {
        QTest::addColumn<bool>("keyLookup");
        QTest::newRow("with key look-up") << true;
        QTest::newRow("without key-list job") << false;
    }

    void detachedVerification()
    {
        QFETCH(bool, keyLookup);
        const QByteArray data("signed data\n");
        const QByteArray signature = detachSign(data, fixture()->signer());
        const QGpgME::Protocol *backend = QGpgME::openpgp();
        // The key-list job is optional. With null the memento skips the second step and reports
        // straight after the verification, leaving the signing key null.
        VerifyDetachedBodyPartMemento memento(backend->verifyDetachedJob(),
            keyLookup ? backend->keyListJob() : nullptr, signature, data);
        // Attached before start() so that no report can be missed, however early it comes.
        QSignalSpy update(&memento, &CryptoBodyPartMemento::update);
        QVERIFY(memento.start());
        QVERIFY(memento.isRunning());
        QVERIFY(waitForSignal(update));
        // Verification and key look-up are two jobs; a report after each would bring the count to
        // 2 here.
        drainEvents();
        QCOMPARE(update.size(), 1);
        QVERIFY(!memento.isRunning());
        QCOMPARE(memento.verifyResult().signatures().size(), std::size_t(1));
        // The key must be null exactly when no look-up was asked for, so one comparison covers
        // both rows.
        QCOMPARE(memento.signingKey().isNull(), !keyLookup);
        if (keyLookup) {
            // Wrapped in a QByteArray so that the characters are compared and not the address of
            // the C string.
            QCOMPARE(QByteArray(memento.signingKey().primaryFingerprint()),
                fixture()->signer().fingerprint);
        }
    }

    // exec() returns with the results in place and must not emit update, as the caller already has
    // control again. The look-up of the signing key is part of that run, so the key is there at
    // once.
    void synchronousRuns()
    {
        const QByteArray clearSigned = clearSign("opaque\n", fixture()->signer());
        const QGpgME::Protocol *backend = QGpgME::openpgp();
        VerifyOpaqueBodyPartMemento opaque(
            backend->verifyOpaqueJob(), backend->keyListJob(), clearSigned);
        QSignalSpy opaqueUpdate(&opaque, &CryptoBodyPartMemento::update);
        opaque.exec();
        QVERIFY(!opaque.isRunning());
        QCOMPARE(opaque.plainText(), QByteArray("opaque\n"));
        QVERIFY(!opaque.signingKey().isNull());

        const QByteArray cipher = encrypt("secret\n", fixture()->recipient());
        DecryptVerifyBodyPartMemento decrypt(backend->decryptVerifyJob(), cipher);
        QSignalSpy decryptUpdate(&decrypt, &CryptoBodyPartMemento::update);
        decrypt.exec();
        QVERIFY(!decrypt.isRunning());
        QVERIFY(!decrypt.decryptionResult().error());
        QCOMPARE(decrypt.plainText(), QByteArray("secret\n"));
        // Drained while both mementos are still alive: a report that either of them had queued
        // would reach its spy now and spoil the zero counts.
        drainEvents();
        QCOMPARE(opaqueUpdate.size(), 0);
        QCOMPARE(decryptUpdate.size(), 0);
    }

    void jobThatCannotStart()
    {
        DecryptVerifyBodyPartMemento memento(new FailingDecryptVerifyJob, "data");
        QSignalSpy update(&memento, &CryptoBodyPartMemento::update);
        // The false return is the only notice of the failure. No update follows, so a caller that
        // waited for one regardless would never go on.
        QVERIFY(!memento.start());
        QVERIFY(!memento.isRunning());
        // The error from start() is stored as the decryption result, so it is read in the same way
        // as the error of a job that ran.
        QCOMPARE(memento.decryptionResult().error().code(), int(GPG_ERR_GENERAL));
        drainEvents();
        QCOMPARE(update.size(), 0);
    }

    // A member that cannot start ends its share of the wait at once: neither the composite's
    // run nor its synchronous run waits for it.
    void compositeWithMemberThatCannotStart_data()
    {
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("withKeyCache");
        QTest::newRow("async, with key cache") << true << true;
        QTest::newRow("async, alone") << true << false;
        QTest::newRow("sync, with key cache") << false << true;
        QTest::newRow("sync, alone") << false << false;
    }

    // The failing member contributes its error but no report. With the key cache beside it the
    // composite still has one member to wait for; alone it has none.
    void compositeWithMemberThatCannotStart()
    {
        QFETCH(bool, async);
        QFETCH(bool, withKeyCache);
        CompositeMemento composite;
        if (withKeyCache) {
            composite.addMember(new KeyCacheMemento(filledKeyCache(), GpgME::OpenPGP));
        }
        composite.addMember(new DecryptVerifyBodyPartMemento(new FailingDecryptVerifyJob, "x"));
        QSignalSpy update(&composite, &CryptoBodyPartMemento::update);
        if (async) {
            // The return value says whether there is anything to wait for, not whether every
            // member started: with the key cache it is true although the decryption failed.
            QCOMPARE(composite.start(), withKeyCache);
            QCOMPARE(composite.isRunning(), withKeyCache);
            if (withKeyCache) {
                QVERIFY(waitForSignal(update));
            }
            drainEvents();
            // One report when the key cache has finished. None when nothing started, because
            // start() has already told the caller so.
            QCOMPARE(update.size(), withKeyCache ? 1 : 0);
        } else {
            // Would never return if the failed member were still counted among those to wait for.
            composite.exec();
            QCOMPARE(update.size(), 0);
        }
        QVERIFY(!composite.isRunning());
        // The member keeps its own error, and the composite gives access to it by type after the
        // run, whichever way it was started.
        QCOMPARE(composite.memberOfType<DecryptVerifyBodyPartMemento>()
                     ->decryptionResult()
                     .error()
                     .code(),
            int(GPG_ERR_GENERAL));
    }

    // Verification and key cache as the signed parts build them: running until both reported,
    // then one report.
    void compositeReportsOnce()
    {
        const QByteArray data("signed data\n");
        const QGpgME::Protocol *backend = QGpgME::openpgp();
        CompositeMemento composite;
        // The signature is made over the same bytes that are passed as the signed data; any
        // difference would turn the test into one of a bad signature.
        composite.addMember(new VerifyDetachedBodyPartMemento(backend->verifyDetachedJob(),
            backend->keyListJob(), detachSign(data, fixture()->signer()), data));
        // The pointer is kept so that the member can be made to report again after the composite
        // has finished.
        auto keyCacheMember = new KeyCacheMemento(filledKeyCache(), GpgME::OpenPGP);
        composite.addMember(keyCacheMember);
        QSignalSpy update(&composite, &CryptoBodyPartMemento::update);
        QVERIFY(composite.start());
        QVERIFY(composite.isRunning());
        QVERIFY(waitForSignal(update));
        // The composite has to count as finished by the time its report has arrived, since
        // receivers read the results then.
        QVERIFY(!composite.isRunning());
        // A member that speaks again cannot make the composite report twice.
        keyCacheMember->notify();
        drainEvents();
        QCOMPARE(update.size(), 1);
        QCOMPARE(composite.memberOfType<KeyCacheMemento>(), keyCacheMember);
        // A type that is not among the members gives null, so callers can ask for an optional
        // member without knowing how the composite was built.
        QVERIFY(!composite.memberOfType<VerifyOpaqueBodyPartMemento>());
    }

    // The synchronous run's count-down lives in its stack frame; later reports of a member
    // reach nothing.
    void compositeExecLeavesNoConnection()
    {
        CompositeMemento composite;
        auto member = new KeyCacheMemento(filledKeyCache(), GpgME::OpenPGP);
        composite.addMember(member);
        QSignalSpy update(&composite, &CryptoBodyPartMemento::update);
        // The member is done when this returns, so the reports made by hand below are surplus
        // ones. They must neither touch the finished run nor come out as an update of the
        // composite.
        composite.exec();
        QVERIFY(!composite.isRunning());
        member->notify();
        member->notify();
        drainEvents();
        QCOMPARE(update.size(), 0);
    }

    // The key cache is shared and lists again whenever anybody asks; a wait for it reports once.
    void keyCacheReportsOnce_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::newRow("filled already") << true;
        QTest::newRow("listed for the wait") << false;
    }

    void keyCacheReportsOnce()
    {
        QFETCH(bool, filled);
        // Earlier tests may have filled the shared cache, which would leave the second row without
        // a listing to wait for. The reset comes before either row fetches its instance.
        Sigvard::KeyCache::resetForTesting();
        auto cache = filled ? filledKeyCache() : Sigvard::KeyCache::mutableInstance();
        // Checks the starting point itself: without it the unfilled row could pass while testing
        // the same path as the filled one.
        QCOMPARE(cache->initialized(), filled);
        KeyCacheMemento memento(cache, GpgME::OpenPGP);
        QSignalSpy update(&memento, &CryptoBodyPartMemento::update);
        // True even for a filled cache: the report is still to come, through the event loop, so
        // the caller handles both cases in the same way.
        QVERIFY(memento.start());
        // Never from inside start().
        QCOMPARE(update.size(), 0);
        QVERIFY(waitForSignal(update));
        QVERIFY(!memento.isRunning());
        QCOMPARE(memento.keyCache(), cache);

        // Listens to the cache itself, because the memento is expected to stay silent and so
        // cannot show when the second listing has ended.
        QSignalSpy listed(cache.get(), &Sigvard::KeyCache::keyListingDone);
        // Starts another listing, as some other user of the cache might. Its end is waited for
        // below, and the count of 1 shows that the memento no longer passes it on.
        cache->reload(GpgME::OpenPGP);
        QVERIFY(waitForSignal(listed));
        drainEvents();
        QCOMPARE(update.size(), 1);
    }

    void detachCutsTheNodeHelperOff()
    {
        NodeHelper helper;
        QSignalSpy helperUpdate(&helper, &NodeHelper::update);
        auto composite = new CompositeMemento;
        composite->addMember(new KeyCacheMemento(filledKeyCache(), GpgME::OpenPGP));
        // Wired to the helper before the start, so that without detach() the report would
        // certainly reach it.
        connect(composite, &CryptoBodyPartMemento::update, &helper, &NodeHelper::update);
        QVERIFY(composite->start());
        helper.setBodyPartMemento(nullptr, "verification", composite);
        composite->detach();
        // Created after detach() so that this connection cannot be among those it cuts.
        QSignalSpy compositeUpdate(composite, &CryptoBodyPartMemento::update);
        // Waits until the composite has really reported. Without this the zero count below would
        // prove nothing, as the run might simply not have finished.
        QVERIFY(waitForSignal(compositeUpdate));
        QCOMPARE(helperUpdate.size(), 0);
    }

    void deletingARunningMementoCancelsItsJob()
    {
        const QByteArray cipher = encrypt("secret\n", fixture()->recipient());
        auto job = QGpgME::openpgp()->decryptVerifyJob();
        // The memento is about to be deleted, so the job is watched through a guarded pointer,
        // which turns null when the job is destroyed.
        const QPointer<QGpgME::DecryptVerifyJob> guard(job);
        auto memento = new DecryptVerifyBodyPartMemento(job, cipher);
        QSignalSpy update(memento, &CryptoBodyPartMemento::update);
        QVERIFY(memento->start());
        // Makes sure there is something to cancel; a job already finished would let the test pass
        // without exercising the cancellation.
        QVERIFY(job->isRunning());
        delete memento;
        // Cancelling takes effect later, when the job ends and deletes itself, so events are
        // handled until the pointer is null. A job left behind would keep the loop going instead
        // of failing a comparison.
        while (guard) {
            drainEvents();
        }
        QCOMPARE(update.size(), 0);
    }

    void executorName()
    {
        QGpgMEJobExecutor executor;
        // The object name is a fixed string that does not follow the class name.
        QCOMPARE(executor.objectName(), QStringLiteral("SigvardJobExecutor"));
    }

    void executorDecryptVerify()
    {
        // Kept in a local variable because encrypt() takes the signer by pointer and needs an
        // object with an address.
        const ZuvoTest::GnuPGIdentity signer = fixture()->signer();
        const QByteArray cipher = encrypt("secret\n", fixture()->recipient(), &signer);
        QGpgMEJobExecutor executor;
        // Filled beforehand so that a successful run is seen to replace old content, not to append
        // to it.
        QByteArray plain("stale");
        const auto result
            = executor.execDecryptVerify(QGpgME::openpgp()->decryptVerifyJob(), cipher, plain);
        QVERIFY(!result.first.error());
        QCOMPARE(result.second.signatures().size(), std::size_t(1));
        QCOMPARE(plain, QByteArray("secret\n"));

        // A job that cannot start: its error, and no plain text.
        auto failing = std::make_unique<FailingDecryptVerifyJob>();
        // The job stays with the unique_ptr: one that did not start does not delete itself, and
        // the executor must not delete it either. At this point plain still holds "secret\n" from
        // the run above, so its being empty afterwards shows that the executor clears it.
        const auto failed = executor.execDecryptVerify(failing.get(), cipher, plain);
        QCOMPARE(failed.first.error().code(), int(GPG_ERR_GENERAL));
        // This job's exec() would give a verification result without an error, so the code found
        // here shows that the executor went through start() and put its error into both results.
        QCOMPARE(failed.second.error().code(), int(GPG_ERR_GENERAL));
        QVERIFY(plain.isEmpty());
    }

    void executorImportThatCannotStart()
    {
        QGpgMEJobExecutor executor;
        // An S/MIME job leaves an audit log (or the reason why not) behind.
        const QByteArray der = gpgsm({ QStringLiteral("--export"), fpr(fixture()->smimeCa()) }, {});
        const GpgME::ImportResult imported = executor.execImport(QGpgME::smime()->importJob(), der);
        QVERIFY(!imported.error());
        // Taken after a real import and before the failing one, to have a state that the second
        // call could disturb.
        const QString auditLog = executor.auditLogHtml();
        const int auditLogError = executor.auditLogError().code();

        // Lives on the stack, so it would be destroyed twice if the executor deleted jobs that
        // refuse to start.
        FailingImportJob failing;
        const GpgME::ImportResult result = executor.execImport(&failing, der);
        QCOMPARE(result.error().code(), int(GPG_ERR_GENERAL));
        // A job that never ran has no audit log of its own, so the executor keeps the log and the
        // error of the last one that did.
        QCOMPARE(executor.auditLogHtml(), auditLog);
        QCOMPARE(executor.auditLogError().code(), auditLogError);
    }

    // A job that disappears without a result ends the wait all the same.
    void executorJobVanishes()
    {
        QGpgMEJobExecutor executor;
        QByteArray plain("stale");
        // Passed without keeping a pointer, since the job deletes itself. The executor is then
        // waiting for a result that cannot come, and the destruction of the job has to end that
        // wait.
        const auto result = executor.execDecryptVerify(new VanishingDecryptVerifyJob, "x", plain);
        // No result ever arrived, so the executor supplies one that reads as cancelled, and the
        // caller cannot take the empty plain text for a success.
        QVERIFY(result.first.error().isCanceled());
        QVERIFY(plain.isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(CryptoMementosTest)
#include "tst_cryptomementos.moc"
