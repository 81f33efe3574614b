// The threaded message list of the selected folders as a plain item model, for programs that show
// no message list view: a fixed one-column theme, threading by references and subject, newest
// threads first, with look-ups by storage item id and by thread.
#pragma once

#include "aggregation.h"
#include "rostrel/rostrel_export.h"

#include <QIdentityProxyModel>

#include <memory>

class QItemSelectionModel;

namespace Rostrel
{
class MessageModelPrivate;

class ROSTREL_EXPORT MessageModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit MessageModel(QObject *parent = nullptr);
    ~MessageModel() override;

    // Neither model is owned; each may be destroyed at any time, which empties the list.
    void setEntityTreeModel(QAbstractItemModel *model);
    void setCollectionSelectionModel(QItemSelectionModel *selectionModel);

    // A change refills the whole list.
    void setThreading(Rostrel::Core::Aggregation::Threading threading);
    [[nodiscard]] Rostrel::Core::Aggregation::Threading threading() const;

    // The first row, breadth first, showing that storage item; invalid for ids of 0 or less.
    [[nodiscard]] QModelIndex indexForItemId(qint64 id) const;
    [[nodiscard]] QModelIndex threadRoot(const QModelIndex &index) const;
    // The row's id and those of its whole thread below it, in pre-order.
    [[nodiscard]] QList<qint64> threadItemIds(const QModelIndex &index) const;

private:
    friend class MessageModelPrivate;
    std::unique_ptr<MessageModelPrivate> const d;
};
}
