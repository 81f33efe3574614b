// Expiry warnings for own and other keys and for S/MIME issuers, with a clock the test sets.
#include "sigvard/expirychecker.h"
#include "sigvard/keycache.h"

#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

using Sigvard::ExpiryChecker;
using ZuvoTest::GnuPGFixture;

namespace
{
// Returns a null key when the cache has no match, so the callers check isNull() before they use
// the result. Look-ups go through the shared cache and not through a listing of their own.
GpgME::Key cachedKey(const QByteArray &fingerprint)
{
    return Sigvard::KeyCache::instance()->findByFingerprint(fingerprint.constData());
}

// Reads the primary key only, since subkey 0 is the primary one. For a key without expiry GpgME
// gives 0, which would turn into 1 January 1970, so checkKey() asks neverExpires() before it uses
// this date.
QDateTime expiryOf(const GpgME::Key &key)
{
    return QDateTime::fromSecsSinceEpoch(qint64(key.subkey(0).expirationTime()), Qt::UTC);
}
}

class ExpiryCheckerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    void checkKey_data()
    {
        QTest::addColumn<QByteArray>("fingerprint");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<int>(
            "daysBeforeExpiry"); // where the clock stands, relative to the key's expiry
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("kind"); // -1: no warning
        QTest::addColumn<int>("status");
        auto fx = GnuPGFixture::instance();
        const QByteArray expiring = fx->expiring().fingerprint;
        const QByteArray expired = fx->expired().fingerprint;
        const unsigned own = ExpiryChecker::OwnEncryptionKey;
        const unsigned ownSign = ExpiryChecker::OwnSigningKey;
        const unsigned other = ExpiryChecker::EncryptionKey;
        QTest::newRow("own, far from expiry")
            << expiring << own << 100 << 30 << -1 << int(ExpiryChecker::Result::Valid);
        QTest::newRow("own, near expiry")
            << expiring << own << 10 << 30 << int(ExpiryChecker::OwnKeyNearExpiry)
            << int(ExpiryChecker::Result::NearExpiry);
        QTest::newRow("own signing, near expiry")
            << expiring << ownSign << 10 << 30 << int(ExpiryChecker::OwnKeyNearExpiry)
            << int(ExpiryChecker::Result::NearExpiry);
        QTest::newRow("other, near expiry")
            << expiring << other << 3 << 14 << int(ExpiryChecker::OtherKeyNearExpiry)
            << int(ExpiryChecker::Result::NearExpiry);
        // A negative day count puts the clock after the expiry: the same key that serves the
        // near-expiry rows counts as expired when seen five days later.
        QTest::newRow("other, expired")
            << expiring << other << -5 << 14 << int(ExpiryChecker::OtherKeyExpired)
            << int(ExpiryChecker::Result::Expired);
        QTest::newRow("own, expired long ago")
            << expired << own << -2000 << 30 << int(ExpiryChecker::OwnKeyExpired)
            << int(ExpiryChecker::Result::Expired);
        // The threshold of -1 turns the warning off although only one day is left, so no signal is
        // expected. The status given here is not compared, see the condition in checkKey().
        QTest::newRow("warnings off")
            << expiring << own << 1 << -1 << -1 << int(ExpiryChecker::Result::NearExpiry);
        // The 0 days are not used, because a key without expiry has no date to count back from.
        QTest::newRow("never expires") << fx->signer().fingerprint << own << 0 << 30 << -1
                                       << int(ExpiryChecker::Result::NeverExpires);
    }

    // Runs one row: sets the clock relative to the key's expiry, checks the key, and compares both
    // the returned status and the emitted signal. Rows that expect a warning check the key a
    // second time on the same checker.
    void checkKey()
    {
        QFETCH(QByteArray, fingerprint);
        QFETCH(unsigned, flags);
        QFETCH(int, daysBeforeExpiry);
        QFETCH(int, threshold);
        QFETCH(int, kind);
        QFETCH(int, status);
        const GpgME::Key key = cachedKey(fingerprint);
        QVERIFY(!key.isNull());
        ExpiryChecker checker(
            Sigvard::ExpiryCheckerSettings(threshold, threshold, threshold, threshold));
        const QDateTime expiry = expiryOf(key);
        // The extra minute keeps the whole-day count steady. With 10 days the clock stands 10 days
        // and 60 seconds before expiry, which rounds down to the 10 the message must name; exactly
        // on the day boundary the count would hang on the rounding.
        const QDateTime now = key.subkey(0).neverExpires()
            ? QDateTime::currentDateTimeUtc()
            : expiry.addDays(-daysBeforeExpiry).addSecs(-60);
        checker.setTimeProviderForTesting([now] { return now; });
        // The spy records only what is emitted after it is connected, so it has to exist before
        // the first check.
        QSignalSpy spy(&checker, &ExpiryChecker::expiryMessage);
        const ExpiryChecker::Result result = checker.checkKey(key, flags);
        if (status != int(ExpiryChecker::Result::NearExpiry) || threshold >= 0) {
            QCOMPARE(int(result.status), status);
        }
        if (kind < 0) {
            QCOMPARE(spy.count(), 0);
            return;
        }
        // The signal carries the key, the message text, the kind of finding and whether the
        // finding is new, in this order; the indexes below depend on it.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QByteArray(spy.at(0).at(0).value<GpgME::Key>().primaryFingerprint()), fingerprint);
        QCOMPARE(spy.at(0).at(2).value<ExpiryChecker::ExpiryInformation>(),
            ExpiryChecker::ExpiryInformation(kind));
        QVERIFY(spy.at(0).at(3).toBool());
        const QString message = spy.at(0).at(1).toString();
        QVERIFY2(message.contains(QString::fromLatin1(key.keyID())), qPrintable(message));
        if (status == int(ExpiryChecker::Result::NearExpiry)) {
            // The pattern stops at "day", so it matches the singular and the plural form alike.
            QVERIFY2(message.contains(QStringLiteral("expires in %1 day").arg(daysBeforeExpiry)),
                qPrintable(message));
        }

        // The same finding again is no longer new.
        checker.checkKey(key, flags);
        // The repeated finding is still emitted, only with the last argument false. The checker
        // object remembers what it has reported, so a fresh one here would not test this.
        QCOMPARE(spy.count(), 2);
        QVERIFY(!spy.at(1).at(3).toBool());
    }

    void thresholdsKeepTheirOrder()
    {
        // Four different values, so that any two thresholds mixed up between constructor and
        // getters show up.
        const Sigvard::ExpiryCheckerSettings settings(30, 14, 7, 5);
        const ExpiryChecker checker(settings);
        QCOMPARE(checker.settings().ownKeyThresholdInDays(), 30);
        QCOMPARE(checker.settings().otherKeyThresholdInDays(), 14);
        QCOMPARE(checker.settings().rootCertThresholdInDays(), 7);
        QCOMPARE(checker.settings().chainCertThresholdInDays(), 5);
    }

    void smimeChainIsChecked()
    {
        auto fx = GnuPGFixture::instance();
        const GpgME::Key cert = cachedKey(fx->smime().fingerprint);
        const GpgME::Key ca = cachedKey(fx->smimeCa().fingerprint);
        QVERIFY(!cert.isNull() && !ca.isNull());
        // The message expected below speaks of a root certificate, so the issuer has to be one.
        QVERIFY(ca.isRoot());
        // Leaf warnings off, root warnings on: only the CA is reported.
        ExpiryChecker checker(Sigvard::ExpiryCheckerSettings(-1, -1, 30, 30));
        const QDateTime now = expiryOf(ca).addDays(-10);
        checker.setTimeProviderForTesting([now] { return now; });
        QSignalSpy spy(&checker, &ExpiryChecker::expiryMessage);
        // Only the leaf is passed in; a signal that names the CA therefore shows that the checker
        // went up the chain by itself. The clock stands 10 days before the CA's expiry, inside the
        // root threshold of 30.
        checker.checkKey(cert, ExpiryChecker::EncryptionKey);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QByteArray(spy.at(0).at(0).value<GpgME::Key>().primaryFingerprint()),
            fx->smimeCa().fingerprint);
        QCOMPARE(spy.at(0).at(2).value<ExpiryChecker::ExpiryInformation>(),
            ExpiryChecker::OtherKeyNearExpiry);
        QVERIFY(spy.at(0).at(1).toString().startsWith(
            QLatin1String("The root certificate Zuvo Test CA")));
    }

    void nullKeyIsIgnored()
    {
        // All thresholds are on, so the silence comes from the null key and not from warnings
        // being off.
        ExpiryChecker checker(Sigvard::ExpiryCheckerSettings(30, 30, 30, 30));
        QSignalSpy spy(&checker, &ExpiryChecker::expiryMessage);
        checker.checkKey(GpgME::Key(), ExpiryChecker::OwnEncryptionKey);
        QCOMPARE(spy.count(), 0);
    }
};

ZUVO_TEST_CORE_MAIN(ExpiryCheckerTest)
#include "tst_expirychecker.moc"
