// The storage model over the storage service: one row per message of the folders selected in a
// folder selection model over the service's entity tree model. It fills message items from the
// stored items and their MIME messages, derives the threading keys and writes status changes
// back.
#pragma once

#include "rostrel/rostrel_export.h"
#include "storagemodelbase.h"

#include <olvenda/collection.h>
#include <olvenda/item.h>
#include <zuvomime/message.h>

#include <memory>

class QAbstractProxyModel;
class QItemSelectionModel;

namespace Rostrel
{
class StorageModelPrivate;

class ROSTREL_EXPORT StorageModel : public Rostrel::Core::StorageModel
{
    Q_OBJECT
public:
    StorageModel(
        QAbstractItemModel *model, QItemSelectionModel *selectionModel, QObject *parent = nullptr);
    // The proxy, when given, goes on top of the message filter and becomes a child of this model.
    StorageModel(QAbstractItemModel *model, QItemSelectionModel *selectionModel,
        QAbstractProxyModel *proxy, QObject *parent);
    ~StorageModel() override;

    [[nodiscard]] Olvenda::Collection::List displayedCollections() const;
    [[nodiscard]] Olvenda::Item itemForRow(int row) const;
    [[nodiscard]] ZuvoMime::Message::Ptr messageForRow(int row) const;
    [[nodiscard]] Olvenda::Collection parentCollectionForRow(int row) const;
    [[nodiscard]] Olvenda::Collection collectionForId(qint64 id) const;
    void resetModelStorage();

    [[nodiscard]] QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &index) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(
        const QModelIndex &index, int role = Qt::DisplayRole) const override;

    [[nodiscard]] QString id() const override;
    [[nodiscard]] QByteArray storeIdentity() const override;
    [[nodiscard]] bool containsOutboundMessages() const override;
    [[nodiscard]] int initialUnreadRowCountGuess() const override;
    // True while a selected folder's items are still being read from the store.
    [[nodiscard]] bool isPopulating() const override;
    // Drops the rows read ahead: the last run of a large folder holds thousands of them.
    void fillFinished() const override;
    bool initializeMessageItem(
        Rostrel::Core::MessageItem *mi, int row, bool useReceiver) const override;
    void fillMessageItemThreadingData(
        Rostrel::Core::MessageItem *mi, int row, ThreadingDataSubset subset) const override;
    void updateMessageItemData(Rostrel::Core::MessageItem *mi, int row) const override;
    // Changes only the flags that differ from the status last read for the message; a write the
    // storage service refuses makes the row show the stored state again.
    void setMessageItemStatus(
        Rostrel::Core::MessageItem *mi, int row, Olvenda::MessageStatus status) override;
    using QAbstractItemModel::mimeData;
    [[nodiscard]] QMimeData *mimeData(
        const QList<Rostrel::Core::MessageItem *> &items) const override;

    [[nodiscard]] virtual bool isOutBoundFolder(const Olvenda::Collection &folder) const;

private:
    void updateMessageItemData(Rostrel::Core::MessageItem *mi, const Olvenda::Item &item) const;
    friend class StorageModelPrivate;
    std::unique_ptr<StorageModelPrivate> const d;
};
}
