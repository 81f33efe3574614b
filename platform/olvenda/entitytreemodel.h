// The folders and items of the store as one tree: each folder's rows are its sub-folders and its
// items. Filled through fetch jobs on the event loop after construction, then kept up to date by
// the monitor given to it (which decides what is watched and how items are filled in).
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/olvenda_export.h"

#include <QAbstractItemModel>

#include <memory>

namespace Olvenda
{
class EntityTreeModelPrivate;
class Monitor;

class OLVENDA_EXPORT EntityTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles
    {
        ItemIdRole = Qt::UserRole + 1,
        // The row's Item (an invalid one for a folder row).
        ItemRole = Qt::UserRole + 2,
        MimeTypeRole = Qt::UserRole + 3,
        RemoteIdRole = Qt::UserRole + 4,
        CollectionIdRole = Qt::UserRole + 5,
        // The folder of a folder row; for an item row its folder.
        CollectionRole = Qt::UserRole + 11,
        ParentCollectionRole = Qt::UserRole + 12,
        UnreadCountRole = Qt::UserRole + 13,
    };
    Q_ENUM(Roles)

    explicit EntityTreeModel(Monitor *monitor, QObject *parent = nullptr);
    ~EntityTreeModel() override;

    Monitor *monitor() const;
    // Folders only, no items (for folder choosers). Takes effect when set before the model is
    // filled, that is right after construction.
    void setItemPopulation(bool items);
    // True once the folders and the items of every folder are in.
    bool isFullyPopulated() const;
    // False while the folder's items are still being read from the store (and before the folders
    // are known); a folder that appears later gets its items from the monitor and counts as in.
    bool isCollectionPopulated(Collection::Id id) const;

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The index of the folder in this model or in any proxy over one; invalid when not shown.
    static QModelIndex modelIndexForCollection(
        const QAbstractItemModel *model, const Collection &collection);
    static QModelIndexList modelIndexesForItem(const QAbstractItemModel *model, const Item &item);

Q_SIGNALS:
    void collectionTreeFetched(const Olvenda::Collection::List &collections);
    void collectionPopulated(Olvenda::Collection::Id collectionId);
    void fullyPopulated();

private:
    friend class EntityTreeModelPrivate;
    std::unique_ptr<EntityTreeModelPrivate> const d;
};
}
