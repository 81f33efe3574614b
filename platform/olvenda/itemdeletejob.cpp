/*
 * Queues a deletion with the store and finishes the job from a callback. A refusal is reported at
 * once through the normal end of doStart; otherwise the result is held until the callback emits
 * it.
 */
#include "itemdeletejob.h"

#include "olvenda/job_p.h"

#include <QPointer>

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
    // Checked now; the rows are deleted off the GUI thread, and the job reports once the store's
    // records have lost them.
    const StoreResult queued = StoreBackend::self()->deleteItemsLater(d->items,
        [job = QPointer<ItemDeleteJob>(this)](
            const StoreResult &result, const Item::List &deleted) {
            // The job may be destroyed while the deletion is under way; the guarded pointer is
            // then null.
            if (!job) {
                return;
            }
            // Set before the result is emitted, so that listeners can already read deletedItems().
            job->d->deleted = deleted;
            JobPrivate::apply(job, result);
            job->emitResult();
        });
    if (!queued.ok()) {
        JobPrivate::apply(this, queued);
        return;
    }
    holdResult();
}
