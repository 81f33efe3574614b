/*
 * Passes a folder query to StoreBackend and keeps the result. The constructor records the base
 * folders and type, the caller may then adjust the scope, and doStart() sends all of it.
 */
#include "collectionfetchjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;

class Olvenda::CollectionFetchJobPrivate
{
public:
    Collection::List bases;
    CollectionFetchJob::Type type = CollectionFetchJob::FirstLevel;
    CollectionFetchScope scope;
    Collection::List collections;
};

CollectionFetchJob::CollectionFetchJob(const Collection &collection, Type type, QObject *parent)
    : CollectionFetchJob(Collection::List { collection }, type, parent)
{ }

CollectionFetchJob::CollectionFetchJob(
    const Collection::List &collections, Type type, QObject *parent)
    : Job(parent)
    , d(std::make_unique<CollectionFetchJobPrivate>())
{
    d->bases = collections;
    d->type = type;
}

CollectionFetchJob::~CollectionFetchJob() = default;

CollectionFetchScope &CollectionFetchJob::fetchScope()
{
    // A reference to the job's own scope, so callers can change it in place; do so before
    // doStart() reads it.
    return d->scope;
}

void CollectionFetchJob::setFetchScope(const CollectionFetchScope &scope)
{
    d->scope = scope;
}

Collection::List CollectionFetchJob::collections() const
{
    return d->collections;
}

void CollectionFetchJob::doStart()
{
    // Type and FetchDepth are separate enums, so each value is mapped by name; a new Type needs a
    // case here or it runs as FirstLevel.
    StoreBackend::FetchDepth depth = StoreBackend::FirstLevel;
    switch (d->type) {
    case Base:
        depth = StoreBackend::Base;
        break;
    case FirstLevel:
        depth = StoreBackend::FirstLevel;
        break;
    case Recursive:
        depth = StoreBackend::Recursive;
        break;
    }
    // The backend gets the address of d->collections, the list collections() returns; its own
    // return value goes to apply() with this job.
    JobPrivate::apply(
        this, StoreBackend::self()->fetchCollections(d->bases, depth, d->scope, &d->collections));
}
