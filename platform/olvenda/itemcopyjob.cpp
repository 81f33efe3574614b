/*
 * Hands the whole list to the store in one call and keeps the copies it returns. Sources and
 * copies are held apart, so items() is empty until the job has run and never gives back the
 * sources.
 */
#include "itemcopyjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::ItemCopyJobPrivate
{
public:
    Item::List items;
    Collection destination;
    Item::List result;
};

ItemCopyJob::ItemCopyJob(const Item &item, const Collection &destination, QObject *parent)
    : ItemCopyJob(Item::List { item }, destination, parent)
{ }

ItemCopyJob::ItemCopyJob(const Item::List &items, const Collection &destination, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemCopyJobPrivate>())
{
    d->items = items;
    d->destination = destination;
}

ItemCopyJob::~ItemCopyJob() = default;

Collection ItemCopyJob::destinationCollection() const
{
    return d->destination;
}

Item::List ItemCopyJob::items() const
{
    return d->result;
}

void ItemCopyJob::doStart()
{
    // The outcome is known when copyItems returns, so the result is not held back.
    JobPrivate::apply(this, StoreBackend::self()->copyItems(d->items, d->destination, &d->result));
}
