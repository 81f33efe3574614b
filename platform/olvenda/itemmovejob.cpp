/*
 * Keeps the items and the destination until doStart() hands them to the store in one call, so a
 * single result covers the whole batch.
 */
#include "itemmovejob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::ItemMoveJobPrivate
{
public:
    Item::List items;
    Collection destination;
    Item::List result;
};

ItemMoveJob::ItemMoveJob(const Item &item, const Collection &destination, QObject *parent)
    : ItemMoveJob(Item::List { item }, destination, parent)
{ }

ItemMoveJob::ItemMoveJob(const Item::List &items, const Collection &destination, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemMoveJobPrivate>())
{
    d->items = items;
    d->destination = destination;
}

ItemMoveJob::~ItemMoveJob() = default;

Collection ItemMoveJob::destinationCollection() const
{
    return d->destination;
}

Item::List ItemMoveJob::items() const
{
    return d->result;
}

void ItemMoveJob::doStart()
{
    // items() reads this same result list, so it is empty until the store has filled it here.
    JobPrivate::apply(this, StoreBackend::self()->moveItems(d->items, d->destination, &d->result));
}
