/*
 * Translates between rows of an entity tree and short text keys: one letter for the kind, then the
 * decimal id. The select methods build such keys from values and pass them to the base class's
 * restore calls, so they go through the same restoring as a saved state. The two overrides at the
 * end are each other's inverse and must agree on the letters.
 */
#include "etmviewstatesaver.h"

#include "olvenda/entitytreemodel.h"

using namespace Olvenda;

ETMViewStateSaver::ETMViewStateSaver(QObject *parent)
    : ZuvoConfigViewStateSaver(parent)
{ }

ETMViewStateSaver::~ETMViewStateSaver() = default;

void ETMViewStateSaver::selectCollections(const Collection::List &collections)
{
    QList<Collection::Id> ids;
    for (const Collection &collection : collections) {
        ids.append(collection.id());
    }
    selectCollections(ids);
}

void ETMViewStateSaver::selectCollections(const QList<Collection::Id> &collections)
{
    QStringList keys;
    for (Collection::Id id : collections) {
        keys.append(QStringLiteral("c%1").arg(id));
    }
    restoreSelection(keys);
}

void ETMViewStateSaver::selectItems(const Item::List &items)
{
    QStringList keys;
    for (const Item &item : items) {
        keys.append(QStringLiteral("i%1").arg(item.id()));
    }
    restoreSelection(keys);
}

void ETMViewStateSaver::setCurrentIndex(const QString &indexString)
{
    restoreCurrentItem(indexString);
}

QModelIndex ETMViewStateSaver::indexFromConfigString(
    const QAbstractItemModel *model, const QString &key) const
{
    // The shortest key is a letter and one digit. A lone "c" stops here and "c1x" at the number
    // check; both give an invalid index.
    if (key.size() < 2) {
        return QModelIndex();
    }
    bool ok = false;
    const qint64 id = key.mid(1).toLongLong(&ok);
    if (!ok) {
        return QModelIndex();
    }
    if (key.startsWith(QLatin1Char('c'))) {
        return EntityTreeModel::modelIndexForCollection(model, Collection(id));
    }
    if (key.startsWith(QLatin1Char('i'))) {
        // An item can have several rows; the first one wins, and value(0) turns an empty list into
        // an invalid index.
        return EntityTreeModel::modelIndexesForItem(model, Item(id)).value(0);
    }
    return QModelIndex();
}

QString ETMViewStateSaver::indexToConfigString(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return QString();
    }
    // The item is asked for first; a row without a valid one is saved as its folder.
    const Item item = index.data(EntityTreeModel::ItemRole).value<Item>();
    if (item.isValid()) {
        return QStringLiteral("i%1").arg(item.id());
    }
    const Collection collection = index.data(EntityTreeModel::CollectionRole).value<Collection>();
    return collection.isValid() ? QStringLiteral("c%1").arg(collection.id()) : QString();
}
