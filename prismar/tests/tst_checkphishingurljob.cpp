// The online check of one URL: its request, the verdicts it reads from an answer, and what it
// reports without an answer.
#include "safebrowsingfakeservice.h"

#include "prismar/checkphishingurljob.h"

#include "commora/networkmanager.h"
#include "testsupport/testenvironment.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace Prismar;

namespace
{
const QUrl checkedUrl(QStringLiteral("http://www.example.com/a b?x=1"));

QByteArray matchAnswer(const QString &threatType, const QString &url, const QString &cacheDuration,
    bool extraMember = false, int count = 1)
{
    QJsonObject threat { { QStringLiteral("url"), url } };
    if (extraMember) {
        threat.insert(QStringLiteral("hash"), QStringLiteral("abc="));
    }
    QJsonObject match { { QStringLiteral("threatType"), threatType },
        { QStringLiteral("platformType"), QStringLiteral("WINDOWS") },
        { QStringLiteral("threatEntryType"), QStringLiteral("URL") },
        { QStringLiteral("threat"), threat } };
    if (!cacheDuration.isEmpty()) {
        match.insert(QStringLiteral("cacheDuration"), cacheDuration);
    }
    QJsonArray matches;
    for (int i = 0; i < count; ++i) {
        matches.append(match);
    }
    return QJsonDocument(QJsonObject { { QStringLiteral("matches"), matches } })
        .toJson(QJsonDocument::Compact);
}
}

class CheckPhishingUrlJobTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void requestBody();
    void parse_data();
    void parse();
    void againstService_data();
    void againstService();
    void notStarted();

private:
    SafeBrowsingFakeService mService;
};

void CheckPhishingUrlJobTest::initTestCase()
{
    QVERIFY(mService.start());
}

void CheckPhishingUrlJobTest::cleanup()
{
    mService.clear();
    Commora::NetworkManager::self()->setOnline(true);
    prismar_useCompactJson = true;
}

void CheckPhishingUrlJobTest::requestBody()
{
    CheckPhishingUrlJob job;
    job.setUrl(checkedUrl);
    const QByteArray expected
        = R"({"client":{"clientId":"Zuvo","clientVersion":"6.9.0"},"threatInfo":{"platformTypes":["WINDOWS"],)"
          R"("threatEntries":[{"url":"http://www.example.com/a b?x=1"}],"threatEntryTypes":["URL"],"threatTypes":["MALWARE"]}})";
    QCOMPARE(job.jsonRequest(), expected);
    prismar_useCompactJson = false;
    QCOMPARE(job.jsonRequest(), QJsonDocument::fromJson(expected).toJson(QJsonDocument::Indented));
}

void CheckPhishingUrlJobTest::parse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expiresIn");

    const QString own = checkedUrl.toString();
    QTest::newRow("empty-object") << QByteArray("{}") << int(CheckPhishingUrlUtil::Ok) << -1;
    QTest::newRow("not-json") << QByteArray() << int(CheckPhishingUrlUtil::Unknown) << -1;
    QTest::newRow("malware-cached")
        << matchAnswer(QStringLiteral("MALWARE"), own, QStringLiteral("300s"))
        << int(CheckPhishingUrlUtil::MalWare) << 300;
    QTest::newRow("malware-no-duration") << matchAnswer(QStringLiteral("MALWARE"), own, QString())
                                         << int(CheckPhishingUrlUtil::MalWare) << -1;
    QTest::newRow("malware-zero-duration")
        << matchAnswer(QStringLiteral("MALWARE"), own, QStringLiteral("0s"))
        << int(CheckPhishingUrlUtil::MalWare) << -1;
    QTest::newRow("other-url") << matchAnswer(
        QStringLiteral("MALWARE"), QStringLiteral("http://other/"), QStringLiteral("300s"))
                               << int(CheckPhishingUrlUtil::Unknown) << -1;
    QTest::newRow("threat-with-second-member")
        << matchAnswer(QStringLiteral("MALWARE"), own, QStringLiteral("300s"), true)
        << int(CheckPhishingUrlUtil::Unknown) << -1;
    QTest::newRow("other-threat-type")
        << matchAnswer(QStringLiteral("UNWANTED_SOFTWARE"), own, QStringLiteral("300s"))
        << int(CheckPhishingUrlUtil::Unknown) << -1;
    QTest::newRow("two-matches") << matchAnswer(
        QStringLiteral("MALWARE"), own, QStringLiteral("300s"), false, 2)
                                 << int(CheckPhishingUrlUtil::Unknown) << -1;
}

void CheckPhishingUrlJobTest::parse()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, expiresIn);
    auto job = new CheckPhishingUrlJob;
    job->setUrl(checkedUrl);
    QSignalSpy spy(job, &CheckPhishingUrlJob::result);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    job->parse(body);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<CheckPhishingUrlUtil::UrlStatus>()), status);
    QCOMPARE(spy.at(0).at(1).toUrl(), checkedUrl);
    const uint expiry = spy.at(0).at(2).toUInt();
    if (expiresIn < 0) {
        QCOMPARE(expiry, 0u);
    } else {
        QVERIFY(expiry >= before + expiresIn
            && expiry <= QDateTime::currentSecsSinceEpoch() + expiresIn);
    }
}

void CheckPhishingUrlJobTest::againstService_data()
{
    QTest::addColumn<SafeBrowsingFakeService::Reply>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("listed") << SafeBrowsingFakeService::Reply { 200,
        matchAnswer(QStringLiteral("MALWARE"), checkedUrl.toString(), {}), false }
                            << int(CheckPhishingUrlUtil::MalWare);
    QTest::newRow("not-listed") << SafeBrowsingFakeService::Reply { 200, "{}", false }
                                << int(CheckPhishingUrlUtil::Ok);
    QTest::newRow("error-empty-object") << SafeBrowsingFakeService::Reply { 503, "{}", false }
                                        << int(CheckPhishingUrlUtil::Unknown);
}

void CheckPhishingUrlJobTest::againstService()
{
    QFETCH(SafeBrowsingFakeService::Reply, reply);
    QFETCH(int, status);
    mService.enqueue(SafeBrowsingFakeService::threatMatchesMethod, reply);
    auto job = new CheckPhishingUrlJob;
    job->setUrl(checkedUrl);
    QSignalSpy spy(job, &CheckPhishingUrlJob::result);
    QPointer<CheckPhishingUrlJob> guard(job);
    job->start();
    QVERIFY(spy.wait());
    QCOMPARE(int(spy.at(0).at(0).value<CheckPhishingUrlUtil::UrlStatus>()), status);
    QTRY_VERIFY(guard.isNull());
    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::threatMatchesMethod);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().key, SafeBrowsingFakeService::apiKey);
    QCOMPARE(requests.first()
                 .body[QStringLiteral("threatInfo")][QStringLiteral("threatEntries")][0]
                      [QStringLiteral("url")]
                 .toString(),
        checkedUrl.toString());
}

void CheckPhishingUrlJobTest::notStarted()
{
    Commora::NetworkManager::self()->setOnline(false);
    auto offline = new CheckPhishingUrlJob;
    offline->setUrl(checkedUrl);
    QSignalSpy offlineSpy(offline, &CheckPhishingUrlJob::result);
    offline->start();
    QCOMPARE(offlineSpy.count(), 1);
    QCOMPARE(offlineSpy.at(0).at(0).value<CheckPhishingUrlUtil::UrlStatus>(),
        CheckPhishingUrlUtil::BrokenNetwork);

    Commora::NetworkManager::self()->setOnline(true);
    auto invalid = new CheckPhishingUrlJob;
    invalid->setUrl(QUrl(QStringLiteral("http://exa mple.com:port/")));
    QSignalSpy invalidSpy(invalid, &CheckPhishingUrlJob::result);
    invalid->start();
    QCOMPARE(invalidSpy.count(), 1);
    QCOMPARE(invalidSpy.at(0).at(0).value<CheckPhishingUrlUtil::UrlStatus>(),
        CheckPhishingUrlUtil::InvalidUrl);
    QCoreApplication::processEvents();
    QCOMPARE(mService.requestCount(), 0);
}

ZUVO_TEST_CORE_MAIN(CheckPhishingUrlJobTest)

#include "tst_checkphishingurljob.moc"
