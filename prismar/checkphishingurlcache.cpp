/*
 * Remembers the verdict on each checked URL, and keeps harmful ones in the config file with the
 * time until which they hold. The stored entries are read when the private object is built; after
 * that, lookups use the map in memory. A new harmful verdict or a clearing writes the file again,
 * while a good verdict lives only as long as the process.
 */
#include "checkphishingurlcache.h"

#include "checkphishingurlutil.h"
#include "prismar_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvoappsingleton.h"

#include <QMap>

using namespace Prismar;

namespace Prismar
{
struct UrlCacheInfo
{
    CheckPhishingUrlCache::UrlStatus status = CheckPhishingUrlCache::Unknown;
    // Zero means that the verdict does not expire, as for good URLs; otherwise the time handed to
    // cachedValueStillValid().
    uint verifyCacheAfterThisTime = 0;
};

class CheckPhishingUrlCachePrivate
{
public:
    CheckPhishingUrlCachePrivate() { load(); }

    ZuvoConfigGroup group() const
    {
        return ZuvoConfigGroup(ZuvoSharedConfig::openConfig(CheckPhishingUrlUtil::configFileName()),
            QStringLiteral("MalwareUrl"));
    }

    void load()
    {
        const ZuvoConfigGroup grp = group();
        const QList<QUrl> urls = grp.readEntry(QStringLiteral("Url"), QList<QUrl>());
        const QList<double> times = grp.readEntry(QStringLiteral("CachedTime"), QList<double>());
        // The two lists are paired by index: the time at position 2 belongs to the URL at position
        // 2. With different lengths no pair can be relied on, so nothing is loaded.
        if (urls.count() != times.count()) {
            qCWarning(PRISMAR_LOG) << "CheckPhishingUrlCachePrivate invalid number of data stored";
            return;
        }
        for (qsizetype i = 0; i < urls.count(); ++i) {
            // The times are stored as doubles, which hold any 32-bit value exactly.
            const uint time = static_cast<uint>(static_cast<qint64>(times.at(i)));
            if (CheckPhishingUrlUtil::cachedValueStillValid(time)) {
                mCachedUrl.insert(urls.at(i), { CheckPhishingUrlCache::MalWare, time });
            }
        }
    }

    // Rebuilds both lists from the map, leaving out good and expired entries. They are written
    // even when empty, which is how clearCache() empties the file too.
    void save()
    {
        QList<QUrl> urls;
        QList<double> times;
        for (auto it = mCachedUrl.cbegin(); it != mCachedUrl.cend(); ++it) {
            if (it->status == CheckPhishingUrlCache::MalWare
                && CheckPhishingUrlUtil::cachedValueStillValid(it->verifyCacheAfterThisTime)) {
                urls.append(it.key());
                times.append(it->verifyCacheAfterThisTime);
            }
        }
        ZuvoConfigGroup grp = group();
        grp.writeEntry(QStringLiteral("Url"), urls);
        grp.writeEntry(QStringLiteral("CachedTime"), times);
        grp.sync();
    }

    QMap<QUrl, UrlCacheInfo> mCachedUrl;
};
}

CheckPhishingUrlCache::CheckPhishingUrlCache(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<CheckPhishingUrlCachePrivate>())
{ }

CheckPhishingUrlCache::~CheckPhishingUrlCache() = default;

CheckPhishingUrlCache *CheckPhishingUrlCache::self()
{
    return ZuvoAppSingleton<CheckPhishingUrlCache>::get([] { return new CheckPhishingUrlCache; });
}

void CheckPhishingUrlCache::addCheckingUrlResult(
    const QUrl &url, bool correctUrl, uint verifyCacheAfterThisTime)
{
    UrlCacheInfo info;
    info.status = correctUrl ? UrlOk : MalWare;
    // The time passed for a good URL is ignored: (url, true, 500) is kept with 0.
    info.verifyCacheAfterThisTime = correctUrl ? 0 : verifyCacheAfterThisTime;
    d->mCachedUrl.insert(url, info);
    if (info.status == MalWare) {
        d->save();
    }
}

CheckPhishingUrlCache::UrlStatus CheckPhishingUrlCache::urlStatus(const QUrl &url)
{
    const auto it = d->mCachedUrl.find(url);
    if (it == d->mCachedUrl.end() || it->status == Unknown) {
        return Unknown;
    }
    // Zero is tested first, so that a verdict without expiry is never put to the time check.
    if (it->verifyCacheAfterThisTime == 0
        || CheckPhishingUrlUtil::cachedValueStillValid(it->verifyCacheAfterThisTime)) {
        return it->status;
    }
    // An expired verdict counts as never checked. Only the map is changed here; load() and save()
    // skip expired entries themselves.
    d->mCachedUrl.erase(it);
    return Unknown;
}

void CheckPhishingUrlCache::clearCache()
{
    d->mCachedUrl.clear();
    d->save();
}
