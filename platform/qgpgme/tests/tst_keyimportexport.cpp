// Key listing, import and export, OpenPGP and S/MIME, including jobs bound to another key ring.
#include "cryptotesthelpers.h"

#include "qgpgme/exportjob.h"
#include "qgpgme/importjob.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <gpgme++/context.h>
#include <gpgme++/importresult.h>

using ZuvoTest::GnuPGFixture;

namespace
{
// Checks listing, export and import of keys for OpenPGP and S/MIME, both through the blocking
// exec() and through start() with signals. The helpers turn a signal-driven job into a plain call:
// they connect, start, wait for done and return what was collected. Fingerprints are compared as
// sorted lists, so the order in which an engine lists keys does not matter. Imports that add keys
// go into homes created for the purpose, because several tests count the keys of the shared ring
// and would fail if one were added to it.
std::vector<GpgME::Key> listAsync(GpgME::Protocol protocol, const QStringList &patterns,
    bool secret, GpgME::KeyListResult *result = nullptr)
{
    std::vector<GpgME::Key> keys;
    auto job = CryptoTest::backend(protocol)->keyListJob(false, false, true);
    QSignalSpy done(job, &QGpgME::Job::done);
    // The job is its own context object, so the connection ends with it. The local vector can be
    // captured by reference because this function does not return before the wait is over.
    QObject::connect(job, &QGpgME::KeyListJob::nextKey, job,
        [&keys](const GpgME::Key &key) { keys.push_back(key); });
    QObject::connect(
        job, &QGpgME::KeyListJob::result, job, [result](const GpgME::KeyListResult &r) {
            // Callers that do not care about the listing's status pass no pointer.
            if (result) {
                *result = r;
            }
        });
    // Waits only after an accepted start; a refused one emits no done, and the wait would run into
    // its 60 second limit.
    if (job->start(patterns, secret).code() == 0) {
        CryptoTest::waitForDone(done);
    }
    return keys;
}

// Sorting makes two lists comparable with ==, provided the expected list is sorted as well. The
// byte arrays copy the text, so they stay valid after the keys are gone.
QByteArrayList fingerprints(const std::vector<GpgME::Key> &keys)
{
    QByteArrayList out;
    for (const GpgME::Key &key : keys) {
        out << QByteArray(key.primaryFingerprint());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// With an empty home the job works on the default ring; otherwise its context is redirected before
// the import begins. The caller gets the result the same way in both modes.
GpgME::ImportResult importInto(
    GpgME::Protocol protocol, const QString &home, const QByteArray &data, bool async)
{
    auto job = CryptoTest::backend(protocol)->importJob();
    if (!home.isEmpty()) {
        QGpgME::Job::context(job)->setEngineHomeDirectory(home.toUtf8().constData());
    }
    if (!async) {
        const GpgME::ImportResult res = job->exec(data);
        // A job used through exec() does not report and so does not delete itself. On the start()
        // path below the job does that after done, and deleting it there too would be a double
        // delete.
        delete job;
        return res;
    }
    GpgME::ImportResult res;
    QSignalSpy done(job, &QGpgME::Job::done);
    QObject::connect(
        job, &QGpgME::ImportJob::result, job, [&res](const GpgME::ImportResult &r) { res = r; });
    if (job->start(data).code() == 0) {
        CryptoTest::waitForDone(done);
    }
    return res;
}
}

class KeyImportExportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    // Protocols travel as int and are cast back in the test. Rows that expect an empty list still
    // expect success, because finding nothing is not an error.
    void listByPattern_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<bool>("secretOnly");
        QTest::addColumn<QByteArrayList>("expected");
        auto fx = GnuPGFixture::instance();
        const QByteArray signer = fx->signer().fingerprint;
        const QByteArray recipient = fx->recipient().fingerprint;
        const QByteArray publicOnly = fx->publicOnly().fingerprint;
        QByteArrayList both { signer, recipient };
        // Must match the order fingerprints() produces, since the fixture's fingerprints may sort
        // either way.
        std::sort(both.begin(), both.end());
        QTest::newRow("by address")
            << int(GpgME::OpenPGP) << QStringList { QStringLiteral("signer@example.org") } << false
            << QByteArrayList { signer };
        QTest::newRow("by fingerprint")
            << int(GpgME::OpenPGP) << QStringList { QString::fromLatin1(recipient) } << false
            << QByteArrayList { recipient };
        QTest::newRow("by key id")
            << int(GpgME::OpenPGP) << QStringList { QString::fromLatin1(fx->signer().keyId) }
            << false << QByteArrayList { signer };
        QTest::newRow("two patterns") << int(GpgME::OpenPGP)
                                      << QStringList { QStringLiteral("signer@example.org"),
                                             QStringLiteral("recipient@example.org") }
                                      << false << both;
        QTest::newRow("public-only key, public")
            << int(GpgME::OpenPGP) << QStringList { QStringLiteral("publiconly@example.org") }
            << false << QByteArrayList { publicOnly };
        // Same pattern as the row before, but restricted to secret keys: the list goes from one
        // key to none, which shows that the flag reaches the engine.
        QTest::newRow("public-only key, secret")
            << int(GpgME::OpenPGP) << QStringList { QStringLiteral("publiconly@example.org") }
            << true << QByteArrayList {};
        QTest::newRow("secret key")
            << int(GpgME::OpenPGP) << QStringList { QStringLiteral("signer@example.org") } << true
            << QByteArrayList { signer };
        QTest::newRow("nobody") << int(GpgME::OpenPGP)
                                << QStringList { QStringLiteral("nobody@example.org") } << false
                                << QByteArrayList {};
        QTest::newRow("smime by address")
            << int(GpgME::CMS) << QStringList { QStringLiteral("smime@example.org") } << false
            << QByteArrayList { fx->smime().fingerprint };
        QTest::newRow("smime secret")
            << int(GpgME::CMS) << QStringList { QStringLiteral("smime@example.org") } << true
            << QByteArrayList { fx->smime().fingerprint };
        // Found by name instead of address. The certificate is in the ring, but no secret key
        // belongs to it, so the secret listing is empty.
        QTest::newRow("smime CA has no secret")
            << int(GpgME::CMS) << QStringList { QStringLiteral("Zuvo Test CA") } << true
            << QByteArrayList {};
    }

    void listByPattern()
    {
        QFETCH(int, protocol);
        QFETCH(QStringList, patterns);
        QFETCH(bool, secretOnly);
        QFETCH(QByteArrayList, expected);
        GpgME::KeyListResult result;
        QCOMPARE(fingerprints(listAsync(GpgME::Protocol(protocol), patterns, secretOnly, &result)),
            expected);
        QCOMPARE(result.error().code(), 0);

        // The same query again through exec(), this time without asking for validity. Neither the
        // mode nor that option may change which keys are found.
        std::unique_ptr<QGpgME::KeyListJob> job(
            CryptoTest::backend(GpgME::Protocol(protocol))->keyListJob());
        std::vector<GpgME::Key> keys;
        QCOMPARE(job->exec(patterns, secretOnly, keys).error().code(), 0);
        QCOMPARE(fingerprints(keys), expected);
    }

    void listAllAndKeyStates()
    {
        auto fx = GnuPGFixture::instance();
        const std::vector<GpgME::Key> all = listAsync(GpgME::OpenPGP, {}, false);
        // The exact count guards the shared ring: a test that imported an additional key into it
        // would break this check and the one in importIntoOwnHome().
        QCOMPARE(all.size(), size_t(7));
        // Returns a copy, or a null key when the fingerprint is not listed.
        auto find = [&all](const QByteArray &fpr) {
            for (const GpgME::Key &k : all) {
                if (fpr == k.primaryFingerprint()) {
                    return k;
                }
            }
            return GpgME::Key();
        };
        QVERIFY(find(fx->expired().fingerprint).isExpired());
        QVERIFY(find(fx->revoked().fingerprint).isRevoked());
        QVERIFY(!find(fx->signer().fingerprint).isExpired());
        // This key carries an expiry time, while the signer's below has none; both are read from
        // subkey 0, the primary key.
        QVERIFY(find(fx->expiring().fingerprint).subkey(0).expirationTime() > 0);
        QVERIFY(find(fx->signer().fingerprint).subkey(0).neverExpires());
        // Listed with validation: own keys are ultimately trusted.
        QCOMPARE(find(fx->signer().fingerprint).userID(0).validity(), GpgME::UserID::Ultimate);
        QCOMPARE(QString::fromUtf8(find(fx->signer().fingerprint).userID(0).email()),
            QStringLiteral("signer@example.org"));

        const std::vector<GpgME::Key> certs = listAsync(GpgME::CMS, {}, false);
        // The end user certificate and the CA that the fixture provides.
        QCOMPARE(certs.size(), size_t(2));
    }

    // Two formats times two modes give four rows, named for example "armoured (exec)" and "binary
    // minimal (start)".
    void exportKeys_data()
    {
        QTest::addColumn<bool>("armor");
        QTest::addColumn<bool>("minimal");
        QTest::addColumn<bool>("async");
        for (bool async : { false, true }) {
            const char *mode = async ? "start" : "exec";
            QTest::addRow("armoured (%s)", mode) << true << false << async;
            QTest::addRow("binary minimal (%s)", mode) << false << true << async;
        }
    }

    void exportKeys()
    {
        QFETCH(bool, armor);
        QFETCH(bool, minimal);
        QFETCH(bool, async);
        auto fx = GnuPGFixture::instance();
        auto job = QGpgME::openpgp()->publicKeyExportJob(armor);
        if (minimal) {
            // Has to be set before the job is started or executed, as the flags shape the export
            // itself.
            job->setExportFlags(GpgME::Context::ExportMinimal);
        }
        const QStringList patterns { QString::fromLatin1(fx->recipient().fingerprint) };
        GpgME::Error err;
        QByteArray keyData;
        if (async) {
            QSignalSpy done(job, &QGpgME::Job::done);
            // The slot writes to locals by reference, which works because the wait below finishes
            // inside the same block.
            connect(job, &QGpgME::ExportJob::result, this,
                [&](const GpgME::Error &e, const QByteArray &data) {
                    err = e;
                    keyData = data;
                });
            QCOMPARE(job->start(patterns).code(), 0);
            QVERIFY(CryptoTest::waitForDone(done));
        } else {
            err = job->exec(patterns, keyData);
            // Deleted by hand on the exec() path only; after start() the job removes itself.
            delete job;
        }
        QCOMPARE(err.code(), 0);
        // Comparing with armor tests both directions: the header must be there for armoured output
        // and must be missing from binary output.
        QCOMPARE(keyData.startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"), armor);
        // The export holds the public key only, and a fresh key ring takes it as one new key.
        const QString home
            = fx->createEmptyHome(QStringLiteral("export-%1-%2").arg(armor).arg(async));
        const GpgME::ImportResult imported = importInto(GpgME::OpenPGP, home, keyData, false);
        QCOMPARE(imported.numImported(), 1);
        QCOMPARE(imported.numSecretKeysImported(), 0);
        QCOMPARE(QByteArray(imported.imports().at(0).fingerprint()), fx->recipient().fingerprint);
    }

    void exportNothingAndSecretFlagsRefused()
    {
        std::unique_ptr<QGpgME::ExportJob> job(QGpgME::openpgp()->publicKeyExportJob(true));
        job->setExportFlags(GpgME::Context::ExportSecret | GpgME::Context::ExportMinimal);
        // The secret flag is dropped while the minimal flag set in the same call is kept, so a job
        // for public keys cannot be switched to exporting secret ones.
        QCOMPARE(job->exportFlags(), unsigned(GpgME::Context::ExportMinimal));
        QByteArray keyData;
        // No key matches, yet the call succeeds with empty data. Callers have to test the data as
        // well as the error code.
        QCOMPARE(job->exec({ QStringLiteral("nobody@example.org") }, keyData).code(), 0);
        QVERIFY(keyData.isEmpty());
    }

    void importIntoOwnHome_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("exec") << false;
        QTest::newRow("start") << true;
    }

    // Three imports into one home build on each other, so their order matters: a new public key,
    // the same key again, then another key with its secret part.
    void importIntoOwnHome()
    {
        QFETCH(bool, async);
        auto fx = GnuPGFixture::instance();
        const QString home = fx->createEmptyHome(QStringLiteral("import-%1").arg(async));
        bool ok = false;
        const QByteArray pub = fx->gpg(
            { QStringLiteral("--export"), QString::fromLatin1(fx->signer().fingerprint) }, {}, &ok);
        QVERIFY(ok);
        // Loopback mode makes gpg take the passphrase from the command line, so no pinentry dialog
        // can block the test.
        const QByteArray sec = fx->gpg(
            { QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                QStringLiteral("--passphrase"), QString(), QStringLiteral("--export-secret-keys"),
                QString::fromLatin1(fx->recipient().fingerprint) },
            {}, &ok);
        QVERIFY(ok);

        GpgME::ImportResult res = importInto(GpgME::OpenPGP, home, pub, async);
        QCOMPARE(res.error().code(), 0);
        QCOMPARE(res.numConsidered(), 1);
        QCOMPARE(res.numImported(), 1);
        QCOMPARE(res.imports().size(), size_t(1));
        QCOMPARE(QByteArray(res.imports().at(0).fingerprint()), fx->signer().fingerprint);
        QVERIFY(res.imports().at(0).status() & GpgME::Import::NewKey);

        // The same bytes a second time: the key is counted as unchanged and no longer as imported.
        res = importInto(GpgME::OpenPGP, home, pub, async);
        QCOMPARE(res.numUnchanged(), 1);
        QCOMPARE(res.numImported(), 0);

        // This is the recipient's key, not the signer's, so the home now holds two keys.
        res = importInto(GpgME::OpenPGP, home, sec, async);
        QCOMPARE(res.numSecretKeysImported(), 1);

        // The main key ring did not change: listing there still shows the fixture's seven keys.
        std::unique_ptr<QGpgME::KeyListJob> job(QGpgME::openpgp()->keyListJob());
        std::vector<GpgME::Key> keys;
        job->exec({}, false, keys);
        QCOMPARE(keys.size(), size_t(7));
        // The new ring holds exactly what was imported.
        std::unique_ptr<QGpgME::KeyListJob> other(QGpgME::openpgp()->keyListJob());
        QGpgME::Job::context(other.get())->setEngineHomeDirectory(home.toUtf8().constData());
        // The vector still holds the seven keys listed above. Two fingerprints afterwards mean
        // that exec() replaced the contents and did not append to them.
        other->exec({}, false, keys);
        QCOMPARE(fingerprints(keys).size(), 2);
    }

    void importGarbage()
    {
        // Runs on the default ring, which is acceptable because the input contains no key: nothing
        // is considered and the count of seven stays true.
        const GpgME::ImportResult res
            = importInto(GpgME::OpenPGP, QString(), "this is no key", true);
        QCOMPARE(res.numImported(), 0);
        QCOMPARE(res.numConsidered(), 0);
    }

    // Exports with exec() and imports with start(), so the CA certificate passes through both
    // modes on its way into an empty home.
    void smimeCertificatesRoundTrip()
    {
        auto fx = GnuPGFixture::instance();
        std::unique_ptr<QGpgME::ExportJob> job(QGpgME::smime()->publicKeyExportJob(false));
        QByteArray der;
        QCOMPARE(job->exec({ QString::fromLatin1(fx->smimeCa().fingerprint) }, der).code(), 0);
        QVERIFY(!der.isEmpty());
        const QString home = fx->createEmptyHome(QStringLiteral("smime-import"));
        const GpgME::ImportResult res = importInto(GpgME::CMS, home, der, true);
        QCOMPARE(res.error().code(), 0);
        QCOMPARE(res.numImported(), 1);
        QCOMPARE(QByteArray(res.imports().at(0).fingerprint()), fx->smimeCa().fingerprint);
    }
};

ZUVO_TEST_CORE_MAIN(KeyImportExportTest)
#include "tst_keyimportexport.moc"
