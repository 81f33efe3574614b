// Private to Rostrel: not installed, not part of its API (tests may include it).
#pragma once

#include <olvenda/tag.h>

#include <QCache>
#include <QHash>
#include <QObject>

class ZuvoJob;

namespace Olvenda
{
class Monitor;
}

namespace Rostrel
{
namespace Core
{
class MessageItemPrivate;

// The display data of storage tags for all message items of the process: the most recently used
// tags in memory, kept current through a monitor, fetched for a message when one is missing.
class TagCache : public QObject
{
    Q_OBJECT
public:
    static TagCache *instance();

    TagCache();
    ~TagCache() override;

    void retrieveTags(const Olvenda::Tag::List &tags, MessageItemPrivate *requester);
    void cancelRequest(MessageItemPrivate *requester);

    // For tests.
    [[nodiscard]] bool isCached(Olvenda::Tag::Id id) const;
    [[nodiscard]] int pendingRequestCount() const;

private Q_SLOTS:
    void onTagAdded(const Olvenda::Tag &tag);
    void onTagChanged(const Olvenda::Tag &tag);
    void onTagRemoved(const Olvenda::Tag &tag);
    void onTagsFetched(ZuvoJob *job);

private:
    QHash<ZuvoJob *, MessageItemPrivate *> mRequests;
    QCache<Olvenda::Tag::Id, Olvenda::Tag> mCache;
    Olvenda::Monitor *mMonitor = nullptr;
};
}
}
