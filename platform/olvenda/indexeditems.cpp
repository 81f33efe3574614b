/*
 * Passes questions about the full-text index on to the shared store backend and keeps no copy of
 * the answers, so each call asks anew.
 */
#include "indexeditems.h"

#include "olvenda/searchindex_p.h"
#include "olvenda/storebackend_p.h"

using namespace Olvenda;
using namespace Olvenda::Search::Vexa;

IndexedItems::IndexedItems(QObject *parent)
    : QObject(parent)
{
    // Signal to signal: listeners here need not know the backend.
    connect(StoreBackend::self(), &StoreBackend::searchIndexBehindChanged, this,
        &IndexedItems::behindChanged);
}

IndexedItems::~IndexedItems() = default;

qint64 IndexedItems::indexedItems(qint64 collectionId)
{
    return StoreBackend::self()->searchIndex()->countInCollection(collectionId);
}

bool IndexedItems::isBehind() const
{
    return StoreBackend::self()->isSearchIndexBehind();
}
