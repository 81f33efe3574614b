// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/itemfetchjob.h"

namespace Olvenda
{
class ItemFetchJobPrivate
{
public:
    explicit ItemFetchJobPrivate(ItemFetchJob *q)
        : q(q)
    { }
    static ItemFetchJobPrivate *get(ItemFetchJob *job) { return job->d.get(); }
    void fetchPage();

    ItemFetchJob *const q;
    Item::List requested;
    Collection collection;
    bool byCollection = false;
    ItemFetchScope scope;
    Item::List items;
    Item::Id lastId = -1;
    bool paging = false;
    // Whether a folder's pages are kept for items() as well as told by itemsReceived. A model
    // that takes each page as it comes, and never asks for items(), turns it off: it would hold
    // every item of the folder a second time until the job is gone.
    bool keepItems = true;
};
}
