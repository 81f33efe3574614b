// The process-wide key cache: asynchronous and synchronous filling, and its look-ups.
#include "sigvard/keycache.h"

#include "qgpgme/protocol.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

using ZuvoTest::GnuPGFixture;

// The tests use the one shared cache and depend on whether it has been filled. They cover the two
// ways of filling it, reload() with a signal and a look-up without one.
class KeyCacheTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    // QTest calls this before each test function and each data row, so every one of them starts
    // with an unfilled cache.
    void init() { Sigvard::KeyCache::resetForTesting(); }

    void isProcessWide()
    {
        const auto cache = Sigvard::KeyCache::mutableInstance();
        QCOMPARE(Sigvard::KeyCache::mutableInstance(), cache);
        QCOMPARE(Sigvard::KeyCache::instance().get(), cache.get());
        Sigvard::KeyCache::resetForTesting();
        // The local pointer still holds the old cache, so the new one cannot happen to get the
        // same address.
        QVERIFY(Sigvard::KeyCache::mutableInstance() != cache);
    }

    void reloadReportsThroughTheEventLoop_data()
    {
        QTest::addColumn<int>("protocol");
        // UnknownProtocol stands for both protocols at once.
        QTest::newRow("both") << int(GpgME::UnknownProtocol);
        QTest::newRow("openpgp") << int(GpgME::OpenPGP);
        QTest::newRow("smime") << int(GpgME::CMS);
    }

    void reloadReportsThroughTheEventLoop()
    {
        QFETCH(int, protocol);
        const auto cache = Sigvard::KeyCache::mutableInstance();
        QVERIFY(!cache->initialized());
        QSignalSpy spy(cache.get(), &Sigvard::KeyCache::keyListingDone);
        cache->reload(GpgME::Protocol(protocol));
        // Nothing may arrive inside the call to reload(); a caller can thus connect after it and
        // still get the signal. wait() then runs the event loop for up to a minute.
        QCOMPARE(spy.count(), 0);
        QVERIFY(spy.wait(60000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<GpgME::KeyListResult>().error().code(), 0);
        // The first listing takes in both protocols, whichever was asked for.
        QVERIFY(cache->initialized());
        // The total is the same in all three rows, so a key left behind in the key ring by another
        // test would break it.
        QCOMPARE(cache->keys().size(), size_t(7 + 2));

        // Every later listing reports again to the same connection.
        cache->reload(GpgME::Protocol(protocol));
        QVERIFY(spy.wait(60000));
        QCOMPARE(spy.count(), 2);
    }

    void lookUpsFillSynchronously()
    {
        const auto cache = Sigvard::KeyCache::mutableInstance();
        QVERIFY(!cache->initialized());
        QSignalSpy spy(cache.get(), &Sigvard::KeyCache::keyListingDone);
        // An empty fingerprint finds nothing but fills the cache.
        QVERIFY(cache->findByFingerprint("").isNull());
        QVERIFY(cache->initialized());
        // Filling on demand is done when the look-up returns and emits nothing, so code that waits
        // for the signal has to call reload().
        QCOMPARE(spy.count(), 0);
        QCOMPARE(cache->keys().size(), size_t(7 + 2));
    }

    void lookUps_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("expected");
        auto fx = GnuPGFixture::instance();
        const QByteArray signer = fx->signer().fingerprint;
        QTest::newRow("fingerprint") << signer << signer;
        QTest::newRow("lower-case fingerprint") << signer.toLower() << signer;
        QTest::newRow("key id") << fx->signer().keyId << signer;
        // Prefix and lower case together: both have to be dealt with before the ID is compared.
        QTest::newRow("0x key id") << "0x" + fx->signer().keyId.toLower() << signer;
        QTest::newRow("short key id") << signer.right(8) << signer;
        QTest::newRow("smime fingerprint") << fx->smime().fingerprint << fx->smime().fingerprint;
        QTest::newRow("smime key id") << fx->smime().keyId << fx->smime().fingerprint;
        // Well formed but held by no key, so the result is a null key, whose fingerprint compares
        // equal to the empty array.
        QTest::newRow("unknown") << QByteArray("0123456789ABCDEF") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void lookUps()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, expected);
        const auto cache = Sigvard::KeyCache::instance();
        QCOMPARE(QByteArray(cache->findByKeyIDOrFingerprint(id.constData()).primaryFingerprint()),
            expected);
        // The same look-up through the std::string overload, which must agree with the one for C
        // strings.
        QCOMPARE(QByteArray(cache->findByKeyIDOrFingerprint(id.toStdString()).primaryFingerprint()),
            expected);
        // findByFingerprint() wants the full 40 digits, so the rows with key IDs of 16 or 8 digits
        // skip it.
        if (id.size() == 40) {
            QCOMPARE(QByteArray(cache->findByFingerprint(id.constData()).primaryFingerprint()),
                expected);
        }
    }

    void subkeyLookUpGivesItsKey()
    {
        auto fx = GnuPGFixture::instance();
        const auto cache = Sigvard::KeyCache::instance();
        const GpgME::Key recipient
            = cache->findByFingerprint(fx->recipient().fingerprint.constData());
        QVERIFY(!recipient.isNull());
        // The test counts on this layout: subkey 0 is the primary key, subkey 1 the one for
        // encryption.
        QCOMPARE(recipient.numSubkeys(), 2u);
        const std::string encryptionSubkey = recipient.subkey(1).keyID();
        // A decryption names the encryption subkey, which is no primary key.
        QVERIFY(cache->findByKeyIDOrFingerprint(encryptionSubkey).isNull());
        // The second ID matches nothing and must be left out of the result without a null entry,
        // hence one subkey for two IDs.
        const auto subkeys = cache->findSubkeysByKeyID({ encryptionSubkey, "0123456789ABCDEF" });
        QCOMPARE(subkeys.size(), size_t(1));
        QCOMPARE(
            QByteArray(subkeys.front().parent().primaryFingerprint()), fx->recipient().fingerprint);
        QVERIFY(cache->findSubkeysByKeyID({}).empty());
    }

    void reloadSeesNewKeys()
    {
        auto fx = GnuPGFixture::instance();
        const auto cache = Sigvard::KeyCache::mutableInstance();
        // Fills the cache before the new key exists. Without this the look-up further down would
        // do the first listing itself and find the key at once.
        QVERIFY(cache->findByFingerprint("").isNull());
        bool ok = false;
        fx->gpg(
            { QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                QStringLiteral("Late Comer <late@example.org>"), QStringLiteral("future-default"),
                QStringLiteral("default"), QStringLiteral("never") },
            {}, &ok);
        QVERIFY(ok);
        const QByteArray listing = fx->gpg({ QStringLiteral("--with-colons"),
            QStringLiteral("--list-keys"), QStringLiteral("<late@example.org>") });
        QByteArray fpr;
        // In the colon format the first "fpr" record belongs to the primary key and those of
        // subkeys follow, so the loop stops at the first. The fingerprint is the tenth field,
        // index 9.
        for (const QByteArray &line : listing.split('\n')) {
            if (line.startsWith("fpr:")) {
                fpr = line.split(':').value(9);
                break;
            }
        }
        QVERIFY(!fpr.isEmpty());
        // A filled cache does not go back to gpg on a miss; the key turns up only after reload().
        QVERIFY(cache->findByFingerprint(fpr.constData()).isNull());
        QSignalSpy spy(cache.get(), &Sigvard::KeyCache::keyListingDone);
        cache->reload(GpgME::OpenPGP);
        QVERIFY(spy.wait(60000));
        QVERIFY(!cache->findByFingerprint(fpr.constData()).isNull());
        // The other tests compare the size of the key ring, so the extra key has to go again.
        fx->gpg({ QStringLiteral("--yes"), QStringLiteral("--delete-secret-and-public-key"),
            QString::fromLatin1(fpr) });
    }

    void reloadWithoutBackendStillReports()
    {
        // With both backends gone there is nothing to list, yet reload() must still report, and
        // not before the event loop runs. A caller waiting for the signal would otherwise hang.
        QGpgME::setBackendForTesting(GpgME::OpenPGP, nullptr);
        QGpgME::setBackendForTesting(GpgME::CMS, nullptr);
        const auto cache = Sigvard::KeyCache::mutableInstance();
        QSignalSpy spy(cache.get(), &Sigvard::KeyCache::keyListingDone);
        cache->reload();
        QCOMPARE(spy.count(), 0);
        QVERIFY(spy.wait(60000));
        QCOMPARE(spy.count(), 1);
        QVERIFY(cache->initialized());
        QVERIFY(cache->keys().empty());
        // The backends are shared by the whole process and have to be back for whatever runs next.
        QGpgME::resetBackendForTesting();
    }
};

ZUVO_TEST_CORE_MAIN(KeyCacheTest)
#include "tst_keycache.moc"
