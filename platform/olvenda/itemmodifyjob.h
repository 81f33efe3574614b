// Writes an item back: the flags, tags and remote id when they were changed on the copy, every
// attribute it carries (and the removal of those taken off it), and the payload unless told to
// ignore it. With the revision check on (the default) a copy older than the stored item fails with
// RevisionConflict instead of overwriting someone else's change.
#pragma once

#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class ItemModifyJobPrivate;

class OLVENDA_EXPORT ItemModifyJob : public Job
{
    Q_OBJECT
public:
    explicit ItemModifyJob(const Item &item, QObject *parent = nullptr);
    ~ItemModifyJob() override;

    void setIgnorePayload(bool ignore);
    bool ignorePayload() const;
    // Lets this copy overwrite the stored item whatever its revision.
    void disableRevisionCheck();

    // The item as written, with its new revision.
    Item item() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ItemModifyJobPrivate> const d;
};
}
