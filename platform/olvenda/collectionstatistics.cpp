/*
 * Holds three numbers behind an implicitly shared pointer: copies share one block until a setter
 * writes, which detaches that copy first.
 */
#include "collectionstatistics.h"

using namespace Olvenda;

class Olvenda::CollectionStatisticsPrivate : public QSharedData
{
public:
    // 0 is a real count, so the unset state needs a value that no count can have.
    qint64 count = -1;
    qint64 unread = -1;
    qint64 size = -1;
};

CollectionStatistics::CollectionStatistics()
    : d(new CollectionStatisticsPrivate)
{ }

// Defaulted here because copying and deleting the pointer need the complete private class.
CollectionStatistics::CollectionStatistics(const CollectionStatistics &other) = default;
CollectionStatistics &CollectionStatistics::operator=(const CollectionStatistics &other) = default;
CollectionStatistics::~CollectionStatistics() = default;

qint64 CollectionStatistics::count() const
{
    return d->count;
}

void CollectionStatistics::setCount(qint64 count)
{
    d->count = count;
}

qint64 CollectionStatistics::unreadCount() const
{
    return d->unread;
}

void CollectionStatistics::setUnreadCount(qint64 count)
{
    d->unread = count;
}

qint64 CollectionStatistics::size() const
{
    return d->size;
}

void CollectionStatistics::setSize(qint64 size)
{
    d->size = size;
}
