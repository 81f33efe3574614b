// Item counts of one folder, delivered by folder fetches that ask for them.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QSharedDataPointer>

namespace Olvenda
{
class CollectionStatisticsPrivate;

class OLVENDA_EXPORT CollectionStatistics
{
public:
    CollectionStatistics();
    CollectionStatistics(const CollectionStatistics &other);
    CollectionStatistics &operator=(const CollectionStatistics &other);
    ~CollectionStatistics();

    // Each is -1 when the statistics were not fetched.
    qint64 count() const;
    void setCount(qint64 count);
    // Items without the seen flag.
    qint64 unreadCount() const;
    void setUnreadCount(qint64 count);
    // Bytes of all items.
    qint64 size() const;
    void setSize(qint64 size);

private:
    QSharedDataPointer<CollectionStatisticsPrivate> d;
};
}
