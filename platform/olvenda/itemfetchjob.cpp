#include "itemfetchjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::ItemFetchJobPrivate
{
public:
    Item::List requested;
    Collection collection;
    bool byCollection = false;
    ItemFetchScope scope;
    Item::List items;
};

ItemFetchJob::ItemFetchJob(const Item &item, QObject *parent)
    : ItemFetchJob(Item::List { item }, parent)
{ }

ItemFetchJob::ItemFetchJob(const Item::List &items, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemFetchJobPrivate>())
{
    d->requested = items;
}

ItemFetchJob::ItemFetchJob(const QList<Item::Id> &ids, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemFetchJobPrivate>())
{
    for (Item::Id id : ids) {
        d->requested.append(Item(id));
    }
}

ItemFetchJob::ItemFetchJob(const Collection &collection, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemFetchJobPrivate>())
{
    d->collection = collection;
    d->byCollection = true;
}

ItemFetchJob::~ItemFetchJob() = default;

ItemFetchScope &ItemFetchJob::fetchScope()
{
    return d->scope;
}

void ItemFetchJob::setFetchScope(const ItemFetchScope &scope)
{
    d->scope = scope;
}

Item::List ItemFetchJob::items() const
{
    return d->items;
}

void ItemFetchJob::doStart()
{
    const StoreBackend *store = StoreBackend::self();
    const StoreResult result = d->byCollection
        ? store->fetchCollectionItems(d->collection, d->scope, &d->items)
        : store->fetchItems(d->requested, d->scope, &d->items);
    JobPrivate::apply(this, result);
}
