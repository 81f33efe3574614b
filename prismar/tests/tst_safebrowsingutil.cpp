// Durations, expiry times, back-off delays and the service address of the Safe Browsing client.
#include "prismar/checkphishingurlutil.h"

#include "testsupport/testenvironment.h"

#include <QDateTime>
#include <QTest>
#include <QUrlQuery>

#include <cmath>

using namespace Prismar;

// Checks static helpers that hold little state. The exception is serviceMethodUrl, which changes
// the service address and key for the whole process.
class SafeBrowsingUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convertToSecond_data();
    void convertToSecond();
    void refreshingCacheAfterThisTime();
    void cachedValueStillValid();
    void generateRandomSecondValue_data();
    void generateRandomSecondValue();
    void serviceMethodUrl();
    void statusTravelsThroughStreams();
};

// A result of -1 marks text that is not a duration. The lower-case "s" is optional, but an
// upper-case one is not accepted, and a suffix needs a number before it.
void SafeBrowsingUtilTest::convertToSecond_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    QTest::newRow("seconds") << "300s" << 300.0;
    QTest::newRow("fraction") << "1.5s" << 1.5;
    QTest::newRow("no-suffix") << "300" << 300.0;
    QTest::newRow("upper-case-suffix") << "300S" << -1.0;
    QTest::newRow("empty") << QString() << -1.0;
    QTest::newRow("suffix-only") << "s" << -1.0;
    QTest::newRow("not-a-number") << "abc" << -1.0;
}

void SafeBrowsingUtilTest::convertToSecond()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QCOMPARE(CheckPhishingUrlUtil::convertToSecond(text), seconds);
}

void SafeBrowsingUtilTest::refreshingCacheAfterThisTime()
{
    // Zero, negative and NaN durations all give 0, a time that cachedValueStillValid() treats as
    // expired, so such an answer is not reused.
    QCOMPARE(CheckPhishingUrlUtil::refreshingCacheAfterThisTime(0), 0u);
    QCOMPARE(CheckPhishingUrlUtil::refreshingCacheAfterThisTime(-1.0), 0u);
    QCOMPARE(CheckPhishingUrlUtil::refreshingCacheAfterThisTime(std::nan("")), 0u);
    // Reading the clock on both sides of the call lets the check hold even when a second passes in
    // between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const uint later = CheckPhishingUrlUtil::refreshingCacheAfterThisTime(60.0);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QVERIFY(later >= before + 60 && later <= after + 60);
    // Less than a second may end up as the current second or the next one; both are accepted.
    const uint soon = CheckPhishingUrlUtil::refreshingCacheAfterThisTime(0.4);
    QVERIFY(soon >= before && soon <= QDateTime::currentSecsSinceEpoch() + 1);
}

void SafeBrowsingUtilTest::cachedValueStillValid()
{
    const uint now = uint(QDateTime::currentSecsSinceEpoch());
    QVERIFY(!CheckPhishingUrlUtil::cachedValueStillValid(0));
    QVERIFY(!CheckPhishingUrlUtil::cachedValueStillValid(now - 1));
    // Two seconds ahead rather than one, so a tick of the clock between the two readings does not
    // fail the test.
    QVERIFY(CheckPhishingUrlUtil::cachedValueStillValid(now + 2));
}

void SafeBrowsingUtilTest::generateRandomSecondValue_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("negative") << -3 << 0 << 0;
    // The delay is drawn from 900 up to just under 1800 seconds, and both ends double with each
    // further failure.
    QTest::newRow("first") << 1 << 900 << 1799;
    QTest::newRow("second") << 2 << 1800 << 3599;
    // 900 * 2^6 is 57600. The upper end would be about 115200, so the cap of 86400 seconds, one
    // day, cuts it.
    QTest::newRow("seventh") << 7 << 57600 << 86400;
    // From here on even the lower end, 900 * 2^7 = 115200, is over the cap, so the result is
    // fixed.
    QTest::newRow("eighth-capped") << 8 << 86400 << 86400;
    QTest::newRow("ninth") << 9 << 86400 << 86400;
    // Doubling 99 times would overflow an int; the result must still be the cap, not a wrapped
    // value.
    QTest::newRow("hundredth") << 100 << 86400 << 86400;
}

void SafeBrowsingUtilTest::generateRandomSecondValue()
{
    QFETCH(int, failures);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    // The value is random, so one draw could land in range by luck; 200 draws make a wrong bound
    // likely to show.
    for (int i = 0; i < 200; ++i) {
        const int value = CheckPhishingUrlUtil::generateRandomSecondValue(failures);
        QVERIFY2(value >= minimum && value <= maximum, qPrintable(QString::number(value)));
    }
}

void SafeBrowsingUtilTest::serviceMethodUrl()
{
    // No key ships with the library: without one there is no address to send anything to.
    QVERIFY(CheckPhishingUrlUtil::serviceApiKey().isEmpty());
    // Must come before the setters below, while no key is set.
    QVERIFY(!CheckPhishingUrlUtil::serviceMethodUrl(QStringLiteral("fullHashes:find")).isValid());

    // The trailing slash of the base must not double up: "/base/" and the version part join to
    // "/base/v4/".
    CheckPhishingUrlUtil::setServiceUrl(QUrl(QStringLiteral("https://sb.example.org/base/")));
    CheckPhishingUrlUtil::setServiceApiKey(QStringLiteral("k-e_y"));
    const QUrl url = CheckPhishingUrlUtil::serviceMethodUrl(QStringLiteral("fullHashes:find"));
    QCOMPARE(url.path(), QStringLiteral("/base/v4/fullHashes:find"));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("key")), QStringLiteral("k-e_y"));
    QCOMPARE(url.host(), QStringLiteral("sb.example.org"));

    // The key is still set here, so the relative address, which has no scheme or host, is the only
    // reason for the invalid result.
    CheckPhishingUrlUtil::setServiceUrl(QUrl(QStringLiteral("relative/path")));
    QVERIFY(!CheckPhishingUrlUtil::serviceMethodUrl(QStringLiteral("fullHashes:find")).isValid());
    CheckPhishingUrlUtil::setServiceApiKey(QString());
}

void SafeBrowsingUtilTest::statusTravelsThroughStreams()
{
    QByteArray buffer;
    {
        QDataStream out(&buffer, QIODevice::WriteOnly);
        out << CheckPhishingUrlUtil::MalWare;
    }
    // The enum goes into the stream as a single byte, here 1 for MalWare. A wider type would
    // change the size of the data.
    QCOMPARE(buffer, QByteArray(1, char(1)));
    QDataStream in(buffer);
    // Starts as a different value, so the comparison passes only if the read really assigned it.
    CheckPhishingUrlUtil::UrlStatus status = CheckPhishingUrlUtil::Ok;
    in >> status;
    QCOMPARE(status, CheckPhishingUrlUtil::MalWare);
    // Looking the type up by name works only once it is registered under exactly this qualified
    // name.
    QCOMPARE(QMetaType::fromName("Prismar::CheckPhishingUrlUtil::UrlStatus"),
        QMetaType::fromType<CheckPhishingUrlUtil::UrlStatus>());
}

ZUVO_TEST_CORE_MAIN(SafeBrowsingUtilTest)

#include "tst_safebrowsingutil.moc"
