// Signing, encryption and sign+encryption round trips, checked with the gpg and gpgsm tools.
#include "cryptotesthelpers.h"

#include "qgpgme/decryptverifyjob.h"
#include "qgpgme/encryptjob.h"
#include "qgpgme/importjob.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "qgpgme/signencryptjob.h"
#include "qgpgme/signjob.h"
#include "qgpgme/verifyopaquejob.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <gpgme++/context.h>

using ZuvoTest::GnuPGFixture;

namespace
{
// Signs and encrypts with jobs and checks the output by a second route, mostly the command line
// tools and for the combined operation also the decrypt and verify jobs. The two helpers sign()
// and encrypt() hide the difference between exec() and start(): either way the caller gets a
// result and the output bytes, and a refused start is folded into the result as its error. The
// tests then compare what comes back with mData, the one text they share. initTestCase() looks up
// the keys first, and the tests rely on them being non-null.
std::pair<GpgME::SigningResult, QByteArray> sign(GpgME::Protocol protocol, bool armor,
    bool textMode, const std::vector<GpgME::Key> &signers, const QByteArray &data,
    GpgME::SignatureMode mode, bool async)
{
    auto job = CryptoTest::backend(protocol)->signJob(armor, textMode);
    std::pair<GpgME::SigningResult, QByteArray> out;
    if (!async) {
        out.first = job->exec(signers, data, mode, out.second);
        delete job;
        return out;
    }
    QSignalSpy done(job, &QGpgME::Job::done);
    // The pair is captured by reference and filled before done is emitted, so it is complete when
    // the wait below returns.
    QObject::connect(job, &QGpgME::SignJob::result, job,
        [&out](const GpgME::SigningResult &r, const QByteArray &s) {
            out = { r, s };
        });
    // A refused start emits neither result nor done. Returning here avoids a pointless wait, and
    // the job is deleted by hand because it would otherwise never go away.
    if (const GpgME::Error err = job->start(signers, data, mode); err.code()) {
        out.first = GpgME::SigningResult(err);
        delete job;
        return out;
    }
    CryptoTest::waitForDone(done);
    return out;
}

// Armours OpenPGP output and leaves S/MIME output binary. A non-empty home redirects this one job
// to another key ring, which has to happen before the job runs. As in sign(), a job is deleted by
// hand unless it was started, in which case it deletes itself.
std::pair<GpgME::EncryptionResult, QByteArray> encrypt(GpgME::Protocol protocol,
    const std::vector<GpgME::Key> &to, const QByteArray &data, bool alwaysTrust, bool async,
    const QString &home = QString())
{
    auto job = CryptoTest::backend(protocol)->encryptJob(protocol == GpgME::OpenPGP, false);
    if (!home.isEmpty()) {
        QGpgME::Job::context(job)->setEngineHomeDirectory(home.toUtf8().constData());
    }
    std::pair<GpgME::EncryptionResult, QByteArray> out;
    if (!async) {
        out.first = job->exec(to, data, alwaysTrust, out.second);
        delete job;
        return out;
    }
    QSignalSpy done(job, &QGpgME::Job::done);
    QObject::connect(job, &QGpgME::EncryptJob::result, job,
        [&out](const GpgME::EncryptionResult &r, const QByteArray &c) {
            out = { r, c };
        });
    if (const GpgME::Error err = job->start(to, data, alwaysTrust); err.code()) {
        // Puts the start error where the caller looks for an engine error, so a failing case needs
        // one check in both modes.
        out.first = GpgME::EncryptionResult(err);
        delete job;
        return out;
    }
    CryptoTest::waitForDone(done);
    return out;
}

// gpg's machine-readable status lines for verifying `signed` (or `signature` over `data`).
QByteArray gpgStatus(const QStringList &args, const QByteArray &input, bool smime = false)
{
    // File descriptor 1 is standard output, so the status lines come back in the returned bytes,
    // possibly mixed with signed text. Callers therefore search for a token and do not compare the
    // whole output.
    QStringList all { QStringLiteral("--status-fd"), QStringLiteral("1") };
    all += args;
    auto fx = GnuPGFixture::instance();
    return smime ? fx->gpgsm(all, input) : fx->gpg(all, input);
}

// Returns a file name, because verifying a detached signature needs signature and data as two
// files.
QString writeTemp(const QByteArray &bytes)
{
    // A QTemporaryFile removes its file when destroyed. The static list keeps the objects until
    // the program ends, so a returned name stays usable.
    static std::vector<std::unique_ptr<QTemporaryFile>> files;
    files.push_back(std::make_unique<QTemporaryFile>());
    files.back()->open();
    files.back()->write(bytes);
    // Another process reads the file, so the bytes must have left Qt's write buffer before the
    // name is passed on.
    files.back()->flush();
    return files.back()->fileName();
}
}

class SignEncryptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        auto fx = GnuPGFixture::instance();
        mSigner = CryptoTest::key(GpgME::OpenPGP, fx->signer().fingerprint, true);
        mRecipient = CryptoTest::key(GpgME::OpenPGP, fx->recipient().fingerprint);
        // The same certificate is looked up twice: the public listing serves as recipient, the
        // secret one as signer.
        mSmime = CryptoTest::key(GpgME::CMS, fx->smime().fingerprint);
        mSmimeSecret = CryptoTest::key(GpgME::CMS, fx->smime().fingerprint, true);
        QVERIFY(!mSigner.isNull() && !mRecipient.isNull() && !mSmime.isNull()
            && !mSmimeSecret.isNull());
    }

    // Five combinations of protocol, mode and format, each run through exec() and start(), give
    // ten rows.
    void signModes_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("armor");
        QTest::addColumn<bool>("textMode");
        QTest::addColumn<bool>("async");
        for (bool async : { false, true }) {
            const char *m = async ? "start" : "exec";
            QTest::addRow("openpgp detached armoured (%s)", m)
                << int(GpgME::OpenPGP) << int(GpgME::Detached) << true << false << async;
            QTest::addRow("openpgp normal binary (%s)", m)
                << int(GpgME::OpenPGP) << int(GpgME::NormalSignatureMode) << false << false
                << async;
            // The one row with text mode on, and the one whose output still shows the signed text.
            QTest::addRow("openpgp clear-signed text (%s)", m)
                << int(GpgME::OpenPGP) << int(GpgME::Clearsigned) << true << true << async;
            QTest::addRow("smime detached (%s)", m)
                << int(GpgME::CMS) << int(GpgME::Detached) << false << false << async;
            QTest::addRow("smime opaque (%s)", m)
                << int(GpgME::CMS) << int(GpgME::NormalSignatureMode) << false << false << async;
        }
    }

    void signModes()
    {
        QFETCH(int, protocol);
        QFETCH(int, mode);
        QFETCH(bool, armor);
        QFETCH(bool, textMode);
        QFETCH(bool, async);
        const bool smime = protocol == GpgME::CMS;
        // The signer has to belong to the row's protocol: an OpenPGP key cannot sign through the
        // S/MIME backend.
        const GpgME::Key signer = smime ? mSmimeSecret : mSigner;
        const auto [res, signature] = sign(GpgME::Protocol(protocol), armor, textMode, { signer },
            mData, GpgME::SignatureMode(mode), async);
        QCOMPARE(res.error().code(), 0);
        QCOMPARE(res.createdSignatures().size(), size_t(1));
        QCOMPARE(QByteArray(res.createdSignature(0).fingerprint()),
            QByteArray(signer.primaryFingerprint()));
        // The hash algorithm names the micalg of a multipart/signed message.
        QVERIFY(QByteArray(res.createdSignature(0).hashAlgorithmAsString()).startsWith("SHA"));
        if (armor) {
            // The prefix stops before the words that differ, so it fits the header of a detached
            // signature as well as that of a clear-signed message.
            QVERIFY(signature.startsWith("-----BEGIN PGP"));
        }
        if (mode == GpgME::Clearsigned) {
            // Holds as long as no line of mData starts with a dash, since clear-signing escapes
            // such lines and the text would no longer match byte for byte.
            QVERIFY(signature.contains(mData));
        }
        QByteArray status;
        if (mode == GpgME::Detached) {
            // A detached signature does not contain the text, so the tool needs both files, the
            // signature first. In the other modes the signature file is enough.
            status = gpgStatus(
                { QStringLiteral("--verify"), writeTemp(signature), writeTemp(mData) }, {}, smime);
        } else {
            status = gpgStatus({ QStringLiteral("--verify"), writeTemp(signature) }, {}, smime);
        }
        // Looks for the status token instead of the human-readable message, which depends on the
        // language. On failure the whole status output is printed.
        QVERIFY2(status.contains("[GNUPG:] GOODSIG"), status.constData());
    }

    // The key exists but only its public half is in the ring. The error may come from start() or
    // from the result; sign() reports both in the same place, and no partial signature may come
    // with it.
    void signWithoutSecretKeyFails()
    {
        const GpgME::Key publicOnly
            = CryptoTest::key(GpgME::OpenPGP, GnuPGFixture::instance()->publicOnly().fingerprint);
        QVERIFY(!publicOnly.isNull());
        const auto out
            = sign(GpgME::OpenPGP, true, false, { publicOnly }, mData, GpgME::Detached, true);
        QVERIFY(out.first.error().code() != 0);
        QVERIFY(out.second.isEmpty());
    }

    void encryptRoundTrip_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("async");
        for (bool async : { false, true }) {
            const char *m = async ? "start" : "exec";
            QTest::addRow("openpgp (%s)", m) << int(GpgME::OpenPGP) << async;
            QTest::addRow("smime (%s)", m) << int(GpgME::CMS) << async;
        }
    }

    void encryptRoundTrip()
    {
        QFETCH(int, protocol);
        QFETCH(bool, async);
        const bool smime = protocol == GpgME::CMS;
        // Trust is forced here, so this test covers the encryption alone;
        // alwaysTrustAsTheCallerAsks() covers the trust decision.
        const auto [res, cipher] = encrypt(
            GpgME::Protocol(protocol), { smime ? mSmime : mRecipient }, mData, true, async);
        QCOMPARE(res.error().code(), 0);
        QVERIFY(!cipher.isEmpty());
        QVERIFY(!cipher.contains(mData));
        auto fx = GnuPGFixture::instance();
        bool ok = false;
        // Decrypted by the command line tool, so a mistake shared by the encrypt and decrypt jobs
        // could not hide itself.
        const QByteArray plain = smime ? fx->gpgsm({ QStringLiteral("--decrypt") }, cipher, &ok)
                                       : fx->gpg({ QStringLiteral("--decrypt") }, cipher, &ok);
        QVERIFY(ok);
        QCOMPARE(plain, mData);
    }

    void alwaysTrustAsTheCallerAsks()
    {
        // A key ring of its own: a key imported from elsewhere has no established validity there.
        auto fx = GnuPGFixture::instance();
        const QString home = fx->createEmptyHome(QStringLiteral("trust"));
        bool ok = false;
        const QByteArray pub = fx->gpg(
            { QStringLiteral("--export"), QString::fromLatin1(fx->recipient().fingerprint) }, {},
            &ok);
        QVERIFY(ok);
        std::unique_ptr<QGpgME::ImportJob> import(QGpgME::openpgp()->importJob());
        QGpgME::Job::context(import.get())->setEngineHomeDirectory(home.toUtf8().constData());
        QCOMPARE(import->exec(pub).numImported(), 1);
        std::unique_ptr<QGpgME::KeyListJob> list(QGpgME::openpgp()->keyListJob(false, false, true));
        // The listing must use the new home as well, otherwise the keys would come from the main
        // ring, where the recipient is already valid.
        QGpgME::Job::context(list.get())->setEngineHomeDirectory(home.toUtf8().constData());
        std::vector<GpgME::Key> keys;
        list->exec({}, false, keys);
        QCOMPARE(keys.size(), size_t(1));

        // Same key, text and home as in the call after it; the trust flag is the one difference,
        // so it alone decides between refusal and success.
        const auto refused = encrypt(GpgME::OpenPGP, keys, mData, false, true, home);
        QVERIFY(refused.first.error().code() != 0);
        QVERIFY(refused.second.isEmpty());
        const auto accepted = encrypt(GpgME::OpenPGP, keys, mData, true, true, home);
        QCOMPARE(accepted.first.error().code(), 0);
        // Decrypts in the fixture's normal home, which holds the secret key. The new home received
        // just the public half.
        QCOMPARE(fx->gpg({ QStringLiteral("--decrypt") }, accepted.second, &ok), mData);
    }

    void encryptToRevokedKeyFails()
    {
        const GpgME::Key revoked
            = CryptoTest::key(GpgME::OpenPGP, GnuPGFixture::instance()->revoked().fingerprint);
        QVERIFY(revoked.isRevoked());
        // Trust is forced, and encryption must still fail: the flag skips the validity question
        // but does not revive a revoked key.
        const auto out = encrypt(GpgME::OpenPGP, { revoked }, mData, true, true);
        QVERIFY(out.first.error().code() != 0);
        QVERIFY(out.second.isEmpty());
    }

    // Without recipients GnuPG would fall back to symmetric encryption and ask for a passphrase.
    void encryptWithoutRecipientsIsRefused()
    {
        std::unique_ptr<QGpgME::EncryptJob> job(QGpgME::openpgp()->encryptJob(true, false));
        QSignalSpy results(job.get(), &QGpgME::EncryptJob::result);
        QVERIFY(job->start({}, mData, true).code() != 0);
        // Runs the event loop for 50 ms so that a result sent after the refusal would be counted.
        QTest::qWait(50);
        QCOMPARE(results.count(), 0);

        // The blocking path is checked on a job of its own. It has no separate start error, so the
        // refusal must be in the returned result.
        std::unique_ptr<QGpgME::EncryptJob> sync(QGpgME::openpgp()->encryptJob(true, false));
        QByteArray cipher;
        const GpgME::EncryptionResult res = sync->exec({}, mData, true, cipher);
        QVERIFY(res.error().code() != 0);
        QVERIFY(cipher.isEmpty());
    }

    void signEncryptRoundTrip_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("exec") << false;
        QTest::newRow("start") << true;
    }

    void signEncryptRoundTrip()
    {
        QFETCH(bool, async);
        auto job = QGpgME::openpgp()->signEncryptJob(true, false);
        GpgME::SigningResult signing;
        GpgME::EncryptionResult encryption;
        QByteArray cipher;
        if (async) {
            QSignalSpy done(job, &QGpgME::Job::done);
            connect(job, &QGpgME::SignEncryptJob::result, this,
                [&](const GpgME::SigningResult &s, const GpgME::EncryptionResult &e,
                    const QByteArray &c) {
                    signing = s;
                    encryption = e;
                    cipher = c;
                });
            // The final false means that trust is not forced. It works because the recipient is
            // valid in the main ring, unlike in the fresh home of alwaysTrustAsTheCallerAsks().
            QCOMPARE(job->start({ mSigner }, { mRecipient }, mData, false).code(), 0);
            QVERIFY(CryptoTest::waitForDone(done));
        } else {
            // exec() returns both results as a pair and writes the ciphertext to its last
            // argument; tie() spreads the pair over the same variables the slot fills.
            std::tie(signing, encryption)
                = job->exec({ mSigner }, { mRecipient }, mData, false, cipher);
            delete job;
        }
        QCOMPARE(signing.error().code(), 0);
        QCOMPARE(encryption.error().code(), 0);
        QVERIFY(cipher.startsWith("-----BEGIN PGP MESSAGE-----"));

        // Read back through the decrypt-verify job: the plain text and a valid signature.
        std::unique_ptr<QGpgME::DecryptVerifyJob> decrypt(QGpgME::openpgp()->decryptVerifyJob());
        QByteArray plain;
        const auto res = decrypt->exec(cipher, plain);
        QCOMPARE(res.first.error().code(), 0);
        QCOMPARE(plain, mData);
        // The u suffix matters, as QCOMPARE wants both sides to have the same type and the count
        // is unsigned.
        QCOMPARE(res.second.numSignatures(), 1u);
        QCOMPARE(QByteArray(res.second.signature(0).fingerprint()),
            QByteArray(mSigner.primaryFingerprint()));
        // summary() is a set of bits, so the Valid bit is tested with & and not by equality.
        QVERIFY(res.second.signature(0).summary() & GpgME::Signature::Valid);
    }

    void smimeSignEncryptNestsSignatureInEnvelope_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("exec") << false;
        QTest::newRow("start") << true;
    }

    // Checks the order of the two S/MIME layers by peeling them off: the outer one must decrypt,
    // and what is inside must verify as a signature. Had the job encrypted first and signed
    // afterwards, the decryption step would already fail.
    void smimeSignEncryptNestsSignatureInEnvelope()
    {
        QFETCH(bool, async);
        auto job = QGpgME::smime()->signEncryptJob(false, false);
        GpgME::SigningResult signing;
        GpgME::EncryptionResult encryption;
        QByteArray cipher;
        if (async) {
            QSignalSpy done(job, &QGpgME::Job::done);
            connect(job, &QGpgME::SignEncryptJob::result, this,
                [&](const GpgME::SigningResult &s, const GpgME::EncryptionResult &e,
                    const QByteArray &c) {
                    signing = s;
                    encryption = e;
                    cipher = c;
                });
            // Signer and recipient are the same certificate, once from the secret and once from
            // the public listing, so one fixture identity can open the envelope and verify the
            // signature.
            QCOMPARE(job->start({ mSmimeSecret }, { mSmime }, mData, true).code(), 0);
            QVERIFY(CryptoTest::waitForDone(done));
        } else {
            std::tie(signing, encryption)
                = job->exec({ mSmimeSecret }, { mSmime }, mData, true, cipher);
            delete job;
        }
        QCOMPARE(signing.error().code(), 0);
        QCOMPARE(encryption.error().code(), 0);
        QVERIFY(QByteArray(signing.createdSignature(0).hashAlgorithmAsString()).startsWith("SHA"));

        // Decrypting gives signed data, whose opaque signature verifies to the plain text.
        auto fx = GnuPGFixture::instance();
        bool ok = false;
        // This is not yet the plain text but the signed data, which carries the text inside;
        // verifying it below releases the text.
        const QByteArray inner = fx->gpgsm({ QStringLiteral("--decrypt") }, cipher, &ok);
        QVERIFY(ok);
        std::unique_ptr<QGpgME::VerifyOpaqueJob> verify(QGpgME::smime()->verifyOpaqueJob());
        QByteArray plain;
        const GpgME::VerificationResult res = verify->exec(inner, plain);
        QCOMPARE(res.numSignatures(), 1u);
        QVERIFY(res.signature(0).summary() & GpgME::Signature::Valid);
        QCOMPARE(plain, mData);
    }

private:
    // Two lines with a final newline and none starting with a dash, so clear-signing in text mode
    // leaves them recognisable.
    const QByteArray mData = "Dear Rune,\nthe numbers are attached.\n";
    GpgME::Key mSigner, mRecipient, mSmime, mSmimeSecret;
};

ZUVO_TEST_CORE_MAIN(SignEncryptTest)
#include "tst_signencrypt.moc"
