// The tree model that the message list view shows: it reads the flat rows of a storage model into
// message items in time-sliced passes, threads them, gathers them under group headers, keeps every
// level sorted and hides the rows that the quick-search filter rejects. It reaches its view only
// through the model-view interface, so a model without a view works the same way.
#pragma once

#include "messageitemsetmanager.h"
#include "modelviewinterface.h"
#include "rostrel/rostrel_export.h"

#include <QAbstractItemModel>

#include <memory>

namespace Rostrel
{
namespace Core
{
class Aggregation;
class Filter;
class Item;
class MessageItem;
class ModelPrivate;
class SortOrder;
class StorageModel;
class Theme;

class ROSTREL_EXPORT Model : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Neither the view interface nor any option set is owned; they must outlive the model.
    explicit Model(ModelViewInterface *modelViewInterface, QObject *parent = nullptr);
    ~Model() override;

    // None unbinds. Set aggregation, theme and sort order first: they are read by the binding.
    void setStorageModel(
        StorageModel *storageModel, PreSelectionMode preSelectionMode = PreSelectLastSelected);
    [[nodiscard]] StorageModel *storageModel() const;

    void setAggregation(const Aggregation *aggregation);
    void setTheme(const Theme *theme);
    void setSortOrder(const SortOrder *sortOrder);
    [[nodiscard]] const SortOrder *sortOrder() const;
    // Not owned; none shows every row.
    void setFilter(const Filter *filter);
    void setPreSelectionMode(PreSelectionMode mode);

    [[nodiscard]] Item *rootItem() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] MessageItem *messageItemForStorageRow(int row) const;
    [[nodiscard]] QModelIndex indexForItem(Item *item, int column) const;

    [[nodiscard]] MessageItemSetReference createPersistentSet(const QList<MessageItem *> &items);
    [[nodiscard]] QList<MessageItem *> persistentSetCurrentMessageItemList(
        MessageItemSetReference ref);
    void deletePersistentSet(MessageItemSetReference ref);

    [[nodiscard]] QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &index) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(
        const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QMimeData *mimeData(const QModelIndexList &indexes) const override;

Q_SIGNALS:
    void statusMessage(const QString &message);

private:
    friend class ModelPrivate;
    std::unique_ptr<ModelPrivate> const d;
};
}
}
