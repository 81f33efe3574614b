// The local link check end to end: the manager downloads and updates its database from a fake
// Safe Browsing service on 127.0.0.1 in its download thread, looks URLs up in it and settles
// prefix hits with full-hash requests.
#include "databasefilebuilder.h"
#include "safebrowsingfakeservice.h"

#include "prismar/backoffmodemanager.h"
#include "prismar/localdatabasemanager.h"
#include "prismar/localdatabasemanager_p.h"
#include "prismar/urlhashing.h"

#include "commora/networkmanager.h"
#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Prismar;

namespace
{
// The 32 raw bytes, not hex text. The expressions are a host and path without a scheme, such as
// evil.example.com/, and plain ASCII, so Latin-1 loses nothing.
QByteArray fullHash(const QString &expression)
{
    return QCryptographicHash::hash(expression.toLatin1(), QCryptographicHash::Sha256);
}

QByteArray prefix(const QString &expression)
{
    // Four bytes is the shortest prefix the database file accepts.
    return fullHash(expression).left(4);
}

const QUrl evilUrl(QStringLiteral("http://evil.example.com/"));
// The tests list this URL through its host suffix example.net/, not through its own host or path.
const QUrl otherUrl(QStringLiteral("http://other.example.net/page"));
const QUrl safeUrl(QStringLiteral("http://safe.example.org/index.html"));

// Entries at the low end, in the middle and at the high end of the range, already in sorted order.
// partialUpdateFromStoredState() relies on 00000001 being the first one.
QList<QByteArray> fillerPrefixes()
{
    return { QByteArray::fromHex("00000001"), QByteArray::fromHex("7f7f7f7f"),
        QByteArray::fromHex("fffffff0") };
}

ZuvoConfigGroup general()
{
    return ZuvoConfigGroup(ZuvoSharedConfig::openConfig(CheckPhishingUrlUtil::configFileName()),
        QStringLiteral("General"));
}

// Leaves the settings as an earlier run would have, so it has to be called before the manager is
// initialized. An empty wait with time 0 makes an update due at once; a time within the wait holds
// it back.
void storeState(const QString &state, const QString &wait, qint64 lastUpdate)
{
    ZuvoConfigGroup grp = general();
    grp.writeEntry(QStringLiteral("DataBaseState"), state);
    grp.writeEntry(QStringLiteral("RefreshDataBase"), wait);
    grp.writeEntry(QStringLiteral("LastUpdateTime"), lastUpdate);
    grp.sync();
}

// Reads the file with a reader of its own, independent of the one the manager holds. A missing or
// damaged file gives an empty list.
QList<QByteArray> prefixesOnDisk()
{
    QList<QByteArray> result;
    const LocalDataBaseFile file(LocalDataBaseManagerPrivate::databasePath());
    for (const Addition &addition : file.allPrefixes()) {
        result.append(addition.hashString);
    }
    return result;
}

// Works on its own copy. The database is stored in byte order while the tests append prefixes in
// any order, so expected lists go through here before they are compared.
QList<QByteArray> sorted(QList<QByteArray> list)
{
    std::sort(list.begin(), list.end());
    return list;
}
}

class LocalDataBaseManagerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void firstRunFullDownload();
    void fullHashVerdicts_data();
    void fullHashVerdicts();
    void partialUpdateFromStoredState();
    void recentDatabaseUsedAsItIs();
    void refreshWhenWaitHasPassed();
    void oldFileVersionReplaced();
    void partialChecksumMismatchRedownloads();
    void noUpdateNecessary();
    void failuresWaitForBackOff_data();
    void failuresWaitForBackOff();
    void noApiKey();
    void hitWithoutClientState();
    void destroyedWhileDownloadHangs();

private:
    CheckPhishingUrlUtil::UrlStatus check(
        LocalDataBaseManager &manager, const QUrl &url, bool *immediate = nullptr);
    bool waitForDownload(bool ready);
    void downloadInitialDatabase(
        LocalDataBaseManager &manager, const QString &wait = QStringLiteral("1800s"));
    // One service for all tests; cleanup() empties its queue and its record of requests between
    // them.
    SafeBrowsingFakeService mService;
};

void LocalDataBaseManagerTest::initTestCase()
{
    QVERIFY(mService.start());
}

// Runs after each test function and each data row and brings back a first-run state: no shared
// objects, no database, no settings.
void LocalDataBaseManagerTest::cleanup()
{
    // Comes before the files are removed: a download thread that still runs ends with the shared
    // state and cannot write the database or the settings again afterwards.
    ZuvoTest::resetSingletons();
    QFile::remove(LocalDataBaseManagerPrivate::databasePath());
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + CheckPhishingUrlUtil::configFileName());
    mService.clear();
    // The offline row of fullHashVerdicts() and noApiKey() change these two for the whole process,
    // so they are set back here.
    Commora::NetworkManager::self()->setOnline(true);
    CheckPhishingUrlUtil::setServiceApiKey(SafeBrowsingFakeService::apiKey);
}

// Asks for one URL and returns its verdict. InvalidUrl marks a failed check (no answer in time,
// several answers, or an answer for another URL); no test expects it as a verdict, so such a
// failure always shows up in the comparison.
CheckPhishingUrlUtil::UrlStatus LocalDataBaseManagerTest::check(
    LocalDataBaseManager &manager, const QUrl &url, bool *immediate)
{
    QSignalSpy spy(&manager, &LocalDataBaseManager::checkUrlFinished);
    manager.checkUrl(url);
    // Read before the event loop runs again, so it is true only if the answer was given inside
    // checkUrl() itself, without asking the service.
    if (immediate) {
        *immediate = spy.count() == 1;
    }
    // wait() returns only for a further signal, so it must be skipped when the answer is already
    // there.
    if (spy.isEmpty() && !spy.wait(10000)) {
        return CheckPhishingUrlUtil::InvalidUrl;
    }
    if (spy.count() != 1 || spy.at(0).at(0).toUrl() != url) {
        return CheckPhishingUrlUtil::InvalidUrl;
    }
    return spy.at(0).at(1).value<CheckPhishingUrlUtil::UrlStatus>();
}

// The spy sees only what is emitted after this call. A caller may therefore not run the event loop
// between starting the download and waiting for it, or the signal could be missed. The first
// signal decides: a failure followed by a success does not count as ready.
bool LocalDataBaseManagerTest::waitForDownload(bool ready)
{
    QSignalSpy spy(
        LocalDataBaseManagerPrivate::instance(), &LocalDataBaseManagerPrivate::downloadFinished);
    if (!spy.wait(15000)) {
        return false;
    }
    return spy.at(0).at(0).toBool() == ready;
}

// Brings the manager to a usable database with state s1, the fillers and two listed expressions.
// The default wait of 1800 seconds keeps a second update from coming in during a test.
void LocalDataBaseManagerTest::downloadInitialDatabase(
    LocalDataBaseManager &manager, const QString &wait)
{
    const QList<QByteArray> prefixes = fillerPrefixes()
        << prefix(QStringLiteral("evil.example.com/")) << prefix(QStringLiteral("example.net/"));
    // The list is passed twice: first as the prefixes to add, then as the resulting list that the
    // checksum is made from. Equal lists give an answer whose checksum is right.
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(
            QStringLiteral("FULL_UPDATE"), prefixes, {}, QStringLiteral("s1"), prefixes, wait));
    manager.initialize();
    QVERIFY(waitForDownload(true));
}

void LocalDataBaseManagerTest::firstRunFullDownload()
{
    LocalDataBaseManager manager;
    const QList<QByteArray> prefixes = fillerPrefixes()
        << prefix(QStringLiteral("evil.example.com/"));
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(QStringLiteral("FULL_UPDATE"), prefixes, {},
            QStringLiteral("s1"), prefixes, QStringLiteral("1800s")));
    // Set up before the start because check() below may run the event loop before the test waits
    // for the download.
    QSignalSpy finished(
        LocalDataBaseManagerPrivate::instance(), &LocalDataBaseManagerPrivate::downloadFinished);
    manager.initialize();
    // A second call while the download runs must not start another one; the single request counted
    // below shows it.
    manager.initialize();
    bool immediate = false;
    // There is no database yet, so the answer is Unknown and comes at once. The look-up does not
    // wait for the download.
    QCOMPARE(check(manager, evilUrl, &immediate), CheckPhishingUrlUtil::Unknown);
    QVERIFY(immediate);
    QVERIFY(finished.wait(15000));
    QVERIFY(finished.at(0).at(0).toBool());

    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::updateMethod);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().key, SafeBrowsingFakeService::apiKey);
    // An empty state asks the service for the full list.
    QCOMPARE(requests.first().updateState(), QString());
    QCOMPARE(prefixesOnDisk(), sorted(prefixes));
    QCOMPARE(general().readEntry(QStringLiteral("DataBaseState"), QString()), QStringLiteral("s1"));
    QCOMPARE(
        general().readEntry(QStringLiteral("RefreshDataBase"), QString()), QStringLiteral("1800s"));

    // Neither a URL without a listed prefix nor one without a host goes to the service; one
    // without any expression to look up could not be checked, which is not "not listed".
    QCOMPARE(check(manager, safeUrl, &immediate), CheckPhishingUrlUtil::Ok);
    QVERIFY(immediate);
    // One ignoreMessage() covers one message, so it is repeated before the second URL.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be checked")));
    QCOMPARE(check(manager, QUrl(QStringLiteral("mailto:a@b.c")), &immediate),
        CheckPhishingUrlUtil::Unknown);
    QVERIFY(immediate);
    // QUrl refuses a host that ends in several dots. Such a URL gives Unknown, not Ok, although it
    // looks like the listed host.
    const QUrl refused(QStringLiteral("http://evil.example.com.../"));
    QVERIFY(!refused.isValid());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be checked")));
    QCOMPARE(check(manager, refused, &immediate), CheckPhishingUrlUtil::Unknown);
    QVERIFY(immediate);
    QCOMPARE(mService.requests(SafeBrowsingFakeService::fullHashMethod).size(), 0);
}

void LocalDataBaseManagerTest::fullHashVerdicts_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<SafeBrowsingFakeService::Reply>("reply");
    QTest::addColumn<bool>("online");
    // The status travels as an int, so the enum is cast here and again where it is compared.
    QTest::addColumn<int>("status");
    // The expressions whose prefixes are expected in the request; an empty list means that no
    // request may be sent.
    QTest::addColumn<QStringList>("sentPrefixesOf");

    // The last member stays false so that the answer is sent; destroyedWhileDownloadHangs() sets
    // it to true for a request that stays open.
    const auto answer = [](const QList<QByteArray> &hashes) {
        return SafeBrowsingFakeService::Reply { 200,
            QJsonDocument(SafeBrowsingFakeService::fullHashAnswer(hashes)).toJson(), false };
    };
    QTest::newRow("listed") << evilUrl << answer({ fullHash(QStringLiteral("evil.example.com/")) })
                            << true << int(CheckPhishingUrlUtil::MalWare)
                            << QStringList { "evil.example.com/" };
    QTest::newRow("listed-among-others")
        << evilUrl
        << answer({ fullHash(QStringLiteral("x/")), fullHash(QStringLiteral("evil.example.com/")) })
        << true << int(CheckPhishingUrlUtil::MalWare) << QStringList { "evil.example.com/" };
    // The service knows a hash for the prefix, but not that of this URL. That is reported as
    // Unknown, whereas the empty answer of the next row gives Ok.
    QTest::newRow("prefix-collision")
        << evilUrl << answer({ fullHash(QStringLiteral("somewhere.else/")) }) << true
        << int(CheckPhishingUrlUtil::Unknown) << QStringList { "evil.example.com/" };
    QTest::newRow("not-listed") << evilUrl << SafeBrowsingFakeService::Reply { 200, "{}", false }
                                << true << int(CheckPhishingUrlUtil::Ok)
                                << QStringList { "evil.example.com/" };
    // A failed request must not count as "not listed", even though its body is the same as in the
    // row before.
    QTest::newRow("service-error")
        << evilUrl << SafeBrowsingFakeService::Reply { 500, "{}", false } << true
        << int(CheckPhishingUrlUtil::Unknown) << QStringList { "evil.example.com/" };
    // No request is made, so the queued reply stays unused until cleanup() clears it.
    QTest::newRow("offline") << evilUrl << SafeBrowsingFakeService::Reply {} << false
                             << int(CheckPhishingUrlUtil::BrokenNetwork) << QStringList();
    // The canonical host has no trailing dot and no capitals: the listed form is met.
    QTest::newRow("listed-host-with-trailing-dot")
        << QUrl(QStringLiteral("http://EVIL.example.com./"))
        << answer({ fullHash(QStringLiteral("evil.example.com/")) }) << true
        << int(CheckPhishingUrlUtil::MalWare) << QStringList { "evil.example.com/" };
    // The host suffix example.net/ of the URL is listed: its prefix is sent alone.
    QTest::newRow("suffix-listed")
        << otherUrl << answer({ fullHash(QStringLiteral("example.net/")) }) << true
        << int(CheckPhishingUrlUtil::MalWare) << QStringList { "example.net/" };
}

void LocalDataBaseManagerTest::fullHashVerdicts()
{
    QFETCH(QUrl, url);
    QFETCH(SafeBrowsingFakeService::Reply, reply);
    QFETCH(bool, online);
    QFETCH(int, status);
    QFETCH(QStringList, sentPrefixesOf);
    LocalDataBaseManager manager;
    downloadInitialDatabase(manager);
    mService.enqueue(SafeBrowsingFakeService::fullHashMethod, reply);
    // Switched only after the download, which needs the network itself.
    Commora::NetworkManager::self()->setOnline(online);
    QCOMPARE(int(check(manager, url)), status);

    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::fullHashMethod);
    // The prefixes of one URL go out in a single request.
    QCOMPARE(requests.size(), sentPrefixesOf.isEmpty() ? 0 : 1);
    if (requests.isEmpty()) {
        return;
    }
    const QJsonObject body = requests.first().body;
    // The state saved from the initial download goes with the request; hitWithoutClientState()
    // covers the case where there is none.
    QCOMPARE(
        body.value(QStringLiteral("clientStates")).toArray(), QJsonArray { QStringLiteral("s1") });
    QStringList sent;
    for (const QJsonValue &entry :
        body[QStringLiteral("threatInfo")][QStringLiteral("threatEntries")].toArray()) {
        sent.append(entry[QStringLiteral("hash")].toString());
    }
    QStringList expected;
    for (const QString &expression : std::as_const(sentPrefixesOf)) {
        // The service takes prefixes as Base64 text: four bytes become eight characters.
        expected.append(QString::fromLatin1(prefix(expression).toBase64()));
    }
    // Only the prefixes found in the database are sent, not those of the other expressions made
    // from the URL.
    QCOMPARE(sent, expected);
}

void LocalDataBaseManagerTest::partialUpdateFromStoredState()
{
    const QList<QByteArray> old = fillerPrefixes();
    QVERIFY(DatabaseFileBuilder::write(
        LocalDataBaseManagerPrivate::databasePath(), DatabaseFileBuilder::build(old)));
    storeState(QStringLiteral("s1"), QString(), 0);
    const QByteArray added = prefix(QStringLiteral("evil.example.com/"));
    // Index 0 in the answer removes the first entry of the old sorted list, 00000001. The other
    // two stay and the new prefix joins them; the checksum is made from these three.
    const QList<QByteArray> resulting { old.at(1), old.at(2), added };
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(QStringLiteral("PARTIAL_UPDATE"), { added }, { 0 },
            QStringLiteral("s2"), resulting, QStringLiteral("900s")));
    LocalDataBaseManager manager;
    manager.initialize();
    QVERIFY(waitForDownload(true));
    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::updateMethod);
    QCOMPARE(requests.size(), 1);
    // The stored state is sent, so the service can answer with the difference alone.
    QCOMPARE(requests.first().updateState(), QStringLiteral("s1"));
    QCOMPARE(prefixesOnDisk(), sorted(resulting));
    QCOMPARE(general().readEntry(QStringLiteral("DataBaseState"), QString()), QStringLiteral("s2"));

    // The new prefix is looked up at once, not only after a look-up has noticed the new file.
    mService.enqueue(SafeBrowsingFakeService::fullHashMethod,
        SafeBrowsingFakeService::fullHashAnswer({ fullHash(QStringLiteral("evil.example.com/")) }));
    // The manager answers from the new file right after the download, so the hit leads to a
    // full-hash request and the queued answer settles it.
    QCOMPARE(check(manager, evilUrl), CheckPhishingUrlUtil::MalWare);
}

void LocalDataBaseManagerTest::recentDatabaseUsedAsItIs()
{
    QVERIFY(DatabaseFileBuilder::write(
        LocalDataBaseManagerPrivate::databasePath(), DatabaseFileBuilder::build(fillerPrefixes())));
    // Sixty of the 3600 seconds have passed, so no update is due for about another hour.
    storeState(
        QStringLiteral("s1"), QStringLiteral("3600s"), QDateTime::currentSecsSinceEpoch() - 60);
    LocalDataBaseManager manager;
    manager.initialize();
    bool immediate = false;
    QCOMPARE(check(manager, safeUrl, &immediate), CheckPhishingUrlUtil::Ok);
    QVERIFY(immediate);
    // Gives a download that was started by mistake the time to get to the service; without it the
    // count could be 0 too early.
    QTest::qWait(50);
    QCOMPARE(mService.requestCount(), 0);
}

void LocalDataBaseManagerTest::refreshWhenWaitHasPassed()
{
    // At start: the wait of the last update has passed, so the database is updated.
    QVERIFY(DatabaseFileBuilder::write(
        LocalDataBaseManagerPrivate::databasePath(), DatabaseFileBuilder::build(fillerPrefixes())));
    // 7200 seconds have passed since the last update and the wait is 3600, so the update is
    // overdue.
    storeState(
        QStringLiteral("s1"), QStringLiteral("3600s"), QDateTime::currentSecsSinceEpoch() - 7200);
    // Nothing is added or removed, so the resulting list is the old one. The wait of one second
    // brings on the second update below.
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(QStringLiteral("PARTIAL_UPDATE"), {}, {},
            QStringLiteral("s2"), fillerPrefixes(), QStringLiteral("1s")));
    LocalDataBaseManager manager;
    manager.initialize();
    QVERIFY(waitForDownload(true));

    // While running: once the service's wait of one second has passed, the next update follows.
    const QByteArray added = prefix(QStringLiteral("evil.example.com/"));
    // Has to be queued before that second is over, or the next request would find no answer.
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(QStringLiteral("PARTIAL_UPDATE"), { added }, {},
            QStringLiteral("s3"), fillerPrefixes() << added, QStringLiteral("3600s")));
    // The manager starts this update by its own timer; nothing calls initialize() again.
    QVERIFY(waitForDownload(true));
    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::updateMethod);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).updateState(), QStringLiteral("s1"));
    // The second request carries the state of the first answer, so each difference builds on the
    // list before it.
    QCOMPARE(requests.at(1).updateState(), QStringLiteral("s2"));
    QCOMPARE(general().readEntry(QStringLiteral("DataBaseState"), QString()), QStringLiteral("s3"));
    QCOMPARE(prefixesOnDisk(), sorted(fillerPrefixes() << added));
}

void LocalDataBaseManagerTest::oldFileVersionReplaced()
{
    // A file of version 1.0, which the reader refuses although the settings beside it look
    // current.
    QVERIFY(DatabaseFileBuilder::write(LocalDataBaseManagerPrivate::databasePath(),
        DatabaseFileBuilder::build(fillerPrefixes(), 1, 0)));
    storeState(
        QStringLiteral("s1"), QStringLiteral("3600s"), QDateTime::currentSecsSinceEpoch() - 60);
    LocalDataBaseManager manager;
    downloadInitialDatabase(manager);
    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::updateMethod);
    QCOMPARE(requests.size(), 1);
    // The stored s1 is not sent. A partial answer would need the old list as its base, and that
    // cannot be read, so the full list is fetched even though the wait has not passed.
    QCOMPARE(requests.first().updateState(), QString());
    QVERIFY(LocalDataBaseFile(LocalDataBaseManagerPrivate::databasePath()).isValid());
}

void LocalDataBaseManagerTest::partialChecksumMismatchRedownloads()
{
    QVERIFY(DatabaseFileBuilder::write(
        LocalDataBaseManagerPrivate::databasePath(), DatabaseFileBuilder::build(fillerPrefixes())));
    storeState(QStringLiteral("s1"), QString(), 0);
    // The prefix added is abcd, but the checksum is made from wxyz, so the list the manager puts
    // together cannot match it.
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(QStringLiteral("PARTIAL_UPDATE"),
            { QByteArray("abcd") }, {}, QStringLiteral("s2"), { QByteArray("wxyz") }));
    const QList<QByteArray> full { QByteArray("abcd"), QByteArray("efgh") };
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(
            QStringLiteral("FULL_UPDATE"), full, {}, QStringLiteral("s3"), full));
    LocalDataBaseManager manager;
    manager.initialize();
    // The first signal is already the success: the failed partial update is followed by the full
    // one without being reported as a failure in between.
    QVERIFY(waitForDownload(true));
    const QList<SafeBrowsingFakeService::Request> requests
        = mService.requests(SafeBrowsingFakeService::updateMethod);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).updateState(), QStringLiteral("s1"));
    // The repeated request leaves the state out, which makes the service send the full list.
    QCOMPARE(requests.at(1).updateState(), QString());
    // This list is already in byte order, so it needs no sorting. The fillers are gone: a full
    // update replaces the list and adds nothing to the old one.
    QCOMPARE(prefixesOnDisk(), full);
    QCOMPARE(general().readEntry(QStringLiteral("DataBaseState"), QString()), QStringLiteral("s3"));
}

void LocalDataBaseManagerTest::noUpdateNecessary()
{
    QVERIFY(DatabaseFileBuilder::write(
        LocalDataBaseManagerPrivate::databasePath(), DatabaseFileBuilder::build(fillerPrefixes())));
    storeState(QStringLiteral("s1"), QString(), 0);
    // The service answers with the state the client already has and no changes.
    QJsonObject same = SafeBrowsingFakeService::updateAnswer(QStringLiteral("PARTIAL_UPDATE"), {},
        {}, QStringLiteral("s1"), fillerPrefixes(), QStringLiteral("600s"));
    mService.enqueue(SafeBrowsingFakeService::updateMethod, same);
    LocalDataBaseManager manager;
    manager.initialize();
    QVERIFY(waitForDownload(true));
    // The thread object can outlive the signal, so the event loop runs until the pointer is
    // cleared.
    QTRY_VERIFY(LocalDataBaseManagerPrivate::instance()->thread.isNull());
    // The new wait is saved even when the list stays the same; otherwise the old, empty wait would
    // make an update due again at each start.
    QCOMPARE(
        general().readEntry(QStringLiteral("RefreshDataBase"), QString()), QStringLiteral("600s"));
    QCOMPARE(check(manager, safeUrl), CheckPhishingUrlUtil::Ok);
}

void LocalDataBaseManagerTest::failuresWaitForBackOff_data()
{
    QTest::addColumn<SafeBrowsingFakeService::Reply>("reply");
    QTest::newRow("service-error")
        << SafeBrowsingFakeService::Reply { 503, R"({"error":{"code":503}})", false };
    QTest::newRow("not-json") << SafeBrowsingFakeService::Reply { 200, "<html></html>", false };
    QTest::newRow("no-list-in-answer")
        << SafeBrowsingFakeService::Reply { 200, R"({"minimumWaitDuration":"60s"})", false };
    // With a full list there is nothing more complete to ask for, so a wrong checksum leads to the
    // back-off and not to a second request as it does after a partial update.
    const QList<QByteArray> full { QByteArray("abcd") };
    QTest::newRow("full-list-checksum-mismatch") << SafeBrowsingFakeService::Reply { 200,
        QJsonDocument(SafeBrowsingFakeService::updateAnswer(QStringLiteral("FULL_UPDATE"), full, {},
                          QStringLiteral("s1"), { QByteArray("zzzz") }))
            .toJson(),
        false };
}

void LocalDataBaseManagerTest::failuresWaitForBackOff()
{
    QFETCH(SafeBrowsingFakeService::Reply, reply);
    mService.enqueue(SafeBrowsingFakeService::updateMethod, reply);
    LocalDataBaseManager manager;
    manager.initialize();
    QVERIFY(waitForDownload(false));
    QTRY_VERIFY(LocalDataBaseManagerPrivate::instance()->thread.isNull());
    QVERIFY(BackOffModeManager::self()->inBackOffMode());
    // No database was ever stored, so nothing can be said about the URL; Ok would be wrong here.
    QCOMPARE(check(manager, safeUrl), CheckPhishingUrlUtil::Unknown);
    // Asked again during the back-off, the manager still waits.
    manager.initialize();
    QTest::qWait(50);
    QCOMPARE(mService.requests(SafeBrowsingFakeService::updateMethod).size(), 1);

    // When the back-off is over the update is tried again.
    const QList<QByteArray> full = fillerPrefixes();
    // Queued before the back-off ends, because its end starts the next request.
    mService.enqueue(SafeBrowsingFakeService::updateMethod,
        SafeBrowsingFakeService::updateAnswer(
            QStringLiteral("FULL_UPDATE"), full, {}, QStringLiteral("s9"), full));
    // Called by name through the meta-object, which saves waiting for the real back-off time. The
    // call returns false if there is no such slot, so a renamed slot fails the test here.
    QVERIFY(QMetaObject::invokeMethod(BackOffModeManager::self(), "leaveBackOffMode"));
    QVERIFY(waitForDownload(true));
    QCOMPARE(mService.requests(SafeBrowsingFakeService::updateMethod).size(), 2);
    QCOMPARE(check(manager, safeUrl), CheckPhishingUrlUtil::Ok);
}

void LocalDataBaseManagerTest::noApiKey()
{
    CheckPhishingUrlUtil::setServiceApiKey(QString());
    LocalDataBaseManager manager;
    manager.initialize();
    // The failure is reported even though no request is sent. It arrives only after initialize()
    // has returned, which is why a spy set up afterwards still sees it.
    QVERIFY(waitForDownload(false));
    QCOMPARE(mService.requestCount(), 0);
    QCOMPARE(check(manager, safeUrl), CheckPhishingUrlUtil::Unknown);
}

void LocalDataBaseManagerTest::hitWithoutClientState()
{
    const QList<QByteArray> prefixes { prefix(QStringLiteral("evil.example.com/")) };
    QVERIFY(DatabaseFileBuilder::write(
        LocalDataBaseManagerPrivate::databasePath(), DatabaseFileBuilder::build(prefixes)));
    // The file is valid and recent, so no update starts that could bring a state; only the state
    // itself is empty.
    storeState(QString(), QStringLiteral("3600s"), QDateTime::currentSecsSinceEpoch() - 60);
    LocalDataBaseManager manager;
    manager.initialize();
    // A plain string has to match the whole message, unlike the regular expressions used above.
    QTest::ignoreMessage(QtWarningMsg, "Database client state is unknown");
    // The prefix is found, but without a state no full-hash request can be made. A hit that cannot
    // be settled is Unknown, neither Ok nor MalWare.
    QCOMPARE(check(manager, evilUrl), CheckPhishingUrlUtil::Unknown);
    QCOMPARE(mService.requestCount(), 0);
}

void LocalDataBaseManagerTest::destroyedWhileDownloadHangs()
{
    mService.enqueue(
        SafeBrowsingFakeService::updateMethod, SafeBrowsingFakeService::Reply { 200, {}, true });
    {
        LocalDataBaseManager manager;
        manager.initialize();
        // Waits until the service has the request, so the download is really under way when the
        // manager goes.
        QTRY_COMPARE(mService.requestCount(), 1);
        // A guarded pointer: it turns null when the thread object is deleted and never dangles.
        QPointer<DownloadLocalDatabaseThread> thread
            = LocalDataBaseManagerPrivate::instance()->thread;
        QVERIFY(thread && thread->isRunning());
    }
    // What the exit clean-up does: the shared state goes and takes the running download with it.
    ZuvoTest::resetSingletons();

    // A new manager on fresh shared state has to download and answer as on a first run, with
    // nothing left over from the broken-off download.
    LocalDataBaseManager manager;
    downloadInitialDatabase(manager);
    QCOMPARE(check(manager, safeUrl), CheckPhishingUrlUtil::Ok);
}

ZUVO_TEST_CORE_MAIN(LocalDataBaseManagerTest)

#include "tst_localdatabasemanager.moc"
