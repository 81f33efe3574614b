#include "mailfolderroles.h"

#include "olvenda/storebackend_p.h"

using namespace Olvenda;

class Olvenda::SpecialMailCollectionsPrivate
{
};

SpecialMailCollections::SpecialMailCollections()
    : d(std::make_unique<SpecialMailCollectionsPrivate>())
{ }

SpecialMailCollections::~SpecialMailCollections() = default;

SpecialMailCollections *SpecialMailCollections::self()
{
    // The roles live in the store; this object only gives access to them.
    static SpecialMailCollections *instance = new SpecialMailCollections;
    return instance;
}

bool SpecialMailCollections::hasDefaultCollection(Type type) const
{
    const StoreBackend *store = StoreBackend::self();
    return store->collectionExists(store->specialCollection(type));
}

Collection SpecialMailCollections::defaultCollection(Type type) const
{
    const StoreBackend *store = StoreBackend::self();
    const Collection::Id id = store->specialCollection(type);
    if (id < 0 || !store->collectionExists(id)) {
        return Collection();
    }
    return store->makeCollection(id, 2);
}

bool SpecialMailCollections::registerCollection(Type type, const Collection &collection)
{
    StoreBackend *store = StoreBackend::self();
    if (type <= Invalid || type >= LastType || !collection.isValid()
        || !store->collectionExists(collection.id())) {
        return false;
    }
    store->setSpecialCollection(type, collection.id());
    return true;
}

void SpecialMailCollections::unregisterCollection(Type type)
{
    StoreBackend::self()->setSpecialCollection(type, -1);
}

SpecialMailCollections::Type SpecialMailCollections::specialCollectionType(
    const Collection &collection) const
{
    const StoreBackend *store = StoreBackend::self();
    for (int type = Root; type < LastType; ++type) {
        if (collection.isValid() && store->specialCollection(type) == collection.id()) {
            return Type(type);
        }
    }
    return Invalid;
}
