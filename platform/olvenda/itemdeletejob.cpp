#include "itemdeletejob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::ItemDeleteJobPrivate
{
public:
    Item::List items;
    Item::List deleted;
};

ItemDeleteJob::ItemDeleteJob(const Item &item, QObject *parent)
    : ItemDeleteJob(Item::List { item }, parent)
{ }

ItemDeleteJob::ItemDeleteJob(const Item::List &items, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemDeleteJobPrivate>())
{
    d->items = items;
}

ItemDeleteJob::~ItemDeleteJob() = default;

Item::List ItemDeleteJob::deletedItems() const
{
    return d->deleted;
}

void ItemDeleteJob::doStart()
{
    JobPrivate::apply(this, StoreBackend::self()->deleteItems(d->items, &d->deleted));
}
