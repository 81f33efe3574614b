// Reads folders: a folder itself, its direct sub-folders, or all its descendants. A folder that
// does not exist is an error (NotFound).
#pragma once

#include "olvenda/collection.h"
#include "olvenda/collectionfetchscope.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class CollectionFetchJobPrivate;

class OLVENDA_EXPORT CollectionFetchJob : public Job
{
    Q_OBJECT
public:
    enum Type
    {
        Base = 0,
        FirstLevel = 1,
        Recursive = 2,
    };
    Q_ENUM(Type)

    explicit CollectionFetchJob(
        const Collection &collection, Type type = FirstLevel, QObject *parent = nullptr);
    explicit CollectionFetchJob(
        const Collection::List &collections, Type type = FirstLevel, QObject *parent = nullptr);
    ~CollectionFetchJob() override;

    CollectionFetchScope &fetchScope();
    void setFetchScope(const CollectionFetchScope &scope);

    // Base folders in the order given; sub-folders in tree order, each once.
    Collection::List collections() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<CollectionFetchJobPrivate> const d;
};
}
