// Verification (detached and opaque) and decryption with verification, OpenPGP and S/MIME,
// synchronously and through the event loop, against the fixture's keys.
#include "cryptotesthelpers.h"

#include "qgpgme/decryptverifyjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/verifydetachedjob.h"
#include "qgpgme/verifyopaquejob.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <gpgme++/decryptionresult.h>
#include <gpgme++/verificationresult.h>

using ZuvoTest::GnuPGFixture;

namespace
{
// Gathers what a job delivers, whichever way it ran, so the tests can check one type. Members a
// helper doesn't fill stay default-constructed, such as decryption after a plain verification.
struct Outcome
{
    GpgME::VerificationResult verification;
    GpgME::DecryptionResult decryption;
    QByteArray plain;
    QString auditLog;
    GpgME::Error auditLogError;
};

// Runs one detached check and returns its results. With async false it calls exec and deletes the
// job itself; otherwise it starts the job and collects the results from the signal.
Outcome verifyDetached(
    GpgME::Protocol protocol, const QByteArray &signature, const QByteArray &data, bool async)
{
    Outcome out;
    auto job = CryptoTest::backend(protocol)->verifyDetachedJob();
    if (!async) {
        out.verification = job->exec(signature, data);
        // The audit log belongs to the job, so it has to be copied out before the delete below.
        out.auditLog = job->auditLogAsHtml();
        out.auditLogError = job->auditLogError();
        delete job;
        return out;
    }
    // The spy is attached before start, so that a done signal can't slip by unrecorded.
    QSignalSpy done(job, &QGpgME::Job::done);
    // With job as the context object the connection ends with the job. The audit log is read
    // inside the handler, while the job is still there to be asked.
    QObject::connect(job, &QGpgME::VerifyDetachedJob::result, job,
        [&out, job](const GpgME::VerificationResult &r) {
            out.verification = r;
            out.auditLog = job->auditLogAsHtml();
            out.auditLogError = job->auditLogError();
        });
    // When start reports an error there is nothing to wait for, and the default-constructed
    // Outcome goes back.
    if (job->start(signature, data).code() == 0) {
        CryptoTest::waitForDone(done);
    }
    return out;
}

// Works like verifyDetached, but also brings back the signed text: exec writes it into out.plain,
// while the asynchronous path takes it from the second signal argument.
Outcome verifyOpaque(GpgME::Protocol protocol, const QByteArray &signedData, bool async)
{
    Outcome out;
    auto job = CryptoTest::backend(protocol)->verifyOpaqueJob();
    if (!async) {
        out.verification = job->exec(signedData, out.plain);
        out.auditLog = job->auditLogAsHtml();
        out.auditLogError = job->auditLogError();
        delete job;
        return out;
    }
    QSignalSpy done(job, &QGpgME::Job::done);
    QObject::connect(job, &QGpgME::VerifyOpaqueJob::result, job,
        [&out, job](const GpgME::VerificationResult &r, const QByteArray &plain) {
            out.verification = r;
            out.plain = plain;
            out.auditLog = job->auditLogAsHtml();
            out.auditLogError = job->auditLogError();
        });
    if (job->start(signedData).code() == 0) {
        CryptoTest::waitForDone(done);
    }
    return out;
}

// Same two paths again, with two results for each run.
Outcome decryptVerify(GpgME::Protocol protocol, const QByteArray &cipher, bool async)
{
    Outcome out;
    auto job = CryptoTest::backend(protocol)->decryptVerifyJob();
    if (!async) {
        // The pair holds the decryption result first and the verification result second; the plain
        // text comes through the reference argument.
        const auto res = job->exec(cipher, out.plain);
        out.decryption = res.first;
        out.verification = res.second;
        out.auditLog = job->auditLogAsHtml();
        out.auditLogError = job->auditLogError();
        delete job;
        return out;
    }
    QSignalSpy done(job, &QGpgME::Job::done);
    QObject::connect(job, &QGpgME::DecryptVerifyJob::result, job,
        [&out, job](const GpgME::DecryptionResult &dec, const GpgME::VerificationResult &ver,
            const QByteArray &plain) {
            out.decryption = dec;
            out.verification = ver;
            out.plain = plain;
            out.auditLog = job->auditLogAsHtml();
            out.auditLogError = job->auditLogError();
        });
    if (job->start(cipher).code() == 0) {
        CryptoTest::waitForDone(done);
    }
    return out;
}

// The verdict a data row asks for. checkVerification turns it into the status code and summary
// flags that the signature must show.
enum class Expect
{
    Good,
    Bad,
    UnknownKey,
    NotSigned
};
}
// Lets QTest::addColumn and QFETCH carry an Expect inside a QVariant. It has to stand at global
// scope, outside the anonymous namespace, because the macro specializes a Qt template.
Q_DECLARE_METATYPE(Expect)

class VerifyDecryptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests and prepares the signed inputs through the fixture, so the verify
    // jobs are tested on data they had no part in making.
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        auto fx = GnuPGFixture::instance();
        bool ok = false;
        const QString signer = QString::fromLatin1(fx->signer().fingerprint);
        const QString smime = QString::fromLatin1(fx->smime().fingerprint);
        mPgpDetached = fx->gpg({ QStringLiteral("--armor"), QStringLiteral("--local-user"), signer,
                                   QStringLiteral("--detach-sign") },
            mData, &ok);
        // The calls share ok, so it is checked after each one, before the next call can overwrite
        // it. A failure here keeps the tests from running on missing input.
        QVERIFY(ok);
        // Clear-signing leaves the text readable inside the message, which opaque_data needs to
        // alter a word in it.
        mPgpClearSigned = fx->gpg(
            { QStringLiteral("--local-user"), signer, QStringLiteral("--clearsign") }, mData, &ok);
        QVERIFY(ok);
        mPgpOpaque = fx->gpg(
            { QStringLiteral("--local-user"), signer, QStringLiteral("--sign") }, mData, &ok);
        QVERIFY(ok);
        mSmimeDetached = fx->gpgsm(
            { QStringLiteral("--local-user"), smime, QStringLiteral("--detach-sign") }, mData, &ok);
        QVERIFY(ok);
        mSmimeOpaque = fx->gpgsm(
            { QStringLiteral("--local-user"), smime, QStringLiteral("--sign") }, mData, &ok);
        QVERIFY(ok);
    }

    // Six cases, each added once for exec and once for start, give twelve rows.
    void detached_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Expect>("expect");
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<bool>("async");
        auto fx = GnuPGFixture::instance();
        const auto unknown = fx->unknownSigner();
        QByteArray tampered = mData;
        // Changes one letter's case and keeps the length, so the signature itself stays
        // well-formed and only the signed content no longer matches.
        tampered.replace("meeting", "meetinG");
        for (bool async : { false, true }) {
            // The mode becomes part of the row name, which keeps the two runs of a case apart in
            // the test log.
            const char *mode = async ? "start" : "exec";
            QTest::addRow("openpgp good (%s)", mode)
                << int(GpgME::OpenPGP) << mPgpDetached << mData << Expect::Good
                << fx->signer().fingerprint << async;
            QTest::addRow("openpgp bad (%s)", mode)
                << int(GpgME::OpenPGP) << mPgpDetached << tampered << Expect::Bad
                << fx->signer().fingerprint << async;
            // This signature covers the unknown signer's own data, not mData, so both must come
            // from the same struct.
            QTest::addRow("openpgp unknown key (%s)", mode)
                << int(GpgME::OpenPGP) << unknown.detachedSignature << unknown.data
                << Expect::UnknownKey << unknown.fingerprint << async;
            // The fingerprint stays empty because checkVerification returns before comparing it
            // for NotSigned.
            QTest::addRow("openpgp not a signature (%s)", mode)
                << int(GpgME::OpenPGP) << QByteArray("no signature here") << mData
                << Expect::NotSigned << QByteArray() << async;
            QTest::addRow("smime good (%s)", mode)
                << int(GpgME::CMS) << mSmimeDetached << mData << Expect::Good
                << fx->smime().fingerprint << async;
            QTest::addRow("smime bad (%s)", mode)
                << int(GpgME::CMS) << mSmimeDetached << tampered << Expect::Bad
                << fx->smime().fingerprint << async;
        }
    }

    // The expect and fingerprint columns aren't fetched here; checkVerification reads them from
    // the current row itself.
    void detached()
    {
        QFETCH(int, protocol);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, data);
        QFETCH(bool, async);
        const Outcome out = verifyDetached(GpgME::Protocol(protocol), signature, data, async);
        checkVerification(out.verification);
        if (protocol == GpgME::CMS) {
            // gpgsm keeps an audit log of the operation.
            QCOMPARE(out.auditLogError.code(), 0);
            // Looking for a tag opener is enough to tell that HTML came back, without tying the
            // test to the wording of the log.
            QVERIFY(out.auditLog.contains(QLatin1String("<")));
        } else {
            // For OpenPGP only the empty log is required; the error code that goes with it is left
            // open.
            QVERIFY(out.auditLog.isEmpty());
        }
    }

    // Five cases in both modes give ten rows. The plain column holds the text that must come back,
    // and an empty value means it isn't compared.
    void opaque_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QByteArray>("signedData");
        QTest::addColumn<Expect>("expect");
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<bool>("async");
        auto fx = GnuPGFixture::instance();
        const auto unknown = fx->unknownSigner();
        // Only the clear-signed form is altered, since its text can be found and replaced
        // directly.
        QByteArray tampered = mPgpClearSigned;
        tampered.replace("meeting", "meetinG");
        for (bool async : { false, true }) {
            const char *mode = async ? "start" : "exec";
            QTest::addRow("openpgp clear-signed (%s)", mode)
                << int(GpgME::OpenPGP) << mPgpClearSigned << Expect::Good
                << fx->signer().fingerprint << mData << async;
            QTest::addRow("openpgp binary (%s)", mode)
                << int(GpgME::OpenPGP) << mPgpOpaque << Expect::Good << fx->signer().fingerprint
                << mData << async;
            QTest::addRow("openpgp tampered (%s)", mode)
                << int(GpgME::OpenPGP) << tampered << Expect::Bad << fx->signer().fingerprint
                << QByteArray() << async;
            // The text is expected back even though the signature can't be checked without the
            // key.
            QTest::addRow("openpgp unknown key (%s)", mode)
                << int(GpgME::OpenPGP) << unknown.clearSigned << Expect::UnknownKey
                << unknown.fingerprint << unknown.data << async;
            QTest::addRow("smime opaque (%s)", mode)
                << int(GpgME::CMS) << mSmimeOpaque << Expect::Good << fx->smime().fingerprint
                << mData << async;
        }
    }

    void opaque()
    {
        QFETCH(int, protocol);
        QFETCH(QByteArray, signedData);
        QFETCH(QByteArray, plain);
        QFETCH(bool, async);
        const Outcome out = verifyOpaque(GpgME::Protocol(protocol), signedData, async);
        checkVerification(out.verification);
        if (!plain.isEmpty()) {
            QCOMPARE(out.plain, plain);
        }
    }

    // Builds four encrypted messages first and adds rows only when all of them succeeded, as a
    // failed QVERIFY leaves the function. Five cases in both modes give ten rows.
    void decrypt_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<int>("decryptError");
        QTest::addColumn<QByteArray>("recipientKeyId");
        QTest::addColumn<bool>("signedBySigner");
        QTest::addColumn<bool>("async");
        auto fx = GnuPGFixture::instance();
        bool ok = false;
        const QString recipient = QString::fromLatin1(fx->recipient().fingerprint);
        const QByteArray toRecipient
            = fx->gpg({ QStringLiteral("--armor"), QStringLiteral("--recipient"), recipient,
                          QStringLiteral("--encrypt") },
                mData, &ok);
        QVERIFY(ok);
        const QByteArray signedToRecipient = fx->gpg(
            { QStringLiteral("--armor"), QStringLiteral("--local-user"),
                QString::fromLatin1(fx->signer().fingerprint), QStringLiteral("--recipient"),
                recipient, QStringLiteral("--sign"), QStringLiteral("--encrypt") },
            mData, &ok);
        QVERIFY(ok);
        // The trust model option makes gpg accept the recipient key without asking whether it is
        // valid.
        const QByteArray toPublicOnly = fx->gpg(
            { QStringLiteral("--armor"), QStringLiteral("--trust-model"), QStringLiteral("always"),
                QStringLiteral("--recipient"), QString::fromLatin1(fx->publicOnly().fingerprint),
                QStringLiteral("--encrypt") },
            mData, &ok);
        QVERIFY(ok);
        const QByteArray smime = fx->gpgsm(
            { QStringLiteral("--recipient"), QString::fromLatin1(fx->smime().fingerprint),
                QStringLiteral("--encrypt") },
            mData, &ok);
        QVERIFY(ok);
        for (bool async : { false, true }) {
            const char *mode = async ? "start" : "exec";
            QTest::addRow("openpgp encrypted (%s)", mode)
                << int(GpgME::OpenPGP) << toRecipient << 0 << QByteArray() << false << async;
            QTest::addRow("openpgp signed and encrypted (%s)", mode)
                << int(GpgME::OpenPGP) << signedToRecipient << 0 << QByteArray() << true << async;
            QTest::addRow("openpgp without secret key (%s)", mode)
                << int(GpgME::OpenPGP) << toPublicOnly << int(GPG_ERR_NO_SECKEY) << QByteArray()
                << false << async;
            // Input without any OpenPGP packets has to fail with "no data" and must not be passed
            // through as plain text.
            QTest::addRow("openpgp not encrypted (%s)", mode)
                << int(GpgME::OpenPGP) << QByteArray("plain words, no OpenPGP here\n")
                << int(GPG_ERR_NO_DATA) << QByteArray() << false << async;
            QTest::addRow("smime encrypted (%s)", mode)
                << int(GpgME::CMS) << smime << 0 << QByteArray() << false << async;
        }
    }

    // Compares error code, text, recipients and signature count with the row. It checks signatures
    // itself because its table lacks the columns checkVerification fetches.
    void decrypt()
    {
        QFETCH(int, protocol);
        QFETCH(QByteArray, cipher);
        QFETCH(int, decryptError);
        QFETCH(bool, signedBySigner);
        QFETCH(bool, async);
        const Outcome out = decryptVerify(GpgME::Protocol(protocol), cipher, async);
        QCOMPARE(out.decryption.error().code(), decryptError);
        QVERIFY(!out.decryption.isDeVs());
        if (decryptError == 0) {
            QCOMPARE(out.plain, mData);
            QVERIFY(!out.decryption.recipients().empty());
        } else {
            // A failed decryption must not hand out any text.
            QVERIFY(out.plain.isEmpty());
        }
        if (decryptError == GPG_ERR_NO_SECKEY) {
            const auto recipients = out.decryption.recipients();
            // Leaves the test on a mismatch, so front() below is never called on an empty list.
            QCOMPARE(recipients.size(), size_t(1));
            QCOMPARE(recipients.front().status().code(), int(GPG_ERR_NO_SECKEY));
            // The recipient is the encryption subkey of the public-only key.
            const GpgME::Key key = CryptoTest::key(
                GpgME::OpenPGP, GnuPGFixture::instance()->publicOnly().fingerprint);
            // Index 0 is the primary key, so index 1 is its first subkey.
            QCOMPARE(QByteArray(recipients.front().keyID()), QByteArray(key.subkey(1).keyID()));
        }
        if (signedBySigner) {
            QCOMPARE(out.verification.numSignatures(), 1u);
            const GpgME::Signature sig = out.verification.signature(0);
            QCOMPARE(QByteArray(sig.fingerprint()), GnuPGFixture::instance()->signer().fingerprint);
            QVERIFY(sig.summary() & GpgME::Signature::Valid);
        } else {
            // Messages that were only encrypted, and those that failed to decrypt, must report no
            // signature at all.
            QCOMPARE(out.verification.numSignatures(), 0u);
        }
    }

private:
    // Can be called only from a test whose table has the expect and fingerprint columns. A failed
    // check returns from this method alone, so the calling test goes on, though the failure is
    // recorded.
    void checkVerification(const GpgME::VerificationResult &res)
    {
        QFETCH(Expect, expect);
        QFETCH(QByteArray, fingerprint);
        if (expect == Expect::NotSigned) {
            // Either an error or an empty signature list counts as unsigned.
            QVERIFY(res.error().code() != 0 || res.numSignatures() == 0);
            return;
        }
        // Also guards signature(0) below, which needs one entry.
        QCOMPARE(res.numSignatures(), 1u);
        const GpgME::Signature sig = res.signature(0);
        // Compares the last 16 hex digits, the length of a long key ID, so the check holds whether
        // the engine reports a full fingerprint or just the key ID. From a 40-digit fingerprint,
        // digits 25 to 40 are used.
        QVERIFY2(QByteArray(sig.fingerprint()).endsWith(fingerprint.right(16)), sig.fingerprint());
        switch (expect) {
        case Expect::Good:
            QCOMPARE(sig.status().code(), 0);
            // The summary is a bit mask, so each flag is tested by itself. Valid asks for more
            // than a matching signature: the key must be trusted too.
            QVERIFY(sig.summary() & GpgME::Signature::Valid);
            QVERIFY(!(sig.summary() & GpgME::Signature::Red));
            break;
        case Expect::Bad:
            QCOMPARE(sig.status().code(), int(GPG_ERR_BAD_SIGNATURE));
            QVERIFY(sig.summary() & GpgME::Signature::Red);
            break;
        case Expect::UnknownKey:
            QCOMPARE(sig.status().code(), int(GPG_ERR_NO_PUBKEY));
            QVERIFY(sig.summary() & GpgME::Signature::KeyMissing);
            QVERIFY(!(sig.summary() & GpgME::Signature::Valid));
            break;
        // Already handled by the early return; listed so that the switch covers every enumerator.
        case Expect::NotSigned:
            break;
        }
    }

    // Must keep the word "meeting": without it the replace calls change nothing and the rows
    // expecting Bad would get a good signature.
    const QByteArray mData = "Let us move the meeting to Thursday.\nRegards\n";
    QByteArray mPgpDetached, mPgpClearSigned, mPgpOpaque, mSmimeDetached, mSmimeOpaque;
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output is included below, after the
// definition.
ZUVO_TEST_CORE_MAIN(VerifyDecryptTest)
#include "tst_verifydecrypt.moc"
