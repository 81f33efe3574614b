// Copies items into another folder; the copies get new ids. All or nothing: a missing item or
// folder, or a destination that does not accept new items, fails the job before anything is copied.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class ItemCopyJobPrivate;

class OLVENDA_EXPORT ItemCopyJob : public Job
{
    Q_OBJECT
public:
    ItemCopyJob(const Item &item, const Collection &destination, QObject *parent = nullptr);
    ItemCopyJob(const Item::List &items, const Collection &destination, QObject *parent = nullptr);
    ~ItemCopyJob() override;

    Collection destinationCollection() const;
    // The copies, with their new ids.
    Item::List items() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ItemCopyJobPrivate> const d;
};
}
