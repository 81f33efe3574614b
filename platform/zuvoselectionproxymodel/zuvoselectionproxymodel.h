// Shows the parts of a source tree that a selection model selects. Only one behaviour is built:
// ChildrenOfExactSelection, a flat list of the direct children of each selected index, in the
// order of the selection (an index selected twice, or in several columns, counts once).
//
// The selection model may work on the source model or on a proxy chain above it; selected
// indexes are mapped down to the source. A change of selection resets the model; inserts,
// removals and data changes under a selected index are forwarded as such.
#pragma once

#include "zuvoselectionproxymodel/zuvoselectionproxymodel_export.h"

#include <QAbstractProxyModel>

#include <memory>

class QItemSelectionModel;
class ZuvoSelectionProxyModelPrivate;

class ZUVOSELECTIONPROXYMODEL_EXPORT ZuvoSelectionProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    enum FilterBehavior
    {
        SubTrees = 0,
        SubTreeRoots = 1,
        SubTreesWithoutRoots = 2,
        ExactSelection = 3,
        ChildrenOfExactSelection = 4,
    };
    Q_ENUM(FilterBehavior)

    explicit ZuvoSelectionProxyModel(
        QItemSelectionModel *selectionModel, QObject *parent = nullptr);
    ~ZuvoSelectionProxyModel() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    QItemSelectionModel *selectionModel() const;

    // Other behaviours are kept but shown as ChildrenOfExactSelection.
    void setFilterBehavior(FilterBehavior behavior);
    FilterBehavior filterBehavior() const;

    // The selected source indexes whose children are shown, in order.
    QModelIndexList sourceRootIndexes() const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;

private:
    friend class ZuvoSelectionProxyModelPrivate;
    std::unique_ptr<ZuvoSelectionProxyModelPrivate> const d;
};
