/*
 * Holds the fetch options in implicitly shared data. Setters detach before writing, so changing a
 * copied scope leaves the scope it came from as it was; to affect a job, change its fetchScope()
 * or pass the copy to setFetchScope().
 */
#include "collectionfetchscope.h"

using namespace Olvenda;

class Olvenda::CollectionFetchScopePrivate : public QSharedData
{
public:
    QStringList mimeTypes;
    // Counts are left out unless the caller asks for them.
    bool statistics = false;
    CollectionFetchScope::AncestorRetrieval ancestors = CollectionFetchScope::Parent;
};

CollectionFetchScope::CollectionFetchScope()
    : d(new CollectionFetchScopePrivate)
{ }

// Defaulted here rather than in the header, where CollectionFetchScopePrivate is incomplete and
// could not be copied or deleted.
CollectionFetchScope::CollectionFetchScope(const CollectionFetchScope &other) = default;
CollectionFetchScope &CollectionFetchScope::operator=(const CollectionFetchScope &other) = default;
CollectionFetchScope::~CollectionFetchScope() = default;

void CollectionFetchScope::setContentMimeTypes(const QStringList &mimeTypes)
{
    d->mimeTypes = mimeTypes;
}

QStringList CollectionFetchScope::contentMimeTypes() const
{
    return d->mimeTypes;
}

void CollectionFetchScope::setIncludeStatistics(bool include)
{
    d->statistics = include;
}

bool CollectionFetchScope::includeStatistics() const
{
    return d->statistics;
}

void CollectionFetchScope::setAncestorRetrieval(AncestorRetrieval retrieval)
{
    d->ancestors = retrieval;
}

CollectionFetchScope::AncestorRetrieval CollectionFetchScope::ancestorRetrieval() const
{
    return d->ancestors;
}
