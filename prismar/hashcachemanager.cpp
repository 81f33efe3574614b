/*
 * Holds one verdict and expiry time per hash in memory and mirrors them to the "Hash" group of the
 * shared configuration. Construction reads the stored lists into the map; each change updates the
 * map first and then rewrites the lists from it, while look-ups read the map alone. Expiry is
 * judged at look-up, so an outdated entry stays in the map and in the configuration until it is
 * replaced or the cache is cleared.
 */
#include "hashcachemanager.h"

#include "checkphishingurlutil.h"
#include "prismar_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvoappsingleton.h"

#include <QMap>

using namespace Prismar;

namespace Prismar
{
struct HashCacheInfo
{
    HashCacheManager::UrlStatus status = HashCacheManager::Unknown;
    uint verifyCacheAfterThisTime = 0;
};

class HashCacheManagerPrivate
{
public:
    HashCacheManagerPrivate() { load(); }

    ZuvoConfigGroup group() const
    {
        return ZuvoConfigGroup(ZuvoSharedConfig::openConfig(CheckPhishingUrlUtil::configFileName()),
            QStringLiteral("Hash"));
    }

    // Times are stored as doubles, which hold a 32-bit value exactly. The step through qint64
    // makes a value just beyond the uint range wrap, 4294967297.0 to 1, where a direct cast would
    // be undefined.
    static uint timeOf(double value) { return static_cast<uint>(static_cast<qint64>(value)); }

    void load()
    {
        const ZuvoConfigGroup grp = group();
        const QList<QByteArray> malware
            = grp.readEntry(QStringLiteral("malware"), QList<QByteArray>());
        const QList<double> malwareTimes
            = grp.readEntry(QStringLiteral("malwareCacheDuration"), QList<double>());
        const QList<QByteArray> safe = grp.readEntry(QStringLiteral("safe"), QList<QByteArray>());
        const QList<double> safeTimes
            = grp.readEntry(QStringLiteral("safeCacheDuration"), QList<double>());
        // Hash and time belong together by index, so lists of unequal length cannot be paired.
        // Both checks come before the first insert: a mismatch in either pair leaves the whole map
        // empty.
        if (malware.count() != malwareTimes.count()) {
            qCWarning(PRISMAR_LOG)
                << "unsafe url: HashCacheManagerPrivate invalid number of data stored";
            return;
        }
        if (safe.count() != safeTimes.count()) {
            qCWarning(PRISMAR_LOG)
                << "safe url: HashCacheManagerPrivate invalid number of data stored";
            return;
        }
        for (qsizetype i = 0; i < safe.count(); ++i) {
            mHashList.insert(safe.at(i), { HashCacheManager::UrlOk, timeOf(safeTimes.at(i)) });
        }
        // Malware goes in last, so a hash found in both lists ends as malware.
        for (qsizetype i = 0; i < malware.count(); ++i) {
            mHashList.insert(
                malware.at(i), { HashCacheManager::MalWare, timeOf(malwareTimes.at(i)) });
        }
    }

    void save()
    {
        QList<QByteArray> malware;
        QList<double> malwareTimes;
        QList<QByteArray> safe;
        QList<double> safeTimes;
        // One pass fills each hash list together with its time list, which keeps the indexes
        // aligned for load().
        for (auto it = mHashList.cbegin(); it != mHashList.cend(); ++it) {
            if (it->status == HashCacheManager::MalWare) {
                malware.append(it.key());
                malwareTimes.append(it->verifyCacheAfterThisTime);
            } else if (it->status == HashCacheManager::UrlOk) {
                safe.append(it.key());
                safeTimes.append(it->verifyCacheAfterThisTime);
            }
        }
        ZuvoConfigGroup grp = group();
        grp.writeEntry(QStringLiteral("malware"), malware);
        grp.writeEntry(QStringLiteral("malwareCacheDuration"), malwareTimes);
        grp.writeEntry(QStringLiteral("safe"), safe);
        grp.writeEntry(QStringLiteral("safeCacheDuration"), safeTimes);
        grp.sync();
    }

    QMap<QByteArray, HashCacheInfo> mHashList;
};
}

HashCacheManager::HashCacheManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<HashCacheManagerPrivate>())
{ }

HashCacheManager::~HashCacheManager() = default;

HashCacheManager *HashCacheManager::self()
{
    return ZuvoAppSingleton<HashCacheManager>::get([] { return new HashCacheManager; });
}

void HashCacheManager::clearCache()
{
    // Saving the emptied map overwrites the stored lists too; otherwise the next load() would
    // bring the old verdicts back.
    d->mHashList.clear();
    d->save();
}

void HashCacheManager::addHashStatus(
    const QByteArray &hash, HashCacheManager::UrlStatus status, uint verifyCacheAfterThisTime)
{
    if (status == Unknown) {
        qCWarning(PRISMAR_LOG) << "HashCacheManagerPrivate::addHashStatus unknown status detected!";
        return;
    }
    // An earlier verdict for the hash is replaced along with its time. The save rewrites all
    // entries, so its cost grows with the cache.
    d->mHashList.insert(hash, { status, verifyCacheAfterThisTime });
    d->save();
}

HashCacheManager::UrlStatus HashCacheManager::hashStatus(const QByteArray &hash)
{
    const auto it = d->mHashList.constFind(hash);
    if (it == d->mHashList.cend() || it->status == Unknown) {
        return Unknown;
    }
    // An expired verdict reads the same as a hash that was never stored.
    return CheckPhishingUrlUtil::cachedValueStillValid(it->verifyCacheAfterThisTime) ? it->status
                                                                                     : Unknown;
}
