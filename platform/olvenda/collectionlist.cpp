/*
 * Flattens a model's folder tree for the choosers and decides which folders pass their filter.
 */
#include "collectionlist_p.h"

#include "olvenda/entitytreemodel.h"
#include "olvenda/item.h"

using namespace Olvenda;

bool CollectionFilter::accepts(const Collection &collection) const
{
    // All requested bits must be present: asking for 0x6 of a folder with 0x2 leaves 0x2 and
    // fails. A request of 0 passes.
    if ((collection.rights() & rights) != rights) {
        return false;
    }
    if (mimeTypes.isEmpty()) {
        return true;
    }
    const QStringList types = collection.contentMimeTypes();
    // One shared type is enough, whatever its case; a folder without types fails here.
    return std::any_of(mimeTypes.cbegin(), mimeTypes.cend(),
        [&types](const QString &type) { return types.contains(type, Qt::CaseInsensitive); });
}

namespace
{
void walk(const QAbstractItemModel *model, const QModelIndex &parent, const QString &prefix,
    int depth, QList<CollectionEntry> *out)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data(EntityTreeModel::ItemRole).value<Item>().isValid()) {
            continue;
        }
        const Collection collection
            = index.data(EntityTreeModel::CollectionRole).value<Collection>();
        if (!collection.isValid()) {
            // Skipping a row skips its whole subtree.
            continue;
        }
        const QString path = prefix.isEmpty()
            ? collection.displayName()
            : prefix + QLatin1Char('/') + collection.displayName();
        // Added before its children, the order CollectionDialog needs to rebuild the tree from
        // depth.
        out->append({ collection, path, depth });
        walk(model, index, path, depth + 1, out);
    }
}
}

QList<CollectionEntry> Olvenda::collectionEntries(const QAbstractItemModel *model)
{
    QList<CollectionEntry> out;
    if (model) {
        walk(model, QModelIndex(), QString(), 0, &out);
    }
    return out;
}
