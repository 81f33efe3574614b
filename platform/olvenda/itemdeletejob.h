// Removes items from the store. All or nothing: a missing item or a folder that forbids deleting
// fails the job before anything is removed.
#pragma once

#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class ItemDeleteJobPrivate;

class OLVENDA_EXPORT ItemDeleteJob : public Job
{
    Q_OBJECT
public:
    explicit ItemDeleteJob(const Item &item, QObject *parent = nullptr);
    explicit ItemDeleteJob(const Item::List &items, QObject *parent = nullptr);
    ~ItemDeleteJob() override;

    // The items as they were before removal.
    Item::List deletedItems() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ItemDeleteJobPrivate> const d;
};
}
