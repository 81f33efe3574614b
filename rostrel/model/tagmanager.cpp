/*
 * Maps tag names to the text of their URLs. The constructor starts a first fetch, and each monitor
 * signal about an added, removed or changed tag starts another. A successful result empties the
 * map, is announced through tagsFetched and then refills the map; a failed one leaves the previous
 * map in place.
 */
#include "tagmanager.h"

#include "rostrel_debug.h"

#include <olvenda/monitor.h>
#include <olvenda/tagattribute.h>
#include <olvenda/tagfetchjob.h>
#include <olvenda/tagfetchscope.h>

using namespace Rostrel::Core;

TagManager *TagManager::self()
{
    // Lives until the program ends, like the storage service connection it listens to.
    static TagManager *instance = new TagManager();
    return instance;
}

// The map stays empty until the first result arrives, so early lookups by name find nothing.
TagManager::TagManager(QObject *parent)
    : QObject(parent)
    , mMonitor(new Olvenda::Monitor(this))
{
    mMonitor->setObjectName(QStringLiteral("RostrelTagMonitor"));
    mMonitor->setTypeMonitored(Olvenda::Monitor::Tags, true);
    connect(mMonitor, &Olvenda::Monitor::tagAdded, this, &TagManager::reloadTags);
    connect(mMonitor, &Olvenda::Monitor::tagRemoved, this, &TagManager::reloadTags);
    connect(mMonitor, &Olvenda::Monitor::tagChanged, this, &TagManager::reloadTags);
    reloadTags();
}

TagManager::~TagManager() = default;

QString TagManager::tagIdFromName(const QString &name) const
{
    return mTagMap.value(name);
}

QMap<QString, QString> TagManager::tagMap() const
{
    return mTagMap;
}

void TagManager::setTagMap(const QMap<QString, QString> &newTagMap)
{
    // Holds until the next successful fetch, which clears the map.
    mTagMap = newTagMap;
}

void TagManager::reloadTags()
{
    auto *job = new Olvenda::TagFetchJob(this);
    job->fetchScope().fetchAttribute<Olvenda::TagAttribute>();
    connect(job, &ZuvoJob::result, this, &TagManager::onTagFetchResult);
}

void TagManager::onTagFetchResult(ZuvoJob *job)
{
    if (job->error()) {
        qCWarning(ROSTREL_LOG) << "Failed to load tags " << job->errorString();
        return;
    }
    const Olvenda::Tag::List tags = static_cast<Olvenda::TagFetchJob *>(job)->tags();
    mTagMap.clear();
    // A directly connected slot finds tagMap() empty here and has to use the list it is passed.
    Q_EMIT tagsFetched(tags);
    for (const Olvenda::Tag &tag : tags) {
        // If two tags share a name, the later one in the list wins.
        mTagMap.insert(tag.name(), tag.url().toString());
    }
}
