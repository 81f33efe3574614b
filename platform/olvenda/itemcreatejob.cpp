/*
 * Passes one item and its target folder to the store, then swaps the caller's item for the stored
 * one.
 */
#include "itemcreatejob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::ItemCreateJobPrivate
{
public:
    Item item;
    Collection collection;
};

ItemCreateJob::ItemCreateJob(const Item &item, const Collection &collection, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemCreateJobPrivate>())
{
    d->item = item;
    d->collection = collection;
}

ItemCreateJob::~ItemCreateJob() = default;

Item ItemCreateJob::item() const
{
    return d->item;
}

void ItemCreateJob::doStart()
{
    Item stored;
    const StoreResult result = StoreBackend::self()->createItem(d->item, d->collection, &stored);
    JobPrivate::apply(this, result);
    // On failure item() still returns what the caller passed in, without a new id.
    if (result.ok()) {
        d->item = stored;
    }
}
