/*
 * Holds a copy of the item and two write options until the event loop runs doStart(), which makes
 * a single store call and has its result at once. The options must be set before that turn; later
 * changes do not affect the write.
 */
#include "itemmodifyjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::ItemModifyJobPrivate
{
public:
    Item item;
    bool ignorePayload = false;
    bool revisionCheck = true;
};

ItemModifyJob::ItemModifyJob(const Item &item, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ItemModifyJobPrivate>())
{
    d->item = item;
}

ItemModifyJob::~ItemModifyJob() = default;

void ItemModifyJob::setIgnorePayload(bool ignore)
{
    d->ignorePayload = ignore;
}

bool ItemModifyJob::ignorePayload() const
{
    return d->ignorePayload;
}

void ItemModifyJob::disableRevisionCheck()
{
    d->revisionCheck = false;
}

Item ItemModifyJob::item() const
{
    return d->item;
}

void ItemModifyJob::doStart()
{
    Item written;
    const StoreResult result
        = StoreBackend::self()->modifyItem(d->item, d->revisionCheck, d->ignorePayload, &written);
    JobPrivate::apply(this, result);
    // After a failure item() keeps returning the copy the job was given.
    if (result.ok()) {
        d->item = written;
    }
}
