// The full-hash search: its request, the answers it takes for a match, and what it reports
// when the service cannot be asked or does not answer.
#include "safebrowsingfakeservice.h"

#include "prismar/searchfullhashjob.h"

#include "commora/networkmanager.h"
#include "testsupport/testenvironment.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>

using namespace Prismar;

namespace
{
// Gives the 32 raw bytes of the digest, not hex text, so callers can cut a prefix from it.
QByteArray fullHash(const char *expression)
{
    return QCryptographicHash::hash(expression, QCryptographicHash::Sha256);
}

// Builds the map a job searches with: the key is the full hash and the value its first four bytes,
// each in Base64. A 32-byte hash becomes 44 characters and a 4-byte prefix becomes 8.
QHash<QByteArray, QByteArray> searchSet(const QList<QByteArray> &fullHashes)
{
    QHash<QByteArray, QByteArray> result;
    for (const QByteArray &hash : fullHashes) {
        result.insert(hash.toBase64(), hash.left(4).toBase64());
    }
    return result;
}

// The result signal must carry this URL back unchanged. The word "evil" in it also lets
// requestBody() check that the URL stays out of the request.
const QUrl checkedUrl(QStringLiteral("http://evil.example.com/x"));
}

// Tests the job in stages: the request it builds, parse() on answers handed over directly, a full
// run against a fake service, and starts that must end without any request. The fake service is
// started once and shared, so each test has to leave it empty.
class SearchFullHashJobTest : public QObject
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
    void notStarted_data();
    void notStarted();

private:
    // The job has no parent. One that runs is expected to delete itself after its result, while
    // one that was only asked for its request must be deleted by the caller.
    SearchFullHashJob *makeJob(const QHash<QByteArray, QByteArray> &hashes,
        const QStringList &states = { QStringLiteral("st") })
    {
        auto job = new SearchFullHashJob;
        job->setDatabaseState(states);
        job->setSearchHashs(hashes);
        job->setSearchFullHashForUrl(checkedUrl);
        return job;
    }
    CheckPhishingUrlUtil::UrlStatus runJob(SearchFullHashJob *job, bool start)
    {
        // Spy and guard are set up before start(), so a result emitted during that call is
        // recorded as well.
        QSignalSpy spy(job, &SearchFullHashJob::result);
        QPointer<SearchFullHashJob> guard(job);
        if (start) {
            job->start();
        }
        // wait() looks only for a new signal and returns false if the result came before it was
        // called, so the spy itself is checked too.
        if (!spy.wait(10000) && spy.isEmpty()) {
            return CheckPhishingUrlUtil::Ok;
        }
        // QTRY_VERIFY leaves the enclosing function with a plain return, which does not compile in
        // one that returns a value, hence the lambda. It waits until the job has deleted itself;
        // the spy keeps its recorded arguments after that.
        [&]() { QTRY_VERIFY(guard.isNull()); }();
        if (spy.count() != 1 || spy.at(0).at(1).toUrl() != checkedUrl) {
            return CheckPhishingUrlUtil::Ok;
        }
        return spy.at(0).at(0).value<CheckPhishingUrlUtil::UrlStatus>();
    }
    SafeBrowsingFakeService mService;
};

void SearchFullHashJobTest::initTestCase()
{
    QVERIFY(mService.start());
}

// Also runs after a failed check, so a test that stopped halfway cannot leave the network offline
// or the JSON format switched for the next one.
void SearchFullHashJobTest::cleanup()
{
    mService.clear();
    Commora::NetworkManager::self()->setOnline(true);
    prismar_useCompactJson_SearchFullHashJob = true;
}

void SearchFullHashJobTest::requestBody()
{
    const QList<QByteArray> hashes { fullHash("a/"), fullHash("b/"), fullHash("c/") };
    SearchFullHashJob *job = makeJob(searchSet(hashes), { QStringLiteral("state-1") });
    const QJsonObject body = QJsonDocument::fromJson(job->jsonRequest()).object();
    QCOMPARE(body.value(QStringLiteral("client")).toObject(),
        (QJsonObject { { QStringLiteral("clientId"), QStringLiteral("Zuvo") },
            { QStringLiteral("clientVersion"), QStringLiteral("6.9.0") } }));
    QCOMPARE(body.value(QStringLiteral("clientStates")).toArray(),
        QJsonArray { QStringLiteral("state-1") });
    const QJsonObject threatInfo = body.value(QStringLiteral("threatInfo")).toObject();
    QCOMPARE(threatInfo.value(QStringLiteral("platformTypes")).toArray(),
        QJsonArray { QStringLiteral("WINDOWS") });
    QCOMPARE(threatInfo.value(QStringLiteral("threatTypes")).toArray(),
        QJsonArray { QStringLiteral("MALWARE") });
    QCOMPARE(threatInfo.value(QStringLiteral("threatEntryTypes")).toArray(),
        QJsonArray { QStringLiteral("URL") });
    QStringList sent;
    for (const QJsonValue &entry : threatInfo.value(QStringLiteral("threatEntries")).toArray()) {
        // Each entry holds the "hash" field and nothing else.
        QCOMPARE(entry.toObject().size(), 1);
        sent.append(entry[QStringLiteral("hash")].toString());
    }
    QStringList expected;
    for (const QByteArray &hash : hashes) {
        expected.append(QString::fromLatin1(hash.left(4).toBase64()));
    }
    // The prefixes come out of a QHash, whose order is not fixed, so both lists are sorted before
    // they are compared.
    sent.sort();
    expected.sort();
    // Only prefixes leave the machine, never a full hash or the URL.
    QCOMPARE(sent, expected);
    QVERIFY(!job->jsonRequest().contains("evil"));
    // Compares raw bytes, since parsing would hide whitespace: the compact form has none between
    // its tokens.
    QVERIFY(job->jsonRequest().startsWith(
        R"({"client":{"clientId":"Zuvo","clientVersion":"6.9.0"},"clientStates":["state-1"],"threatInfo":{)"));

    // The flag is read at each call, so the same job now gives the same object in indented form.
    prismar_useCompactJson_SearchFullHashJob = false;
    QCOMPARE(job->jsonRequest(), QJsonDocument(body).toJson(QJsonDocument::Indented));

    // An empty state, as when no database has been fetched, becomes an empty array rather than an
    // array with an empty string, and does not stop the job from starting.
    SearchFullHashJob *emptyState = makeJob(searchSet(hashes), { QString() });
    QVERIFY(emptyState->canStart());
    QCOMPARE(QJsonDocument::fromJson(emptyState->jsonRequest())[QStringLiteral("clientStates")]
                 .toArray(),
        QJsonArray());
    delete emptyState;
    delete job;
}

void SearchFullHashJobTest::parse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    auto answer = [](const QList<QByteArray> &hashes) {
        return QJsonDocument(SafeBrowsingFakeService::fullHashAnswer(hashes))
            .toJson(QJsonDocument::Compact);
    };
    QTest::newRow("own-hash") << answer({ fullHash("mine/") })
                              << int(CheckPhishingUrlUtil::MalWare);
    // A match for a hash the job did not search gives Unknown, not Ok. Ok is kept for a readable
    // answer that lists no matches at all.
    QTest::newRow("other-url-sharing-prefix")
        << answer({ fullHash("other/") }) << int(CheckPhishingUrlUtil::Unknown);
    // The service answers for every prefix sent, so several matches are ordinary; one of them
    // being the URL's own hash settles it.
    QTest::newRow("own-hash-among-several")
        << answer({ fullHash("other/"), fullHash("second/"), fullHash("mine/") })
        << int(CheckPhishingUrlUtil::MalWare);
    QTest::newRow("several-none-own") << answer({ fullHash("other/"), fullHash("second/") })
                                      << int(CheckPhishingUrlUtil::Unknown);
    QTest::newRow("empty-object") << QByteArray("{}") << int(CheckPhishingUrlUtil::Ok);
    QTest::newRow("no-matches") << QByteArray(R"({"matches":[],"negativeCacheDuration":"300s"})")
                                << int(CheckPhishingUrlUtil::Ok);
    QTest::newRow("only-durations")
        << QByteArray(R"({"negativeCacheDuration":"300s"})") << int(CheckPhishingUrlUtil::Ok);
    // An empty body is not JSON, unlike "{}" above, so it says nothing about the URL and gives
    // Unknown.
    QTest::newRow("not-json") << QByteArray() << int(CheckPhishingUrlUtil::Unknown);
    QByteArray social = answer({ fullHash("mine/") });
    // The hash is the job's own, and only the threat type differs. MalWare therefore needs both to
    // fit.
    social.replace("\"MALWARE\"", "\"SOCIAL_ENGINEERING\"");
    QTest::newRow("other-threat-type") << social << int(CheckPhishingUrlUtil::Unknown);
}

void SearchFullHashJobTest::parse()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // Two hashes are searched, as for a URL with several expressions; a match on one of them is
    // enough.
    SearchFullHashJob *job = makeJob(searchSet({ fullHash("mine/"), fullHash("mine/path") }));
    QSignalSpy spy(job, &SearchFullHashJob::result);
    job->parse(body);
    // parse() emits the result before it returns, exactly once for every row, so no event loop is
    // needed here.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<CheckPhishingUrlUtil::UrlStatus>()), status);
    QCOMPARE(spy.at(0).at(1).toUrl(), checkedUrl);
}

void SearchFullHashJobTest::againstService_data()
{
    QTest::addColumn<SafeBrowsingFakeService::Reply>("reply");
    QTest::addColumn<int>("status");

    const QByteArray match
        = QJsonDocument(SafeBrowsingFakeService::fullHashAnswer({ fullHash("mine/") }))
              .toJson(QJsonDocument::Compact);
    QTest::newRow("match") << SafeBrowsingFakeService::Reply { 200, match, false }
                           << int(CheckPhishingUrlUtil::MalWare);
    QTest::newRow("not-listed") << SafeBrowsingFakeService::Reply { 200, "{}", false }
                                << int(CheckPhishingUrlUtil::Ok);
    // An error is never "not listed", whatever its body says.
    QTest::newRow("error-empty-object") << SafeBrowsingFakeService::Reply { 500, "{}", false }
                                        << int(CheckPhishingUrlUtil::Unknown);
    QTest::newRow("error-no-matches") << SafeBrowsingFakeService::Reply { 429, R"({"matches":[]})",
        false } << int(CheckPhishingUrlUtil::Unknown);
}

void SearchFullHashJobTest::againstService()
{
    QFETCH(SafeBrowsingFakeService::Reply, reply);
    QFETCH(int, status);
    // The reply is queued before the job starts, so it is ready when the request arrives.
    mService.enqueue(SafeBrowsingFakeService::fullHashMethod, reply);
    QCOMPARE(int(runJob(makeJob(searchSet({ fullHash("mine/") })), true)), status);
    // Exactly one request, also in the error rows: the job reports a failure and does not try
    // again.
    QCOMPARE(mService.requests(SafeBrowsingFakeService::fullHashMethod).size(), 1);
}

// Each row takes away one condition and leaves the other two in place, so the status shows which
// one stopped the job.
void SearchFullHashJobTest::notStarted_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("withHashes");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<int>("status");
    QTest::newRow("offline") << false << true << true << int(CheckPhishingUrlUtil::BrokenNetwork);
    QTest::newRow("no-hashes") << true << false << true << int(CheckPhishingUrlUtil::InvalidUrl);
    QTest::newRow("no-api-key") << true << true << false << int(CheckPhishingUrlUtil::Unknown);
}

void SearchFullHashJobTest::notStarted()
{
    QFETCH(bool, online);
    QFETCH(bool, withHashes);
    QFETCH(bool, withKey);
    QFETCH(int, status);
    Commora::NetworkManager::self()->setOnline(online);
    if (!withKey) {
        CheckPhishingUrlUtil::setServiceApiKey(QString());
    }
    SearchFullHashJob *job
        = makeJob(withHashes ? searchSet({ fullHash("mine/") }) : QHash<QByteArray, QByteArray>());
    QSignalSpy spy(job, &SearchFullHashJob::result);
    job->start();
    // Put back before the first check, because a failed QCOMPARE leaves the function at once and
    // cleanup() does not restore the key.
    CheckPhishingUrlUtil::setServiceApiKey(SafeBrowsingFakeService::apiKey);
    // The refusal is reported during start() itself, so the spy already holds it without any
    // waiting.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<CheckPhishingUrlUtil::UrlStatus>()), status);
    // Gives anything queued by the job a chance to run before the request count is checked to be
    // zero.
    QCoreApplication::processEvents();
    QCOMPARE(mService.requestCount(), 0);
}

ZUVO_TEST_CORE_MAIN(SearchFullHashJobTest)

#include "tst_searchfullhashjob.moc"
