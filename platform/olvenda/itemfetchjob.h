// Reads items from the store: given items by id, or every item of a folder. A missing item is an
// error (NotFound); items() still holds the ones that exist.
//
// A folder is read a page at a time, one page for each turn of the event loop, and every page is
// told by itemsReceived as it is read: a folder of 100,000 messages would otherwise hold the
// event loop for the whole read. items() holds all of them when the result is emitted.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/itemfetchscope.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class ItemFetchJobPrivate;

class OLVENDA_EXPORT ItemFetchJob : public Job
{
    Q_OBJECT
public:
    explicit ItemFetchJob(const Item &item, QObject *parent = nullptr);
    explicit ItemFetchJob(const Item::List &items, QObject *parent = nullptr);
    explicit ItemFetchJob(const QList<Item::Id> &ids, QObject *parent = nullptr);
    // Every item of the folder, in the order they were stored.
    explicit ItemFetchJob(const Collection &collection, QObject *parent = nullptr);
    ~ItemFetchJob() override;

    ItemFetchScope &fetchScope();
    void setFetchScope(const ItemFetchScope &scope);

    Item::List items() const;

Q_SIGNALS:
    void itemsReceived(const Olvenda::Item::List &items);

protected:
    void doStart() override;

private:
    friend class ItemFetchJobPrivate;
    std::unique_ptr<ItemFetchJobPrivate> const d;
};
}
