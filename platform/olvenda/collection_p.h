// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/attributefactory_p.h"
#include "olvenda/collection.h"

#include <memory>

namespace Olvenda
{
class CollectionPrivate : public QSharedData
{
public:
    // Which fields a modify job writes: only what the caller set, so a bare Collection(id) with one
    // attribute does not wipe the folder's name.
    enum Change
    {
        NameChanged = 0x1,
        RemoteIdChanged = 0x2,
        ContentMimeTypesChanged = 0x4,
        RightsChanged = 0x8,
        CachePolicyChanged = 0x10,
        VirtualChanged = 0x20,
        ResourceChanged = 0x40,
    };

    static CollectionPrivate *get(Collection &c) { return c.d.data(); }
    static const CollectionPrivate *get(const Collection &c) { return c.d.constData(); }

    Collection::Id id = -1;
    QString remoteId;
    QString name;
    QString resource;
    bool isVirtual = false;
    Collection::Rights rights = Collection::ReadOnly;
    QStringList contentMimeTypes;
    CachePolicy cachePolicy;
    CollectionStatistics statistics;
    // Shared between copies; replaced, never changed in place.
    std::shared_ptr<const Collection> parent;
    AttributeStorage attributes;
    int changes = 0;
};
}
