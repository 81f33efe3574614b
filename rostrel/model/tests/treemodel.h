// A plain item model over a list-item tree that records the row announcements it is asked to
// make, so that tests can check what a view would have been told.
#pragma once

#include "rostrel/model/item.h"

#include <QAbstractItemModel>
#include <QStringList>

// The invalid index stands for the root passed in, and a valid index carries its item in the
// internal pointer. The model keeps plain pointers and owns nothing, so the tree has to outlive
// it.
class TreeModel : public QAbstractItemModel
{
public:
    explicit TreeModel(Rostrel::Core::Item *root)
        : mRoot(root)
    {
        // The model listens to its own signals. Both are sent before the rows change, so the
        // numbers in the log are the announced first and last row: three rows put at the top of
        // the root give "insert root 0-2".
        connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &p, int f, int l) {
                log << QStringLiteral("insert %1 %2-%3").arg(name(p)).arg(f).arg(l);
            });
        connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &p, int f, int l) {
                log << QStringLiteral("remove %1 %2-%3").arg(name(p)).arg(f).arg(l);
            });
    }

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        Rostrel::Core::Item *p = parent.isValid()
            ? static_cast<Rostrel::Core::Item *>(parent.internalPointer())
            : mRoot;
        Rostrel::Core::Item *child = p->childItem(row);
        return child ? createIndex(row, column, child) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex &index) const override
    {
        auto *item = static_cast<Rostrel::Core::Item *>(index.internalPointer());
        Rostrel::Core::Item *p = item ? item->parent() : nullptr;
        // A top-level item has the root as its parent, and the root has no index of its own, so
        // the answer is the invalid index.
        if (!p || p == mRoot) {
            return {};
        }
        return createIndex(p->parent()->indexOfChildItem(p), 0, p);
    }
    int rowCount(const QModelIndex &parent) const override
    {
        Rostrel::Core::Item *p = parent.isValid()
            ? static_cast<Rostrel::Core::Item *>(parent.internalPointer())
            : mRoot;
        // A parent that is not viewable reports no rows, even when it has children.
        return p->isViewable() ? p->childItemCount() : 0;
    }
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole) {
            return {};
        }
        return static_cast<Rostrel::Core::Item *>(index.internalPointer())->subject();
    }

    QString name(const QModelIndex &index) const
    {
        return index.isValid() ? index.data().toString() : QStringLiteral("root");
    }

    QStringList log;

private:
    Rostrel::Core::Item *mRoot;
};
