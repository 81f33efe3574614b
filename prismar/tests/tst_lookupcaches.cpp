// The URL and hash verdict caches and the back-off mode, with what they keep in "phishingurlrc".
#include "prismar/backoffmodemanager.h"
#include "prismar/checkphishingurlcache.h"
#include "prismar/checkphishingurlutil.h"
#include "prismar/hashcachemanager.h"

#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Prismar;

namespace
{
// Goes through the file name the library itself reports, so entries seeded here are the ones a
// cache loads, and entries read here are the ones it stored.
ZuvoConfigGroup group(const QString &name)
{
    return ZuvoConfigGroup(
        ZuvoSharedConfig::openConfig(CheckPhishingUrlUtil::configFileName()), name);
}

// The tests offset this value to build expiry times: now() + 600 lies ten minutes ahead, now() -
// 600 ten minutes past.
uint now()
{
    return uint(QDateTime::currentSecsSinceEpoch());
}
}

// Two kinds of test share this class. Some drive an object through its calls and then read the
// config groups to see what was stored. The others seed a group first, sync it and only then
// construct a local object, so that its state can come from nowhere but the stored entries.
class LookupCachesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void urlCacheVerdicts();
    void urlCacheSurvivesRestart();
    void urlCacheUnequalLists();
    void hashCache();
    void hashCacheLoading_data();
    void hashCacheLoading();
    void backOffDelaysGrow();
    void backOffRestored();
    void backOffExpiredAtLoad();
};

// Qt Test runs this after each test function and after each data row, so no verdict or back-off
// state reaches the next one.
void LookupCachesTest::cleanup()
{
    // The singletons go before the file, so anything written while they are torn down is removed
    // along with it.
    ZuvoTest::resetSingletons();
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + CheckPhishingUrlUtil::configFileName());
}

void LookupCachesTest::urlCacheVerdicts()
{
    CheckPhishingUrlCache *cache = CheckPhishingUrlCache::self();
    const QUrl good(QStringLiteral("http://good.example/"));
    const QUrl bad(QStringLiteral("http://bad.example/"));
    const QUrl stale(QStringLiteral("http://stale.example/"));
    QCOMPARE(cache->urlStatus(good), CheckPhishingUrlCache::Unknown);

    // The time passed here is already 100 seconds past, yet the verdict is still UrlOk: for a good
    // URL the expiry does not decide the answer. The empty list checked next shows that good
    // verdicts are not put in the MalwareUrl group either.
    cache->addCheckingUrlResult(good, true, now() - 100);
    QCOMPARE(cache->urlStatus(good), CheckPhishingUrlCache::UrlOk);
    QVERIFY(group(QStringLiteral("MalwareUrl"))
                .readEntry(QStringLiteral("Url"), QList<QUrl>())
                .isEmpty());

    cache->addCheckingUrlResult(bad, false, now() + 3600);
    QCOMPARE(cache->urlStatus(bad), CheckPhishingUrlCache::MalWare);
    // A malware verdict does depend on its time. This one ended a second ago, so it is left out of
    // the stored list, which holds just the bad URL, and the lookup gives Unknown rather than
    // MalWare.
    cache->addCheckingUrlResult(stale, false, now() - 1);
    QCOMPARE(group(QStringLiteral("MalwareUrl")).readEntry(QStringLiteral("Url"), QList<QUrl>()),
        QList<QUrl> { bad });
    QCOMPARE(cache->urlStatus(stale), CheckPhishingUrlCache::Unknown);

    // Clearing has to reach both the verdicts in memory and the stored lists; otherwise the old
    // malware entries would be back at the next load.
    cache->clearCache();
    QCOMPARE(cache->urlStatus(bad), CheckPhishingUrlCache::Unknown);
    QVERIFY(group(QStringLiteral("MalwareUrl"))
                .readEntry(QStringLiteral("CachedTime"), QList<double>())
                .isEmpty());
}

// Seeds the two stored lists and builds a new cache on them, as happens when the program starts
// again.
void LookupCachesTest::urlCacheSurvivesRestart()
{
    const QUrl bad(QStringLiteral("http://bad.example/x"));
    const QUrl expired(QStringLiteral("http://expired.example/"));
    ZuvoConfigGroup grp = group(QStringLiteral("MalwareUrl"));
    // The lists are parallel: the URL at index i belongs to the time at index i. Here bad gets
    // now() + 600 and expired gets now() - 600, so just the first may come back as MalWare.
    grp.writeEntry(QStringLiteral("Url"), QList<QUrl> { bad, expired });
    grp.writeEntry(
        QStringLiteral("CachedTime"), QList<double> { double(now() + 600), double(now() - 600) });
    grp.sync();
    // A local cache instead of self(), constructed after the sync, so its verdicts come from the
    // entries above.
    CheckPhishingUrlCache cache;
    QCOMPARE(cache.urlStatus(bad), CheckPhishingUrlCache::MalWare);
    QCOMPARE(cache.urlStatus(expired), CheckPhishingUrlCache::Unknown);
}

void LookupCachesTest::urlCacheUnequalLists()
{
    const QUrl bad(QStringLiteral("http://bad.example/x"));
    ZuvoConfigGroup grp = group(QStringLiteral("MalwareUrl"));
    // Three URLs against two times cannot be paired. The whole load is refused, not cut to the
    // shorter list: bad would have had a valid time at index 0, yet it comes out Unknown.
    grp.writeEntry(QStringLiteral("Url"), QList<QUrl> { bad, bad, bad });
    grp.writeEntry(
        QStringLiteral("CachedTime"), QList<double> { double(now() + 600), double(now() + 600) });
    grp.sync();
    // Has to be set up before the cache is constructed, because the warning comes during loading.
    // Qt Test also fails the test if an announced message never arrives, so this checks the
    // warning too.
    QTest::ignoreMessage(
        QtWarningMsg, "CheckPhishingUrlCachePrivate invalid number of data stored");
    CheckPhishingUrlCache cache;
    QCOMPARE(cache.urlStatus(bad), CheckPhishingUrlCache::Unknown);
}

void LookupCachesTest::hashCache()
{
    HashCacheManager *cache = HashCacheManager::self();
    cache->addHashStatus("safe-hash", HashCacheManager::UrlOk, now() + 600);
    cache->addHashStatus("bad-hash", HashCacheManager::MalWare, now() + 600);
    // A time of 0 counts as long expired: the entry is stored like the others, but its lookup
    // gives Unknown.
    cache->addHashStatus("zero-time", HashCacheManager::UrlOk, 0);
    QTest::ignoreMessage(
        QtWarningMsg, "HashCacheManagerPrivate::addHashStatus unknown status detected!");
    // Unknown is not a verdict that can be cached. The call warns and adds nothing, which is why
    // the lists below have no such entry.
    cache->addHashStatus("unknown", HashCacheManager::Unknown, now() + 600);
    QCOMPARE(cache->hashStatus("safe-hash"), HashCacheManager::UrlOk);
    QCOMPARE(cache->hashStatus("bad-hash"), HashCacheManager::MalWare);
    QCOMPARE(cache->hashStatus("zero-time"), HashCacheManager::Unknown);
    QCOMPARE(cache->hashStatus("unknown"), HashCacheManager::Unknown);

    // Expired entries are written as well.
    const ZuvoConfigGroup grp = group(QStringLiteral("Hash"));
    // The comparison depends on order, so the safe hashes must be stored in the order they were
    // added.
    QCOMPARE(grp.readEntry(QStringLiteral("safe"), QList<QByteArray>()),
        (QList<QByteArray> { "safe-hash", "zero-time" }));
    QCOMPARE(grp.readEntry(QStringLiteral("malware"), QList<QByteArray>()),
        QList<QByteArray> { "bad-hash" });
    // Two durations for two safe hashes. The lengths must agree, since a load with unequal lists
    // is rejected.
    QCOMPARE(grp.readEntry(QStringLiteral("safeCacheDuration"), QList<double>()).size(), 2);

    cache->clearCache();
    QCOMPARE(cache->hashStatus("bad-hash"), HashCacheManager::Unknown);
    QVERIFY(group(QStringLiteral("Hash"))
                .readEntry(QStringLiteral("malware"), QList<QByteArray>())
                .isEmpty());
}

// The two "Times" columns are numbers of stored expiry times, not times themselves; the test fills
// that many slots with a time ten minutes ahead.
void LookupCachesTest::hashCacheLoading_data()
{
    QTest::addColumn<QList<QByteArray>>("malware");
    QTest::addColumn<int>("malwareTimes");
    QTest::addColumn<QList<QByteArray>>("safe");
    QTest::addColumn<int>("safeTimes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("warning");
    // A hash found in both lists is reported as malware, so a stored safe entry cannot hide a bad
    // one.
    QTest::newRow("in-both-lists") << QList<QByteArray> { "h" } << 1 << QList<QByteArray> { "h" }
                                   << 1 << int(HashCacheManager::MalWare) << QByteArray();
    QTest::newRow("safe-only") << QList<QByteArray>() << 0 << QList<QByteArray> { "h" } << 1
                               << int(HashCacheManager::UrlOk) << QByteArray();
    // One hash with two times here, and one hash with none in the next row. Both directions of
    // mismatch are refused, and the start of the warning tells which list was at fault.
    QTest::newRow("unequal-malware")
        << QList<QByteArray> { "h" } << 2 << QList<QByteArray>() << 0
        << int(HashCacheManager::Unknown)
        << QByteArray("unsafe url: HashCacheManagerPrivate invalid number of data stored");
    QTest::newRow("unequal-safe")
        << QList<QByteArray>() << 0 << QList<QByteArray> { "h" } << 0
        << int(HashCacheManager::Unknown)
        << QByteArray("safe url: HashCacheManagerPrivate invalid number of data stored");
}

void LookupCachesTest::hashCacheLoading()
{
    QFETCH(QList<QByteArray>, malware);
    QFETCH(int, malwareTimes);
    QFETCH(QList<QByteArray>, safe);
    QFETCH(int, safeTimes);
    QFETCH(int, status);
    QFETCH(QByteArray, warning);
    ZuvoConfigGroup grp = group(QStringLiteral("Hash"));
    grp.writeEntry(QStringLiteral("malware"), malware);
    // The parentheses matter: they build a list of malwareTimes copies of one time, while braces
    // would make a list out of the two values themselves.
    grp.writeEntry(
        QStringLiteral("malwareCacheDuration"), QList<double>(malwareTimes, double(now() + 600)));
    grp.writeEntry(QStringLiteral("safe"), safe);
    grp.writeEntry(
        QStringLiteral("safeCacheDuration"), QList<double>(safeTimes, double(now() + 600)));
    grp.sync();
    // Rows without a warning must not announce one, because an expected message that never comes
    // fails the test.
    if (!warning.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
    }
    HashCacheManager cache;
    QCOMPARE(int(cache.hashStatus("h")), status);
}

void LookupCachesTest::backOffDelaysGrow()
{
    BackOffModeManager manager;
    QVERIFY(!manager.inBackOffMode());
    QSignalSpy ended(&manager, &BackOffModeManager::backOffModeEnded);
    // Bounds in seconds for the first, second and third failure in a row. Each range starts at 900
    // * 2^(n-1) and ends at twice that, so the third gives 3600 to 7200.
    const QList<QPair<int, int>> ranges { { 900, 1800 }, { 1800, 3600 }, { 3600, 7200 } };
    for (const auto &range : ranges) {
        // Taken before the failure is registered, so the lower bound holds even if the clock ticks
        // during the call.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        manager.registerFailure();
        QVERIFY(manager.inBackOffMode());
        const ZuvoConfigGroup grp = group(QStringLiteral("BackOffMode"));
        QVERIFY(grp.readEntry(QStringLiteral("Enabled"), false));
        const qint64 delay = grp.readEntry(QStringLiteral("Delay"), qint64(0));
        // "Delay" holds the absolute end time, not a length. After the second failure it must lie
        // between before + 1800 and the present time + 3600.
        QVERIFY(delay >= before + range.first
            && delay <= QDateTime::currentSecsSinceEpoch() + range.second);
        auto timer = manager.findChild<QTimer *>();
        QVERIFY(timer->isActive());
        // The timer counts in milliseconds, so the first round allows 900000 up to, but not
        // including, 1800000.
        QVERIFY(timer->interval() >= range.first * 1000 && timer->interval() < range.second * 1000);
    }
    QCOMPARE(manager.failureCount(), 3);

    // Calls the method by name through the meta-object, which ends the mode without waiting an
    // hour or more for the timer. Manager and test share a thread, so the call has finished before
    // the next line counts the signal.
    QVERIFY(QMetaObject::invokeMethod(&manager, "leaveBackOffMode"));
    QCOMPARE(ended.count(), 1);
    QVERIFY(!manager.inBackOffMode());
    QCOMPARE(manager.failureCount(), 0);
    const ZuvoConfigGroup grp = group(QStringLiteral("BackOffMode"));
    // The default is true on purpose: a missing entry would fail here, so false must really have
    // been written.
    QVERIFY(!grp.readEntry(QStringLiteral("Enabled"), true));
    QVERIFY(!grp.hasKey(QStringLiteral("Delay")));
}

void LookupCachesTest::backOffRestored()
{
    ZuvoConfigGroup grp = group(QStringLiteral("BackOffMode"));
    grp.writeEntry(QStringLiteral("Enabled"), true);
    grp.writeEntry(QStringLiteral("Delay"), QDateTime::currentSecsSinceEpoch() + 600);
    grp.sync();
    BackOffModeManager manager;
    QVERIFY(manager.inBackOffMode());
    // Only the mode and its end time come back from the config; the failure count starts again at
    // 0.
    QCOMPARE(manager.failureCount(), 0);
    auto timer = manager.findChild<QTimer *>();
    QVERIFY(timer->isActive());
    // The remaining 600 seconds are worked out from the stored end time. The two seconds of slack
    // cover the time between writing it and starting the timer.
    QVERIFY(timer->interval() <= 600000 && timer->interval() >= 598000);
}

void LookupCachesTest::backOffExpiredAtLoad()
{
    ZuvoConfigGroup grp = group(QStringLiteral("BackOffMode"));
    grp.writeEntry(QStringLiteral("Enabled"), true);
    grp.writeEntry(QStringLiteral("Delay"), QDateTime::currentSecsSinceEpoch() - 10);
    grp.sync();
    BackOffModeManager manager;
    QVERIFY(!manager.inBackOffMode());
    // The timer child exists even when no back-off runs; an end time already past must leave it
    // stopped.
    QVERIFY(!manager.findChild<QTimer *>()->isActive());
}

ZUVO_TEST_CORE_MAIN(LookupCachesTest)

#include "tst_lookupcaches.moc"
