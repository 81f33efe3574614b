// What a collection fetch delivers: which folders pass, with which ancestors and counts.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QSharedDataPointer>
#include <QStringList>

namespace Olvenda
{
class CollectionFetchScopePrivate;

class OLVENDA_EXPORT CollectionFetchScope
{
public:
    enum AncestorRetrieval
    {
        None = 0,
        Parent = 1,
        All = 2
    };

    CollectionFetchScope();
    CollectionFetchScope(const CollectionFetchScope &other);
    CollectionFetchScope &operator=(const CollectionFetchScope &other);
    ~CollectionFetchScope();

    // Only folders that can hold at least one of these types; empty lets all pass.
    void setContentMimeTypes(const QStringList &mimeTypes);
    QStringList contentMimeTypes() const;
    void setIncludeStatistics(bool include);
    bool includeStatistics() const;
    // Default: Parent.
    void setAncestorRetrieval(AncestorRetrieval retrieval);
    AncestorRetrieval ancestorRetrieval() const;

private:
    QSharedDataPointer<CollectionFetchScopePrivate> d;
};
}
