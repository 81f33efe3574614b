// Stores a new item in a folder. Fails for an invalid or missing folder, one that does not accept
// new items, or an item without MIME type.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class ItemCreateJobPrivate;

class OLVENDA_EXPORT ItemCreateJob : public Job
{
    Q_OBJECT
public:
    ItemCreateJob(const Item &item, const Collection &collection, QObject *parent = nullptr);
    ~ItemCreateJob() override;

    // After success: the stored item with its new id and revision.
    Item item() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ItemCreateJobPrivate> const d;
};
}
