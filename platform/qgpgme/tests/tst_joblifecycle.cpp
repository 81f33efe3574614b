// How every job starts, reports, fails to start, is cancelled and is deleted, on the real engines.
#include "cryptotesthelpers.h"

#include "qgpgme/decryptverifyjob.h"
#include "qgpgme/encryptjob.h"
#include "qgpgme/exportjob.h"
#include "qgpgme/importjob.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/qbytearraydataprovider.h"
#include "qgpgme/signencryptjob.h"
#include "qgpgme/signjob.h"
#include "qgpgme/verifydetachedjob.h"
#include "qgpgme/verifyopaquejob.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QMetaMethod>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gpgme++/context.h>
#include <gpgme++/data.h>

#include <functional>

using ZuvoTest::GnuPGFixture;

using Starter = std::function<GpgME::Error(QGpgME::Job *)>;
using Factory = std::function<QGpgME::Job *()>;
// Drives jobs made by the real backends through their life: start() returns an error code, result
// and then done arrive from the event loop, and a job that has reported deletes itself. Table rows
// pair a Factory with a Starter, so one test body can run job classes that share just the Job
// base; declaring both as metatypes lets them travel as test columns. initTestCase() fills the
// keys and the ciphertext that the tests share, so it has to succeed first. Scripted classes near
// the top replace the engine in one test, and the remaining tests cover refusal, cancelling,
// deletion, parallel runs and data providers.
Q_DECLARE_METATYPE(Starter)
Q_DECLARE_METATYPE(Factory)

namespace
{
// Finds the signal at run time because the job classes declare result with different parameter
// lists and the table test holds a plain Job pointer. The loop starts at method 0, so inherited
// signals are found too, and comparing the bare name ignores the parameters. Without a match it
// returns an invalid QMetaMethod, which makes the spy built from it invalid.
QMetaMethod resultSignal(const QObject *job)
{
    const QMetaObject *mo = job->metaObject();
    for (int m = 0; m < mo->methodCount(); ++m) {
        const QMetaMethod method = mo->method(m);
        if (method.methodType() == QMetaMethod::Signal && method.name() == "result") {
            return method;
        }
    }
    return QMetaMethod();
}

// Makes input large enough to keep an engine busy. The size must be a multiple of 4, because the
// buffer is filled as 32-bit words and starts uninitialised: 16 MiB is 16777216 bytes, or 4194304
// words. The fixed seed gives the same bytes on each run, and random bytes do not shrink when the
// engine compresses them.
QByteArray bulk(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(42);
    gen.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}
}

// A stand-in job of the kind later tests script: it answers without GnuPG.
class ScriptedVerifyOpaqueJob : public QGpgME::VerifyOpaqueJob
{
public:
    ScriptedVerifyOpaqueJob()
        : QGpgME::VerifyOpaqueJob(GpgME::OpenPGP)
    { }
    GpgME::Error start(const QByteArray &signedData) override
    {
        // The zero timer puts the report off until the event loop runs, so start() returns first,
        // as with the real jobs. Using the job as context object drops the callback if the job is
        // deleted before then. The input is captured by value because the reference parameter may
        // be gone by the time the timer fires.
        QTimer::singleShot(0, this, [this, signedData] {
            Q_EMIT result(GpgME::VerificationResult(GpgME::Error::fromCode(GPG_ERR_BAD_SIGNATURE)),
                signedData);
            // Must follow result: callers wait for done and read the recorded result straight
            // afterwards.
            Q_EMIT done();
        });
        // A default Error has code 0, which tells the caller that the start succeeded; the bad
        // signature is reported through the result instead.
        return GpgME::Error();
    }
};

class ScriptedProtocol : public QGpgME::Protocol
{
public:
    ScriptedProtocol()
        : QGpgME::Protocol(GpgME::OpenPGP)
    { }
    QGpgME::VerifyOpaqueJob *verifyOpaqueJob() const override
    {
        // A new job per call, handed over to the caller, which has to delete it or let it delete
        // itself.
        return new ScriptedVerifyOpaqueJob;
    }
};

class JobLifecycleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them if it fails, so they can use the
    // members without checking them again.
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        QVERIFY(QGpgME::openpgp());
        QVERIFY(QGpgME::smime());
        // The last argument asks for the secret key, which signing needs. The helper returns a
        // null key unless exactly one key matches, hence the two isNull() checks below.
        mSigner
            = CryptoTest::key(GpgME::OpenPGP, GnuPGFixture::instance()->signer().fingerprint, true);
        mRecipient
            = CryptoTest::key(GpgME::OpenPGP, GnuPGFixture::instance()->recipient().fingerprint);
        QVERIFY(!mSigner.isNull());
        QVERIFY(!mRecipient.isNull());
        bool ok = false;
        // Made with the command line tool rather than a job, so the decrypting tests do not depend
        // on the encrypt job working.
        mCipher = GnuPGFixture::instance()->gpg(
            { QStringLiteral("--encrypt"), QStringLiteral("--recipient"),
                QString::fromLatin1(mRecipient.primaryFingerprint()) },
            "hello\n", &ok);
        QVERIFY(ok);
    }

    // Each row's Starter casts the Job back to the class its own Factory creates, so the two must
    // be changed together. Inputs such as "garbage" or "not a key" are good enough here: the test
    // needs a start that is accepted and a single report, and does not look at what the result
    // says.
    void everyJobReportsOnceThroughTheEventLoop_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<Starter>("starter");
        // The lambdas run after this function has returned, so they copy these locals; a reference
        // to one of them would dangle.
        const QByteArray cipher = mCipher;
        const GpgME::Key signer = mSigner;
        const GpgME::Key recipient = mRecipient;
        auto pgp = [] { return QGpgME::openpgp(); };
        QTest::newRow("decrypt-verify")
            << Factory([=] { return pgp()->decryptVerifyJob(); }) << Starter([=](QGpgME::Job *j) {
                   return static_cast<QGpgME::DecryptVerifyJob *>(j)->start(cipher);
               });
        QTest::newRow("verify-detached")
            << Factory([=] { return pgp()->verifyDetachedJob(); }) << Starter([](QGpgME::Job *j) {
                   return static_cast<QGpgME::VerifyDetachedJob *>(j)->start("x", "y");
               });
        QTest::newRow("verify-opaque")
            << Factory([=] { return pgp()->verifyOpaqueJob(); }) << Starter([](QGpgME::Job *j) {
                   return static_cast<QGpgME::VerifyOpaqueJob *>(j)->start("garbage");
               });
        QTest::newRow("key-list") << Factory([=] { return pgp()->keyListJob(); })
                                  << Starter([](QGpgME::Job *j) {
                                         return static_cast<QGpgME::KeyListJob *>(j)->start(
                                             { QStringLiteral("signer@example.org") });
                                     });
        QTest::newRow("import") << Factory([=] {
            return pgp()->importJob();
        }) << Starter([](QGpgME::Job *j) {
            return static_cast<QGpgME::ImportJob *>(j)->start("not a key");
        });
        QTest::newRow("export") << Factory([=] { return pgp()->publicKeyExportJob(true); })
                                << Starter([=](QGpgME::Job *j) {
                                       return static_cast<QGpgME::ExportJob *>(j)->start(
                                           { QString::fromLatin1(recipient.primaryFingerprint()) });
                                   });
        QTest::newRow("sign") << Factory([=] {
            return pgp()->signJob(true, false);
        }) << Starter([=](QGpgME::Job *j) {
            return static_cast<QGpgME::SignJob *>(j)->start({ signer }, "text", GpgME::Detached);
        });
        QTest::newRow("encrypt") << Factory([=] {
            return pgp()->encryptJob(true, false);
        }) << Starter([=](QGpgME::Job *j) {
            return static_cast<QGpgME::EncryptJob *>(j)->start({ recipient }, "text", true);
        });
        QTest::newRow("sign-encrypt") << Factory([=] { return pgp()->signEncryptJob(true, false); })
                                      << Starter([=](QGpgME::Job *j) {
                                             return static_cast<QGpgME::SignEncryptJob *>(j)->start(
                                                 { signer }, { recipient }, "text", true);
                                         });
    }

    void everyJobReportsOnceThroughTheEventLoop()
    {
        QFETCH(Factory, factory);
        QFETCH(Starter, starter);
        // QPointer turns null when the job is destroyed, which is how the last check sees that the
        // job deleted itself.
        QPointer<QGpgME::Job> job = factory();
        QVERIFY(job);
        QSignalSpy resultSpy(job.data(), resultSignal(job));
        QVERIFY(resultSpy.isValid());
        QSignalSpy doneSpy(job.data(), &QGpgME::Job::done);

        // The spies are connected before this call, so a result emitted inside start() would be
        // counted and fail the zero checks that follow.
        const GpgME::Error err = starter(job);
        QCOMPARE(err.code(), 0);
        // Even an operation that ends at once reports only from the event loop.
        QCOMPARE(resultSpy.count(), 0);
        QCOMPARE(doneSpy.count(), 0);
        QVERIFY(job->isRunning());
        QVERIFY(CryptoTest::waitForDone(doneSpy));
        QCOMPARE(resultSpy.count(), 1);
        QCOMPARE(doneSpy.count(), 1);
        QVERIFY(!job->isRunning());
        // The job cleans up after itself once it has reported.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!job);
    }

    // The pattern is a full fingerprint, so one key is expected and the sequence is exactly key,
    // result, done.
    void resultComesBeforeDone()
    {
        auto job = QGpgME::openpgp()->keyListJob();
        QStringList order;
        connect(
            job, &QGpgME::KeyListJob::nextKey, this, [&order] { order << QStringLiteral("key"); });
        connect(job, &QGpgME::KeyListJob::result, this,
            [&order] { order << QStringLiteral("result"); });
        // Connected before the spy on the same signal. Slots run in connection order, so "done" is
        // already in the list when the spy ends the wait.
        connect(job, &QGpgME::Job::done, this, [&order] { order << QStringLiteral("done"); });
        QSignalSpy doneSpy(job, &QGpgME::Job::done);
        QCOMPARE(job->start({ QString::fromLatin1(mSigner.primaryFingerprint()) }).code(), 0);
        QVERIFY(CryptoTest::waitForDone(doneSpy));
        QCOMPARE(order,
            QStringList(
                { QStringLiteral("key"), QStringLiteral("result"), QStringLiteral("done") }));
    }

    void startFailureIsSynchronousAndSilent_data()
    {
        QTest::addColumn<Starter>("starter");
        QTest::addColumn<int>("code");
        QTest::newRow("encrypt without recipients") << Starter([](QGpgME::Job *j) {
            return static_cast<QGpgME::EncryptJob *>(j)->start({}, "text", true);
        }) << int(GPG_ERR_NO_PUBKEY);
        QTest::newRow("encrypt to a null key") << Starter([](QGpgME::Job *j) {
            return static_cast<QGpgME::EncryptJob *>(j)->start({ GpgME::Key() }, "text", true);
        }) << int(GPG_ERR_INV_VALUE);
    }

    void startFailureIsSynchronousAndSilent()
    {
        QFETCH(Starter, starter);
        QFETCH(int, code);
        // Owned here because a job that was refused never reports, and self-deletion comes after
        // the report.
        std::unique_ptr<QGpgME::EncryptJob> job(QGpgME::openpgp()->encryptJob());
        QSignalSpy resultSpy(job.get(), &QGpgME::EncryptJob::result);
        QSignalSpy doneSpy(job.get(), &QGpgME::Job::done);
        QCOMPARE(starter(job.get()).code(), code);
        QVERIFY(!job->isRunning());
        // Gives a stray report the chance to arrive. Without these two calls the zero counts below
        // would hold even if one were still on its way.
        QGpgME::Job::waitForFinishedOperations();
        QCoreApplication::processEvents();
        QCOMPARE(resultSpy.count(), 0);
        QCOMPARE(doneSpy.count(), 0);
    }

    // The refused call must leave the first operation alone: it returns GPG_ERR_CONFLICT at once,
    // and the one result that arrives belongs to the first start.
    void secondStartIsRefused()
    {
        auto job = QGpgME::openpgp()->keyListJob();
        QSignalSpy doneSpy(job, &QGpgME::Job::done);
        QSignalSpy resultSpy(job, &QGpgME::KeyListJob::result);
        QCOMPARE(job->start({}).code(), 0);
        QCOMPARE(job->start({}).code(), int(GPG_ERR_CONFLICT));
        QVERIFY(CryptoTest::waitForDone(doneSpy));
        QCOMPARE(resultSpy.count(), 1);
    }

    void execIsSynchronousAndEmitsNothing()
    {
        std::unique_ptr<QGpgME::DecryptVerifyJob> job(QGpgME::openpgp()->decryptVerifyJob());
        QSignalSpy resultSpy(job.get(), &QGpgME::DecryptVerifyJob::result);
        bool timerFired = false;
        // A probe for the event loop: this timer can fire only while events are being processed,
        // so the flag stays false as long as exec() blocks without running a loop.
        QTimer::singleShot(0, this, [&timerFired] { timerFired = true; });
        QByteArray plain;
        const auto res = job->exec(mCipher, plain);
        // No event loop ran inside exec().
        QVERIFY(!timerFired);
        QCOMPARE(res.first.error().code(), 0);
        QCOMPARE(plain, QByteArray("hello\n"));
        // Now the loop does run. The timer firing proves that events were processed, so a result
        // queued by exec() would have been seen as well.
        QCoreApplication::processEvents();
        QCOMPARE(resultSpy.count(), 0);
        QVERIFY(timerFired);
    }

    void cancelEndsWithCanceledResult()
    {
        auto job = QGpgME::openpgp()->encryptJob(false, false);
        QSignalSpy resultSpy(job, &QGpgME::EncryptJob::result);
        QSignalSpy doneSpy(job, &QGpgME::Job::done);
        // 64 MiB keeps the engine working long enough for the cancel on the next line to reach a
        // running operation. The start itself still returns 0; cancelling shows up later, in the
        // result.
        QCOMPARE(job->start({ mRecipient }, bulk(64 * 1024 * 1024), true).code(), 0);
        job->slotCancel();
        QVERIFY(CryptoTest::waitForDone(doneSpy));
        QCOMPARE(resultSpy.count(), 1);
        const auto res = resultSpy.at(0).at(0).value<GpgME::EncryptionResult>();
        QVERIFY(res.error().isCanceled());
        // Argument 1 of the signal is the ciphertext. A cancelled job must hand over none of it,
        // not even the part already written.
        QVERIFY(resultSpy.at(0).at(1).toByteArray().isEmpty());
    }

    // Covers both ways of deletion: round 0 deletes the job directly, round 1 through
    // deleteLater(). The slot's context is the test object, which outlives the job, so a late
    // result would be counted.
    void deletingRunningJobDeliversNothing()
    {
        int results = 0;
        for (int i = 0; i < 2; ++i) {
            auto job = QGpgME::openpgp()->encryptJob(false, false);
            connect(job, &QGpgME::EncryptJob::result, this, [&results] { ++results; });
            QCOMPARE(job->start({ mRecipient }, bulk(16 * 1024 * 1024), true).code(), 0);
            if (i == 0) {
                delete job;
            } else {
                job->deleteLater();
                // Carries out the pending deletion right here, while the encryption is still under
                // way; otherwise it would wait for control to return to an event loop.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        QGpgME::Job::waitForFinishedOperations();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(results, 0);
    }

    // The slot destroys the object that is emitting, so the code behind the signal must not touch
    // the job once the slot returns.
    void deletingJobFromItsResultSlotIsSafe()
    {
        auto job = QGpgME::openpgp()->keyListJob();
        bool gotResult = false;
        connect(job, &QGpgME::KeyListJob::result, this, [&gotResult, job] {
            gotResult = true;
            delete job;
        });
        QCOMPARE(job->start({}).code(), 0);
        // Waits for the flag and not for done, since a job deleted in its result slot never gets
        // to emit done.
        QTRY_VERIFY_WITH_TIMEOUT(gotResult, 60000);
        QGpgME::Job::waitForFinishedOperations();
        QCoreApplication::processEvents();
    }

    void twoJobsRunAtOnce()
    {
        bool ok = false;
        const QByteArray otherCipher = GnuPGFixture::instance()->gpg(
            { QStringLiteral("--encrypt"), QStringLiteral("--recipient"),
                QString::fromLatin1(mRecipient.primaryFingerprint()) },
            "second\n", &ok);
        QVERIFY(ok);
        auto first = QGpgME::openpgp()->decryptVerifyJob();
        auto second = QGpgME::openpgp()->decryptVerifyJob();
        QSignalSpy firstSpy(first, &QGpgME::DecryptVerifyJob::result);
        QSignalSpy secondSpy(second, &QGpgME::DecryptVerifyJob::result);
        // All spies exist before either job starts. If the second job finishes during the wait for
        // the first, its spy has already recorded done and the second wait returns at once.
        QSignalSpy firstDone(first, &QGpgME::Job::done);
        QSignalSpy secondDone(second, &QGpgME::Job::done);
        QCOMPARE(first->start(mCipher).code(), 0);
        QCOMPARE(second->start(otherCipher).code(), 0);
        QVERIFY(CryptoTest::waitForDone(firstDone));
        QVERIFY(CryptoTest::waitForDone(secondDone));
        QCOMPARE(firstSpy.count(), 1);
        QCOMPARE(secondSpy.count(), 1);
        // Argument 2 is the plain text. Different texts show that the two operations did not swap
        // or share their output.
        QCOMPARE(firstSpy.at(0).at(2).toByteArray(), QByteArray("hello\n"));
        QCOMPARE(secondSpy.at(0).at(2).toByteArray(), QByteArray("second\n"));
    }

    void engineHomeApplesToOneJob()
    {
        const QString empty
            = GnuPGFixture::instance()->createEmptyHome(QStringLiteral("lifecycle"));
        QVERIFY(!empty.isEmpty());
        std::unique_ptr<QGpgME::KeyListJob> redirected(QGpgME::openpgp()->keyListJob());
        QVERIFY(QGpgME::Job::context(redirected.get()));
        // The home directory is set on this job's own context and before exec(), so the listing
        // finds an empty ring. The next job from the same backend must still see the normal one.
        QCOMPARE(QGpgME::Job::context(redirected.get())
                     ->setEngineHomeDirectory(empty.toUtf8().constData())
                     .code(),
            0);
        std::vector<GpgME::Key> keys;
        QCOMPARE(redirected->exec({}, false, keys).error().code(), 0);
        QVERIFY(keys.empty());

        std::unique_ptr<QGpgME::KeyListJob> normal(QGpgME::openpgp()->keyListJob());
        QCOMPARE(normal->exec({}, false, keys).error().code(), 0);
        QVERIFY(keys.size() >= 5);
    }

    void backendsAreSingletonsWithATestSeam()
    {
        const QGpgME::Protocol *pgp = QGpgME::openpgp();
        QCOMPARE(QGpgME::openpgp(), pgp);
        QCOMPARE(pgp->name(), QStringLiteral("openpgp"));
        QCOMPARE(pgp->displayName(), QStringLiteral("OpenPGP"));
        QCOMPARE(pgp->protocol(), GpgME::OpenPGP);
        QCOMPARE(QGpgME::smime()->name(), QStringLiteral("smime"));
        QCOMPARE(QGpgME::smime()->displayName(), QStringLiteral("S/MIME"));
        QCOMPARE(QGpgME::smime()->protocol(), GpgME::CMS);

        // Installing null is an override of its own and not the same as having none: openpgp()
        // then returns null while smime() is unaffected. The reset must bring back the same object
        // as before.
        QGpgME::setBackendForTesting(GpgME::OpenPGP, nullptr);
        QVERIFY(!QGpgME::openpgp());
        QVERIFY(QGpgME::smime());
        QGpgME::resetBackendForTesting();
        QCOMPARE(QGpgME::openpgp(), pgp);

        const QVariant v = QVariant::fromValue(pgp);
        QCOMPARE(v.value<const QGpgME::Protocol *>(), pgp);
    }

    void backendsCanBeScripted()
    {
        ScriptedProtocol scripted;
        QGpgME::setBackendForTesting(GpgME::OpenPGP, &scripted);
        std::unique_ptr<QGpgME::VerifyOpaqueJob> job(QGpgME::openpgp()->verifyOpaqueJob());
        // Reset at once, before any check can leave the function early, because the registered
        // backend is a local variable. The job already created does not need it any more.
        QGpgME::resetBackendForTesting();
        QSignalSpy resultSpy(job.get(), &QGpgME::VerifyOpaqueJob::result);
        QSignalSpy doneSpy(job.get(), &QGpgME::Job::done);
        QCOMPARE(job->start("data").code(), 0);
        QVERIFY(CryptoTest::waitForDone(doneSpy));
        QCOMPARE(resultSpy.count(), 1);
        QCOMPARE(resultSpy.at(0).at(0).value<GpgME::VerificationResult>().error().code(),
            int(GPG_ERR_BAD_SIGNATURE));
        QCOMPARE(resultSpy.at(0).at(1).toByteArray(), QByteArray("data"));
    }

    void dataProviderFeedsGpgME()
    {
        bool ok = false;
        const QByteArray armoured = GnuPGFixture::instance()->gpg(
            { QStringLiteral("--armor"), QStringLiteral("--export"),
                QString::fromLatin1(mRecipient.primaryFingerprint()) },
            {}, &ok);
        QVERIFY(ok);
        // The provider is declared before the Data that points to it, so it is destroyed after it.
        // The two pairs below keep the same order.
        QGpgME::QByteArrayDataProvider provider(armoured);
        GpgME::Data data(&provider);
        QCOMPARE(data.type(), GpgME::Data::PGPKey);
        const std::vector<GpgME::Key> keys = data.toKeys(GpgME::OpenPGP);
        QCOMPARE(keys.size(), size_t(1));
        QCOMPARE(QByteArray(keys.front().primaryFingerprint()),
            QByteArray(mRecipient.primaryFingerprint()));

        QGpgME::QByteArrayDataProvider unknownProvider("just some words\n");
        GpgME::Data unknownData(&unknownProvider);
        QCOMPARE(unknownData.type(), GpgME::Data::Unknown);

        // Used in the other direction: bytes written through the Data object land in the
        // provider's array, and write() returns the number taken, here 3.
        QGpgME::QByteArrayDataProvider sink;
        GpgME::Data out(&sink);
        QCOMPARE(out.write("abc", 3), ssize_t(3));
        QCOMPARE(sink.data(), QByteArray("abc"));
    }

private:
    GpgME::Key mSigner;
    GpgME::Key mRecipient;
    QByteArray mCipher;
};

// The test class is defined in this source file, so its moc output has to be included after it.
ZUVO_TEST_CORE_MAIN(JobLifecycleTest)
#include "tst_joblifecycle.moc"
