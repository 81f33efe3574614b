// Moves items into another folder. All or nothing: a missing item or folder, or rights that
// forbid taking items out of their folder or putting them into the destination, fail the job
// before anything moves.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class ItemMoveJobPrivate;

class OLVENDA_EXPORT ItemMoveJob : public Job
{
    Q_OBJECT
public:
    ItemMoveJob(const Item &item, const Collection &destination, QObject *parent = nullptr);
    ItemMoveJob(const Item::List &items, const Collection &destination, QObject *parent = nullptr);
    ~ItemMoveJob() override;

    Collection destinationCollection() const;
    // The moved items as they are stored now.
    Item::List items() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ItemMoveJobPrivate> const d;
};
}
