/*
 * Fetches either a list of ids in one call or a folder in pages. For a folder, each page remembers
 * its last id, from which the next one continues, and queues the next read on the event loop. The
 * scope is read when the job starts, so it has to be set before then.
 */
#include "itemfetchjob.h"

#include "olvenda/itemfetchjob_p.h"
#include "olvenda/job_p.h"

#include <QMetaObject>

using namespace Olvenda;

namespace
{
// About 10 ms of reading and parsing heads.
constexpr int PageSize = 4096;
}

void ItemFetchJobPrivate::fetchPage()
{
    Item::List page;
    bool more = false;
    const StoreResult result = StoreBackend::self()->fetchCollectionItems(
        collection, scope, lastId, PageSize, &page, &more);
    JobPrivate::apply(q, result);
    if (result.ok() && !page.isEmpty()) {
        // The cursor for the next page. A folder of 10,000 items takes three reads: 4096, 4096 and
        // 1808.
        lastId = page.constLast().id();
        if (keepItems) {
            items.append(page);
        }
        Q_EMIT q->itemsReceived(page);
    }
    if (result.ok() && more) {
        // The result is held once, at the first page that has a successor; a folder that fits in
        // one page ends like a plain job.
        if (!paging) {
            paging = true;
            q->holdResult();
        }
        // With the job as context, a queued read is dropped if the job is destroyed first.
        QMetaObject::invokeMethod(
            q, [this] { fetchPage(); }, Qt::QueuedConnection);
        return;
    }
    // Reached after the last page and also when a later page fails, so a held result is released
    // either way.
    if (paging) {
        q->emitResult();
    }
}

ItemFetchJob::ItemFetchJob(const Item &item, QObject *parent)
    : ItemFetchJob(Item::List { item }, parent)
{ }

ItemFetchJob::ItemFetchJob(const Item::List &items, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemFetchJobPrivate>(this))
{
    d->requested = items;
}

ItemFetchJob::ItemFetchJob(const QList<Item::Id> &ids, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemFetchJobPrivate>(this))
{
    for (Item::Id id : ids) {
        d->requested.append(Item(id));
    }
}

ItemFetchJob::ItemFetchJob(const Collection &collection, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemFetchJobPrivate>(this))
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
    if (d->byCollection) {
        d->fetchPage();
        return;
    }
    const StoreResult result = StoreBackend::self()->fetchItems(d->requested, d->scope, &d->items);
    JobPrivate::apply(this, result);
    if (!d->items.isEmpty()) {
        Q_EMIT itemsReceived(d->items);
    }
}
