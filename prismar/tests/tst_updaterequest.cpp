// The "threatListUpdates:fetch" request and the parsing of its answer, alone and against a fake
// service on 127.0.0.1.
#include "ricetestencoder.h"
#include "safebrowsingfakeservice.h"

#include "prismar/createphishingurldatabasejob.h"

#include "commora/networkmanager.h"
#include "testsupport/testenvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Prismar;

namespace
{
// What one run of the job reported. parse() and runAgainstService() fill it from the finished()
// signal, so both ways of running the job are judged by the same fields.
struct Outcome
{
    UpdateDataBaseInfo info;
    // UnknownError is also a result the job can report, so the status alone doesn't show that the
    // signal came; count does.
    CreatePhishingUrlDataBaseJob::DataBaseDownloadResult status
        = CreatePhishingUrlDataBaseJob::UnknownError;
    // Counts emissions of finished(), so that a test can require exactly one. Zero means the job
    // never reported.
    int count = 0;
};

// Feeds a body straight to the parser, without network or event loop. The lambda holds a reference
// to a local variable, so finished() has to arrive before parseResult() returns; the tests that
// require count to be 1 check this.
Outcome parse(const QByteArray &body)
{
    // Created on the heap and not deleted here, because a finished job is expected to delete
    // itself. runAgainstService() waits for that deletion.
    auto job = new CreatePhishingUrlDataBaseJob;
    Outcome outcome;
    QObject::connect(job, &CreatePhishingUrlDataBaseJob::finished, job,
        [&outcome](const UpdateDataBaseInfo &info,
            CreatePhishingUrlDataBaseJob::DataBaseDownloadResult status) {
            outcome.info = info;
            outcome.status = status;
            ++outcome.count;
        });
    job->parseResult(body);
    return outcome;
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Wraps one response in the list the service sends. The parser reads a response out of that list
// when it is the sole entry, as the "two-responses" row shows.
QJsonObject singleResponse(const QJsonObject &response)
{
    return QJsonObject { { QStringLiteral("listUpdateResponses"), QJsonArray { response } } };
}
}

// Test functions with a partner ending in _data run once for each row of that table, and cleanup()
// runs after each row. The tests fall into three groups: the request body alone, the parser alone
// through parse(), and whole jobs through runAgainstService().
class UpdateRequestTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void requestBody_data();
    void requestBody();
    void parseAnswer();
    void parseOutcomes_data();
    void parseOutcomes();
    void invalidSetsDropped_data();
    void invalidSetsDropped();
    void riceEncodingValidity_data();
    void riceEncodingValidity();
    void againstService_data();
    void againstService();
    void riceAnswer();
    void connectionRefused();
    void offline();
    void apiKeyNeverLogged();

private:
    // Kept out of the slots section, because QtTest takes private slots for test functions.
    Outcome runAgainstService(CreatePhishingUrlDataBaseJob::ContraintsCompressionType compression);
    // One server for the whole class, started once. Queued replies and recorded requests would
    // leak from test to test if cleanup() didn't clear them.
    SafeBrowsingFakeService mService;
};

void UpdateRequestTest::initTestCase()
{
    // A failure here makes QtTest skip the test functions, so none of them runs against a server
    // that isn't listening.
    QVERIFY(mService.start());
}

// Restores the state that tests change and leave changed. QtTest calls it even after a failed
// check, which returns from the test function at once, so offline() and requestBody() need no
// restoring code of their own.
void UpdateRequestTest::cleanup()
{
    mService.clear();
    Commora::NetworkManager::self()->setOnline(true);
    // A global switch that requestBody() turns off. Left off, it would make the next row's
    // comparison with the compact form fail.
    prismar_useCompactJson_CreatePhishingUrlDataBaseJob = true;
}

void UpdateRequestTest::requestBody_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("compression");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("expected");

    // The text stops inside the open array of compressions; each row appends the compression name
    // and the closing brackets. Keys stand in alphabetical order because QJsonObject keeps them
    // sorted, which is what makes a byte-for-byte comparison possible.
    const QByteArray head
        = R"({"client":{"clientId":"Zuvo","clientVersion":"6.9.0"},"listUpdateRequests":[{"constraints":{"supportedCompressions":[)";
    // A full download must not send the state it was given: "ignored" goes in and an empty state
    // comes out.
    QTest::newRow("full-raw") << int(CreatePhishingUrlDataBaseJob::FullDataBase)
                              << int(CreatePhishingUrlDataBaseJob::RawCompression) << "ignored"
                              << head
            + R"("RAW"]},"platformType":"WINDOWS","state":"","threatEntryType":"URL","threatType":"MALWARE"}]})";
    QTest::newRow("partial-rice") << int(CreatePhishingUrlDataBaseJob::UpdateDataBase)
                                  << int(CreatePhishingUrlDataBaseJob::RiceCompression)
                                  << "Cg0IARAGGAEiAzAwMTABEJzLARoC"
                                  << head
            + R"("RICE"]},"platformType":"WINDOWS","state":"Cg0IARAGGAEiAzAwMTABEJzLARoC","threatEntryType":"URL","threatType":"MALWARE"}]})";
    // A partial update with no stored state sends an empty one, so its body equals that of the
    // full-raw row.
    QTest::newRow("partial-without-state")
        << int(CreatePhishingUrlDataBaseJob::UpdateDataBase)
        << int(CreatePhishingUrlDataBaseJob::RawCompression) << QString()
        << head
            + R"("RAW"]},"platformType":"WINDOWS","state":"","threatEntryType":"URL","threatType":"MALWARE"}]})";
}

void UpdateRequestTest::requestBody()
{
    QFETCH(int, type);
    QFETCH(int, compression);
    QFETCH(QString, state);
    QFETCH(QByteArray, expected);
    // This job can live on the stack, since it is neither started nor given an answer and so never
    // reaches the point of deleting itself.
    CreatePhishingUrlDataBaseJob job;
    job.setDataBaseDownloadNeeded(CreatePhishingUrlDataBaseJob::DataBaseDownloadType(type));
    job.setContraintsCompressionType(
        CreatePhishingUrlDataBaseJob::ContraintsCompressionType(compression));
    job.setDataBaseState(state);
    QCOMPARE(job.jsonRequest(), expected);
    prismar_useCompactJson_CreatePhishingUrlDataBaseJob = false;
    // Reparsing the expected text and printing it indented shows that the switch changes white
    // space and nothing else.
    QCOMPARE(job.jsonRequest(), QJsonDocument::fromJson(expected).toJson(QJsonDocument::Indented));
}

// Builds an answer with every field the parser is expected to read and compares the complete
// result, so a field that is lost or mixed up fails the one comparison at the end.
void UpdateRequestTest::parseAnswer()
{
    // Eight bytes with a prefix size of 4, hence two prefixes kept joined in one string.
    const QByteArray rawHashes = QByteArray::fromHex("0102030405060708");
    QJsonObject response;
    response.insert(QStringLiteral("threatType"), QStringLiteral("MALWARE"));
    response.insert(QStringLiteral("threatEntryType"), QStringLiteral("URL"));
    response.insert(QStringLiteral("platformType"), QStringLiteral("WINDOWS"));
    response.insert(QStringLiteral("responseType"), QStringLiteral("PARTIAL_UPDATE"));
    response.insert(QStringLiteral("newClientState"), QStringLiteral("state-b"));
    response.insert(QStringLiteral("checksum"),
        QJsonObject { { QStringLiteral("sha256"), QStringLiteral("c3VtCg==") } });
    // One set of each compression in the same answer. The raw hashes and the Rice data travel as
    // base64 and are expected decoded: "pQk=" has to come out as the bytes a5 09. The first value
    // is a JSON string here, while the parameter and the count are numbers.
    response.insert(QStringLiteral("additions"),
        QJsonArray { QJsonObject { { QStringLiteral("compressionType"), QStringLiteral("RAW") },
                         { QStringLiteral("rawHashes"),
                             QJsonObject { { QStringLiteral("prefixSize"), 4 },
                                 { QStringLiteral("rawHashes"),
                                     QString::fromLatin1(rawHashes.toBase64()) } } } },
            QJsonObject { { QStringLiteral("compressionType"), QStringLiteral("RICE") },
                { QStringLiteral("riceHashes"),
                    QJsonObject { { QStringLiteral("firstValue"), QStringLiteral("3") },
                        { QStringLiteral("riceParameter"), 2 }, { QStringLiteral("numEntries"), 3 },
                        { QStringLiteral("encodedData"), QStringLiteral("pQk=") } } } } });
    response.insert(QStringLiteral("removals"),
        QJsonArray { QJsonObject { { QStringLiteral("compressionType"), QStringLiteral("RAW") },
            { QStringLiteral("rawIndices"),
                QJsonObject { { QStringLiteral("indices"), QJsonArray { 0, 2, 7 } } } } } });
    QJsonObject top = singleResponse(response);
    // The waiting time belongs to the answer as a whole, so it sits beside the list of responses
    // and not inside a response.
    top.insert(QStringLiteral("minimumWaitDuration"), QStringLiteral("593.440s"));

    const Outcome outcome = parse(json(top));
    // Checked before the contents, because without a signal the info would merely hold its
    // defaults.
    QCOMPARE(outcome.count, 1);
    QCOMPARE(outcome.status, CreatePhishingUrlDataBaseJob::ValidData);

    UpdateDataBaseInfo expected;
    expected.threatType = QStringLiteral("MALWARE");
    expected.threatEntryType = QStringLiteral("URL");
    expected.platformType = QStringLiteral("WINDOWS");
    expected.responseType = UpdateDataBaseInfo::PartialUpdate;
    expected.newClientState = QStringLiteral("state-b");
    // Unlike the hashes, the checksum stays in its base64 form; whoever compares it has to encode
    // or decode first.
    expected.sha256 = "c3VtCg==";
    expected.minimumWaitDuration = QStringLiteral("593.440s");
    Addition raw;
    raw.compressionType = UpdateDataBaseInfo::RawEncoding;
    raw.prefixSize = 4;
    raw.hashString = rawHashes;
    Addition rice;
    rice.compressionType = UpdateDataBaseInfo::RiceEncoding;
    rice.riceDeltaEncoding.firstValue = "3";
    rice.riceDeltaEncoding.riceParameter = 2;
    rice.riceDeltaEncoding.numberEntries = 3;
    rice.riceDeltaEncoding.encodingData = QByteArray::fromHex("a509");
    // The order matters to the list comparison: sets are expected in the order of the answer.
    expected.additionList = { raw, rice };
    Removal removal;
    removal.compressionType = UpdateDataBaseInfo::RawEncoding;
    removal.indexes = { 0, 2, 7 };
    expected.removalList = { removal };
    QCOMPARE(outcome.info, expected);
}

// Separates answers that are unusable as a whole from those that are valid but carry nothing to
// apply. The second kind is ValidData with UnknownResponse, so a caller has to look at the
// response type as well as the status.
void UpdateRequestTest::parseOutcomes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("responseType");

    QTest::newRow("empty-body") << QByteArray() << int(CreatePhishingUrlDataBaseJob::InvalidData)
                                << 0;
    QTest::newRow("not-json") << QByteArray("<html>")
                              << int(CreatePhishingUrlDataBaseJob::InvalidData) << 0;
    // Well-formed JSON isn't enough: an object without content is refused, whereas the "only-wait"
    // row needs just the waiting time to be accepted.
    QTest::newRow("empty-object") << QByteArray("{}")
                                  << int(CreatePhishingUrlDataBaseJob::InvalidData) << 0;
    QTest::newRow("array") << QByteArray("[1,2]") << int(CreatePhishingUrlDataBaseJob::InvalidData)
                           << 0;
    // An answer may consist of the waiting time alone, without a list of responses, and still
    // count as valid.
    QTest::newRow("only-wait") << QByteArray(R"({"minimumWaitDuration":"300s"})")
                               << int(CreatePhishingUrlDataBaseJob::ValidData)
                               << int(UpdateDataBaseInfo::UnknownResponse);
    // With two responses neither is taken, although both name a known type. The status stays valid
    // and the type unknown.
    QTest::newRow("two-responses") << QByteArray(
        R"({"listUpdateResponses":[{"responseType":"FULL_UPDATE"},{"responseType":"FULL_UPDATE"}]})")
                                   << int(CreatePhishingUrlDataBaseJob::ValidData)
                                   << int(UpdateDataBaseInfo::UnknownResponse);
    QTest::newRow("full") << QByteArray(
        R"({"listUpdateResponses":[{"responseType":"FULL_UPDATE"}]})")
                          << int(CreatePhishingUrlDataBaseJob::ValidData)
                          << int(UpdateDataBaseInfo::FullUpdate);
    QTest::newRow("other-type") << QByteArray(
        R"({"listUpdateResponses":[{"responseType":"RESPONSE_TYPE_UNSPECIFIED"}]})")
                                << int(CreatePhishingUrlDataBaseJob::ValidData)
                                << int(UpdateDataBaseInfo::UnknownResponse);

    // Numbers out of range fail the whole answer: none is cast, and no count reserves memory.
    const auto rice = [](const char *encoding) {
        // The fragment is pasted in as text, so that literals such as 1e300 or 2147483648 reach
        // the parser exactly as written. The tail closes the six brackets opened before it.
        return QByteArray(R"({"listUpdateResponses":[{"responseType":"FULL_UPDATE","additions":[)"
                          R"({"compressionType":"RICE","riceHashes":{)")
            + encoding + "}}]}]}";
    };
    const auto removal = [](const char *indices) {
        // Works like the helper above, but for the indices of a removal; the argument may hold
        // several numbers separated by commas.
        return QByteArray(R"({"listUpdateResponses":[{"responseType":"PARTIAL_UPDATE","removals":[)"
                          R"({"compressionType":"RAW","rawIndices":{"indices":[)")
            + indices + "]}}]}]}";
    };
    const int invalid = int(CreatePhishingUrlDataBaseJob::InvalidData);
    const int unknown = int(UpdateDataBaseInfo::UnknownResponse);
    // One below the largest int. The count is accepted although two bytes of data can't hold that
    // many entries, so parsing doesn't compare the count with the data.
    QTest::newRow("count-near-int-max")
        << rice(
               R"("firstValue":"3","riceParameter":2,"numEntries":2147483646,"encodedData":"pQk=")")
        << int(CreatePhishingUrlDataBaseJob::ValidData) << int(UpdateDataBaseInfo::FullUpdate);
    // 2147483648 is 2 to the power of 31, the first count that no longer fits an int.
    QTest::newRow("count-beyond-int") << rice(
        R"("firstValue":"3","riceParameter":2,"numEntries":2147483648,"encodedData":"pQk=")")
                                      << invalid << unknown;
    // Converting a double this large to int is undefined behaviour in C++, so the range has to be
    // checked on the double, before the conversion.
    QTest::newRow("count-huge") << rice(
        R"("firstValue":"3","riceParameter":2,"numEntries":1e300,"encodedData":"pQk=")")
                                << invalid << unknown;
    QTest::newRow("count-negative")
        << rice(R"("firstValue":"3","riceParameter":2,"numEntries":-3,"encodedData":"pQk=")")
        << invalid << unknown;
    // A fraction is refused and not rounded: 2.5 becomes neither 2 nor 3.
    QTest::newRow("count-fraction")
        << rice(R"("firstValue":"3","riceParameter":2,"numEntries":2.5,"encodedData":"pQk=")")
        << invalid << unknown;
    QTest::newRow("first-value-huge-number")
        << rice(R"("firstValue":1e30,"riceParameter":2,"numEntries":3,"encodedData":"pQk=")")
        << invalid << unknown;
    // The largest unsigned 64-bit number, sent as a string. The string form must not get round the
    // limit that holds for numbers.
    QTest::newRow("first-value-64-bit-string") << rice(
        R"("firstValue":"18446744073709551615","riceParameter":2,"numEntries":3,"encodedData":"pQk=")")
                                               << invalid << unknown;
    QTest::newRow("first-value-negative")
        << rice(R"("firstValue":"-1","riceParameter":2,"numEntries":3,"encodedData":"pQk=")")
        << invalid << unknown;
    // 4294967295 is the largest unsigned 32-bit value. A first value is a hash prefix and uses the
    // full 32 bits, so its limit is higher than that of counts and indices. With zero entries,
    // empty data is accepted too.
    QTest::newRow("first-value-prefix-above-int")
        << rice(R"("firstValue":4294967295,"riceParameter":2,"numEntries":0,"encodedData":"")")
        << int(CreatePhishingUrlDataBaseJob::ValidData) << int(UpdateDataBaseInfo::FullUpdate);
    // The valid index 0 doesn't rescue the set: one bad index fails the whole answer.
    QTest::newRow("removal-index-huge") << removal("0, 1e20") << invalid << unknown;
    QTest::newRow("removal-index-negative") << removal("-1") << invalid << unknown;
    QTest::newRow("removal-index-fraction") << removal("1.5") << invalid << unknown;
    QTest::newRow("removal-index-beyond-int") << removal("2147483648") << invalid << unknown;
    // The largest int is still a valid index; the row before, one higher, is not.
    QTest::newRow("removal-index-int-max")
        << removal("2147483647") << int(CreatePhishingUrlDataBaseJob::ValidData)
        << int(UpdateDataBaseInfo::PartialUpdate);
}

void UpdateRequestTest::parseOutcomes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, responseType);
    const Outcome outcome = parse(body);
    // Refused bodies have to be reported as well, and once only; a job that stays silent would
    // leave its caller waiting.
    QCOMPARE(outcome.count, 1);
    QCOMPARE(int(outcome.status), status);
    QCOMPARE(int(outcome.info.responseType), responseType);
}

// Each row breaks one rule for a set of hashes and names the warning that rule logs.
void UpdateRequestTest::invalidSetsDropped_data()
{
    QTest::addColumn<QJsonObject>("addition");
    QTest::addColumn<QByteArray>("warning");

    auto raw = [](int size, int bytes) {
        // The declared prefix size and the real number of bytes are separate arguments, so that
        // they can contradict each other.
        return QJsonObject { { QStringLiteral("compressionType"), QStringLiteral("RAW") },
            { QStringLiteral("rawHashes"),
                QJsonObject { { QStringLiteral("prefixSize"), size },
                    { QStringLiteral("rawHashes"),
                        QString::fromLatin1(QByteArray(bytes, 'x').toBase64()) } } } };
    };
    // 10 bytes leave a remainder of 2 when divided into prefixes of 4.
    QTest::newRow("not-a-multiple") << raw(4, 10) << QByteArray("it's not a correct hash value");
    // 9 bytes divide evenly by 3, so the length check would pass and the size itself must be what
    // is refused. The next row does the same at the upper end; allowed sizes run from 4 to 32
    // bytes.
    QTest::newRow("prefix-size-3") << raw(3, 9) << QByteArray("Prefix size is not correct");
    QTest::newRow("prefix-size-33") << raw(33, 33) << QByteArray("Prefix size is not correct");
    // Eight bytes of size 4 make a valid set, which leaves the compression type as the one reason
    // to drop it. The insert below replaces the value "RAW".
    QJsonObject unknown = raw(4, 8);
    unknown.insert(QStringLiteral("compressionType"), QStringLiteral("ZIP"));
    QTest::newRow("unknown-compression") << unknown << QByteArray("Compression Type undefined");
}

void UpdateRequestTest::invalidSetsDropped()
{
    QFETCH(QJsonObject, addition);
    QFETCH(QByteArray, warning);
    // Has to be registered before parsing. It also works as a check, since QtTest fails the test
    // when the announced message doesn't appear. The text is escaped because it is meant literally
    // and not as a pattern.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QRegularExpression::escape(QString::fromLatin1(warning))));
    const QJsonObject response { { QStringLiteral("responseType"), QStringLiteral("FULL_UPDATE") },
        { QStringLiteral("additions"), QJsonArray { addition } } };
    // An unknown compression type is reported twice, with different texts, so a second message has
    // to be announced.
    if (addition.value(QStringLiteral("compressionType")) == QLatin1String("ZIP")) {
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("unknown compression type")));
    }
    const Outcome outcome = parse(json(singleResponse(response)));
    // A bad set costs only itself: the answer stays valid and loses the set, whereas a number out
    // of range in parseOutcomes_data() fails everything.
    QCOMPARE(outcome.status, CreatePhishingUrlDataBaseJob::ValidData);
    QVERIFY(outcome.info.additionList.isEmpty());
}

// The Rice parameter has to lie between 2 and 28, and the rows test both sides of each limit. With
// zero entries there is nothing to decode beyond the first value, so a parameter of 0 is valid
// there, but not with one entry.
void UpdateRequestTest::riceEncodingValidity_data()
{
    QTest::addColumn<int>("riceParameter");
    QTest::addColumn<int>("numEntries");
    QTest::addColumn<bool>("valid");
    QTest::newRow("k1") << 1 << 3 << false;
    QTest::newRow("k2") << 2 << 3 << true;
    QTest::newRow("k28") << 28 << 3 << true;
    QTest::newRow("k29") << 29 << 3 << false;
    QTest::newRow("single-value") << 0 << 0 << true;
    QTest::newRow("k0-with-entries") << 0 << 1 << false;
}

void UpdateRequestTest::riceEncodingValidity()
{
    QFETCH(int, riceParameter);
    QFETCH(int, numEntries);
    QFETCH(bool, valid);
    RiceDeltaEncoding encoding;
    // The first value and the data are filled in, so that the parameter and the count decide the
    // result.
    encoding.firstValue = "5";
    encoding.encodingData = "x";
    encoding.riceParameter = riceParameter;
    encoding.numberEntries = numEntries;
    QCOMPARE(encoding.isValid(), valid);
    // Without a first value the encoding is invalid whatever the other fields say, including in
    // the rows that were valid a moment ago.
    encoding.firstValue.clear();
    QVERIFY(!encoding.isValid());
}

void UpdateRequestTest::againstService_data()
{
    QTest::addColumn<SafeBrowsingFakeService::Reply>("reply");
    QTest::addColumn<int>("status");

    const QByteArray good
        = json(SafeBrowsingFakeService::updateAnswer(QStringLiteral("FULL_UPDATE"), { "abcd" }, {},
            QStringLiteral("s1"), { "abcd" }, QStringLiteral("60s")));
    QTest::newRow("full-update") << SafeBrowsingFakeService::Reply { 200, good, false }
                                 << int(CreatePhishingUrlDataBaseJob::ValidData);
    // An error page is no answer, even when it is JSON.
    QTest::newRow("http-error-with-json")
        << SafeBrowsingFakeService::Reply { 503, "{\"error\":{\"code\":503}}", false }
        << int(CreatePhishingUrlDataBaseJob::UnknownError);
    // parse() calls the same body InvalidData. UnknownError here shows that the HTTP status
    // decides before the body is looked at.
    QTest::newRow("http-error-empty-object") << SafeBrowsingFakeService::Reply { 500, "{}", false }
                                             << int(CreatePhishingUrlDataBaseJob::UnknownError);
    // With status 200 the body does reach the parser, which refuses it.
    QTest::newRow("garbage") << SafeBrowsingFakeService::Reply { 200, "not json", false }
                             << int(CreatePhishingUrlDataBaseJob::InvalidData);
}

// Runs a real job against whatever service URL is set and returns once the job is gone. Replies
// must be queued before the call.
Outcome UpdateRequestTest::runAgainstService(
    CreatePhishingUrlDataBaseJob::ContraintsCompressionType compression)
{
    auto job = new CreatePhishingUrlDataBaseJob;
    job->setContraintsCompressionType(compression);
    Outcome outcome;
    connect(job, &CreatePhishingUrlDataBaseJob::finished, this,
        [&outcome](const UpdateDataBaseInfo &info,
            CreatePhishingUrlDataBaseJob::DataBaseDownloadResult status) {
            outcome.info = info;
            outcome.status = status;
            ++outcome.count;
        });
    // Becomes null when the job is destroyed, which lets the wait below notice the deletion
    // without touching the job.
    QPointer<CreatePhishingUrlDataBaseJob> guard(job);
    job->start();
    // Waits for the signal and for the deletion, because the lambda refers to a local variable and
    // a job still alive could write to it after the return. After 15 seconds the wait ends and the
    // outcome is returned as it stands, so callers judge by its fields.
    QTest::qWaitFor([&]() { return outcome.count > 0 && guard.isNull(); }, 15000);
    return outcome;
}

void UpdateRequestTest::againstService()
{
    QFETCH(SafeBrowsingFakeService::Reply, reply);
    QFETCH(int, status);
    mService.enqueue(SafeBrowsingFakeService::updateMethod, reply);
    const Outcome outcome = runAgainstService(CreatePhishingUrlDataBaseJob::RawCompression);
    QCOMPARE(int(outcome.status), status);
    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::updateMethod);
    // Exactly one request, for the error rows too: the job doesn't try again by itself.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().key, SafeBrowsingFakeService::apiKey);
    // The other rows deliver no update, so there are no contents to compare.
    if (status == CreatePhishingUrlDataBaseJob::ValidData) {
        QCOMPARE(outcome.info.newClientState, QStringLiteral("s1"));
        QCOMPARE(outcome.info.minimumWaitDuration, QStringLiteral("60s"));
        QCOMPARE(outcome.info.additionList.size(), 1);
    }
}

void UpdateRequestTest::riceAnswer()
{
    // Read as little-endian 32-bit numbers these are 1, 256 and 1048575, an ascending sequence.
    // Read big-endian the first would be larger than the second.
    const QList<QByteArray> prefixes { QByteArray::fromHex("01000000"),
        QByteArray::fromHex("00010000"), QByteArray::fromHex("ffff0f00") };
    const RiceDeltaEncoding encoding = RiceTestEncoder::encodePrefixes(prefixes, 8);
    QJsonObject answer = SafeBrowsingFakeService::updateAnswer(
        QStringLiteral("FULL_UPDATE"), {}, {}, QStringLiteral("s2"), prefixes);
    // Qt's JSON classes hand out copies. The changed response has to be put back into the array
    // and the array back into the answer, or the service would send the answer without the Rice
    // set.
    QJsonArray responses = answer.value(QStringLiteral("listUpdateResponses")).toArray();
    QJsonObject response = responses.at(0).toObject();
    response.insert(QStringLiteral("additions"),
        QJsonArray { QJsonObject { { QStringLiteral("compressionType"), QStringLiteral("RICE") },
            { QStringLiteral("riceHashes"),
                QJsonObject {
                    { QStringLiteral("firstValue"), QString::fromLatin1(encoding.firstValue) },
                    { QStringLiteral("riceParameter"), encoding.riceParameter },
                    { QStringLiteral("numEntries"), encoding.numberEntries },
                    { QStringLiteral("encodedData"),
                        QString::fromLatin1(encoding.encodingData.toBase64()) } } } } });
    responses.replace(0, response);
    answer.insert(QStringLiteral("listUpdateResponses"), responses);
    mService.enqueue(SafeBrowsingFakeService::updateMethod, answer);

    const Outcome outcome = runAgainstService(CreatePhishingUrlDataBaseJob::RiceCompression);
    QCOMPARE(outcome.status, CreatePhishingUrlDataBaseJob::ValidData);
    const QJsonObject request
        = mService.requests(SafeBrowsingFakeService::updateMethod).first().body;
    // The compression chosen on the job must reach the request, and as the only one offered.
    QCOMPARE(request.value(QStringLiteral("listUpdateRequests"))[0][QStringLiteral(
                 "constraints")][QStringLiteral("supportedCompressions")],
        QJsonValue(QJsonArray { QStringLiteral("RICE") }));
    QCOMPARE(outcome.info.additionList.size(), 1);
    QCOMPARE(outcome.info.additionList.first().compressionType, UpdateDataBaseInfo::RiceEncoding);
    // The encoding has to survive base64 and JSON unchanged. It is compared in encoded form;
    // nothing is decoded to prefixes here.
    QCOMPARE(outcome.info.additionList.first().riceDeltaEncoding, encoding);
}

void UpdateRequestTest::connectionRefused()
{
    // Listening without a port number lets the system pick a free one. Once closed again, that
    // port has no listener and a connection to it is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QUrl serviceUrl = CheckPhishingUrlUtil::serviceUrl();
    CheckPhishingUrlUtil::setServiceUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    const Outcome outcome = runAgainstService(CreatePhishingUrlDataBaseJob::RawCompression);
    // The service URL is global and cleanup() doesn't reset it. It is put back before the
    // comparison because a failing QCOMPARE leaves the function at once.
    CheckPhishingUrlUtil::setServiceUrl(serviceUrl);
    QCOMPARE(outcome.status, CreatePhishingUrlDataBaseJob::BrokenNetwork);
}

void UpdateRequestTest::offline()
{
    Commora::NetworkManager::self()->setOnline(false);
    const Outcome outcome = runAgainstService(CreatePhishingUrlDataBaseJob::RawCompression);
    QCOMPARE(outcome.status, CreatePhishingUrlDataBaseJob::BrokenNetwork);
    // The job reports the same result as for a refused connection, but must not have sent
    // anything. cleanup() goes back online.
    QCOMPARE(mService.requestCount(), 0);
}

namespace
{
// Stands outside the class because a Qt message handler is a plain function pointer and can't
// carry an object or captured variables.
QStringList capturedLog;
// The message type is ignored, so debug output is searched for the key just like warnings.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog.append(message);
}
}

// Qt's error text of an HTTP failure quotes the request URL, and with it the key query item.
void UpdateRequestTest::apiKeyNeverLogged()
{
    SafeBrowsingFakeService::Reply reply;
    reply.status = 500;
    reply.body = "{}";
    mService.enqueue(SafeBrowsingFakeService::updateMethod, reply);
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const Outcome outcome = runAgainstService(CreatePhishingUrlDataBaseJob::RawCompression);
    // Restored before the checks: a failing one returns immediately and would leave later messages
    // going into the list.
    qInstallMessageHandler(previous);
    QCOMPARE(outcome.count, 1);
    QVERIFY(outcome.status != CreatePhishingUrlDataBaseJob::ValidData);
    // Guards the loop below, which would pass without checking anything if nothing had been
    // logged.
    QVERIFY(!capturedLog.isEmpty());
    const QString key = SafeBrowsingFakeService::apiKey;
    for (const QString &line : std::as_const(capturedLog)) {
        QVERIFY2(!line.contains(key), qPrintable(line));
    }
}

ZUVO_TEST_CORE_MAIN(UpdateRequestTest)

#include "tst_updaterequest.moc"
