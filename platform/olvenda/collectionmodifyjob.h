// Writes a folder back: the fields that were set on the copy and its attributes (added, changed or
// removed). The root folder cannot be changed.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class CollectionModifyJobPrivate;

class OLVENDA_EXPORT CollectionModifyJob : public Job
{
    Q_OBJECT
public:
    explicit CollectionModifyJob(const Collection &collection, QObject *parent = nullptr);
    ~CollectionModifyJob() override;

    // After success: the folder as stored now.
    Collection collection() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<CollectionModifyJobPrivate> const d;
};
}
