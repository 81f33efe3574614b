// Private to Olvenda: not installed, not part of its API (tests may include it).
// The folders of an entity model (or a proxy over one), flattened in tree order with their
// paths, for the folder choosers.
#pragma once

#include "olvenda/collection.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace Olvenda
{
struct CollectionEntry
{
    Collection collection;
    QString path;
    int depth = 0;
};

struct CollectionFilter
{
    QStringList mimeTypes;
    Collection::Rights rights;

    bool accepts(const Collection &collection) const;
};

QList<CollectionEntry> collectionEntries(const QAbstractItemModel *model);
}
