/*
 * Supplies message items with the display data of their tags from a bounded cache keyed by tag id.
 * A request whose tags are all cached is answered at once through fillTagList; otherwise one job
 * fetches the whole list, and its result fills the cache and then the waiting item. mRequests ties
 * each running job to its requester, and an item that is already waiting gets no second job.
 * Monitor signals add new tags and drop changed or removed ones.
 */
#include "tagcache_p.h"

#include "messageitem_p.h"
#include "rostrel_debug.h"

#include <olvenda/monitor.h>
#include <olvenda/tagattribute.h>
#include <olvenda/tagfetchjob.h>
#include <olvenda/tagfetchscope.h>

using namespace Rostrel::Core;

Q_GLOBAL_STATIC(TagCache, s_tagCache)

TagCache *TagCache::instance()
{
    return s_tagCache();
}

// Tags are inserted with cost 1, so the limit of 100 is a number of tags.
TagCache::TagCache()
    : mCache(100)
    , mMonitor(new Olvenda::Monitor(this))
{
    mMonitor->setObjectName(QStringLiteral("RostrelTagCacheMonitor"));
    mMonitor->setTypeMonitored(Olvenda::Monitor::Tags);
    mMonitor->tagFetchScope().fetchAttribute<Olvenda::TagAttribute>();
    connect(mMonitor, &Olvenda::Monitor::tagAdded, this, &TagCache::onTagAdded);
    connect(mMonitor, &Olvenda::Monitor::tagRemoved, this, &TagCache::onTagRemoved);
    connect(mMonitor, &Olvenda::Monitor::tagChanged, this, &TagCache::onTagChanged);
}

TagCache::~TagCache() = default;

void TagCache::retrieveTags(const Olvenda::Tag::List &tags, MessageItemPrivate *requester)
{
    for (auto it = mRequests.cbegin(); it != mRequests.cend(); ++it) {
        if (it.value() == requester) {
            return;
        }
    }
    Olvenda::Tag::List found;
    bool missing = false;
    for (const Olvenda::Tag &tag : tags) {
        if (const Olvenda::Tag *cached = mCache.object(tag.id())) {
            found.append(*cached);
        } else {
            missing = true;
        }
    }
    // An empty list leaves nothing missing and is answered here with an empty list.
    if (!missing) {
        requester->fillTagList(found);
        return;
    }
    // Tags found above are fetched again too, because onTagsFetched hands the item the job's list
    // alone.
    auto *job = new Olvenda::TagFetchJob(tags, this);
    job->fetchScope().fetchAttribute<Olvenda::TagAttribute>();
    connect(job, &ZuvoJob::result, this, &TagCache::onTagsFetched);
    mRequests.insert(job, requester);
}

// The map holds plain pointers, so an item must be taken out before it is destroyed. Its job runs
// on and still fills the cache.
void TagCache::cancelRequest(MessageItemPrivate *requester)
{
    for (auto it = mRequests.begin(); it != mRequests.end();) {
        if (it.value() == requester) {
            it = mRequests.erase(it);
        } else {
            ++it;
        }
    }
}

bool TagCache::isCached(Olvenda::Tag::Id id) const
{
    return mCache.contains(id);
}

int TagCache::pendingRequestCount() const
{
    return int(mRequests.count());
}

void TagCache::onTagAdded(const Olvenda::Tag &tag)
{
    mCache.insert(tag.id(), new Olvenda::Tag(tag), 1);
}

void TagCache::onTagChanged(const Olvenda::Tag &tag)
{
    // Dropped rather than replaced: the next request that names this tag fetches it anew.
    mCache.remove(tag.id());
}

void TagCache::onTagRemoved(const Olvenda::Tag &tag)
{
    mCache.remove(tag.id());
}

void TagCache::onTagsFetched(ZuvoJob *job)
{
    if (job->error()) {
        qCWarning(ROSTREL_LOG).noquote()
            << QStringLiteral("Failed to fetch tags: ") + job->errorString();
        // Forget the request, so that the message asks again the next time it is shown instead of
        // staying without tags until its item is rebuilt.
        mRequests.remove(job);
        return;
    }
    auto *fetchJob = static_cast<Olvenda::TagFetchJob *>(job);
    const Olvenda::Tag::List tags = fetchJob->tags();
    for (const Olvenda::Tag &tag : tags) {
        mCache.insert(tag.id(), new Olvenda::Tag(tag), 1);
    }
    // take() gives null for a cancelled request.
    if (MessageItemPrivate *requester = mRequests.take(job)) {
        requester->fillTagList(tags);
    }
}
