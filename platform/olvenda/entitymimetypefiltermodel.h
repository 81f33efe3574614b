// Keeps the rows of an entity model whose MIME type (folders: Collection::mimeType()) passes:
// none of the excluded types, and one of the included types when any are set.
//
// A message list sits on it over a folder of 100,000 messages and hears of every message deleted
// or arriving one row at a time. It therefore keeps, for each source parent it was asked about,
// only the source rows it filters out (a folder's sub-folders: a handful) instead of a row map of
// every row: a row is found by a binary search over them and a removal or insertion costs as much
// as there are such rows, not as there are messages.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QAbstractProxyModel>
#include <QStringList>

#include <memory>

namespace Olvenda
{
class EntityMimeTypeFilterModelPrivate;

class OLVENDA_EXPORT EntityMimeTypeFilterModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    enum HeaderGroup
    {
        EntityTreeHeaders = 0,
        CollectionTreeHeaders = 1,
        ItemListHeaders = 2,
    };

    explicit EntityMimeTypeFilterModel(QObject *parent = nullptr);
    ~EntityMimeTypeFilterModel() override;

    void addMimeTypeInclusionFilter(const QString &mimeType);
    void addMimeTypeInclusionFilters(const QStringList &mimeTypes);
    void addMimeTypeExclusionFilter(const QString &mimeType);
    void addMimeTypeExclusionFilters(const QStringList &mimeTypes);
    void clearFilters();
    QStringList mimeTypeInclusionFilters() const;
    QStringList mimeTypeExclusionFilters() const;

    // Kept for the views that ask; the headers themselves come from the source.
    void setHeaderGroup(int group);
    int headerGroup() const;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // Asked once for every source row when its parent is first shown, when it arrives and when
    // its data changes.
    virtual bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const;
    // The filters changed: every row is asked again (shown as a reset).
    void invalidateFilter();

private:
    friend class EntityMimeTypeFilterModelPrivate;
    std::unique_ptr<EntityMimeTypeFilterModelPrivate> const d;
};
}
