/*
 * Hands a copy of a folder to the store in one call and, when that succeeds, replaces the copy
 * with the folder the store gave back.
 */
#include "collectionmodifyjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::CollectionModifyJobPrivate
{
public:
    Collection collection;
};

CollectionModifyJob::CollectionModifyJob(const Collection &collection, QObject *parent)
    : Job(parent)
    , d(std::make_unique<CollectionModifyJobPrivate>())
{
    d->collection = collection;
}

CollectionModifyJob::~CollectionModifyJob() = default;

Collection CollectionModifyJob::collection() const
{
    return d->collection;
}

void CollectionModifyJob::doStart()
{
    Collection stored;
    const StoreResult result = StoreBackend::self()->modifyCollection(d->collection, &stored);
    JobPrivate::apply(this, result);
    // After a failure the copy stays as it was passed in, and collection() returns that.
    if (result.ok()) {
        d->collection = stored;
    }
}
