// Reads tags with their attributes: all tags, or the given ones in the order given. A tag that
// does not exist is an error (NotFound).
#pragma once

#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"
#include "olvenda/tag.h"
#include "olvenda/tagfetchscope.h"

#include <memory>

namespace Olvenda
{
class TagFetchJobPrivate;

class OLVENDA_EXPORT TagFetchJob : public Job
{
    Q_OBJECT
public:
    // Every tag of the store.
    explicit TagFetchJob(QObject *parent = nullptr);
    explicit TagFetchJob(const Tag &tag, QObject *parent = nullptr);
    explicit TagFetchJob(const Tag::List &tags, QObject *parent = nullptr);
    ~TagFetchJob() override;

    TagFetchScope &fetchScope();
    void setFetchScope(const TagFetchScope &scope);

    Tag::List tags() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<TagFetchJobPrivate> const d;
};
}
