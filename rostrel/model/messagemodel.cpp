/*
 * Passes the messages of the selected folders through a StorageModel into the threading Model and
 * exposes the result as an identity proxy. The list is filled only while both the entity tree
 * model and the collection selection model are set; replacing or losing either one rebuilds the
 * storage model. The Model works against a view interface, so an adapter that does nothing answers
 * its calls. Look-ups walk the proxy's own rows and read the storage item id from role
 * Qt::UserRole + 1.
 */
#include "messagemodel.h"

#include "model.h"
#include "modelviewinterface.h"
#include "sortorder.h"
#include "storagemodel.h"
#include "theme.h"

#include <QItemSelectionModel>
#include <QPointer>

#include <vector>

using namespace Rostrel;
using namespace Rostrel::Core;

namespace
{
// The view of a model that nobody looks at: every request to show, expand or select is dropped.
class MessageModelViewAdapter : public ModelViewInterface
{
public:
    QModelIndex currentIndex() const override { return {}; }
    QItemSelectionModel *selectionModel() const override { return mSelectionModel; }
    bool isExpanded(const QModelIndex &) const override { return false; }
    void expand(const QModelIndex &) override { }
    bool isAnimated() const override { return false; }
    void setAnimated(bool) override { }
    void setRootIsDecorated(bool) override { }
    void setRowHidden(int, const QModelIndex &, bool) override { }
    bool isRowHidden(int, const QModelIndex &) const override { return false; }
    void expandAncestorsOf(Item *) override { }
    MessageItem *messageItemAfter(Item *, MessageTypeFilter, bool) override { return nullptr; }
    MessageItem *messageItemBefore(Item *, MessageTypeFilter, bool) override { return nullptr; }
    int newestItemsScrollEdge() const override { return 0; }
    QRect visualRect(const QModelIndex &) const override { return {}; }
    QScrollBar *verticalScrollBar() const override { return nullptr; }
    void setIgnoreUpdateGeometries(bool) override { }
    void updateGeometries() override { }
    void modelAboutToEmitLayoutChanged() override { }
    void modelEmittedLayoutChanged() override { }
    void suspendSelectionUpdates(bool) override { }
    void modelFinishedLoading() override { }
    bool selectFirstMessageItem(MessageTypeFilter, bool) override { return false; }
    void setCurrentMessageItem(MessageItem *, bool) override { }
    void setCurrentIndex(const QModelIndex &) override { }
    void selectionChanged(const QItemSelection &, const QItemSelection &) override { }

    // Null until the Model exists, since the selection model is built on top of it. The adapter
    // does not own it.
    QItemSelectionModel *mSelectionModel = nullptr;
};
}

namespace Rostrel
{
class MessageModelPrivate
{
public:
    explicit MessageModelPrivate(MessageModel *owner);
    ~MessageModelPrivate();

    void rebuildStorageModel();

    MessageModel *const q;
    Theme *theme = nullptr;
    Aggregation aggregation;
    SortOrder sortOrder;
    MessageModelViewAdapter *viewAdapter = nullptr;
    Model *model = nullptr;
    QItemSelectionModel *selectionModel = nullptr;
    Rostrel::StorageModel *storageModel = nullptr;
    // Not owned: the QPointer turns null by itself when the outside model is destroyed, and
    // rebuildStorageModel() tests for that.
    QPointer<QAbstractItemModel> entityTreeModel;
    QPointer<QItemSelectionModel> collectionSelectionModel;
    // Has to match the value given to the aggregation in the constructor, because setThreading()
    // compares with this one and does nothing on a match.
    Aggregation::Threading threading = Aggregation::PerfectReferencesAndSubject;
};
}

MessageModelPrivate::MessageModelPrivate(MessageModel *owner)
    : q(owner)
{
    theme = new Theme();
    auto *column = new Theme::Column();
    column->setMessageSorting(SortOrder::SortMessagesByDateTimeOfMostRecent);
    auto *messageRow = new Theme::Row();
    messageRow->addLeftItem(new Theme::ContentItem(Theme::ContentItem::Subject));
    column->addMessageRow(messageRow);
    auto *headerRow = new Theme::Row();
    headerRow->addLeftItem(new Theme::ContentItem(Theme::ContentItem::GroupHeaderLabel));
    column->addGroupHeaderRow(headerRow);
    theme->addColumn(column);

    aggregation.setGrouping(Aggregation::NoGrouping);
    aggregation.setThreading(Aggregation::PerfectReferencesAndSubject);
    aggregation.setThreadLeader(Aggregation::MostRecentMessage);
    aggregation.setThreadExpandPolicy(Aggregation::NeverExpandThreads);
    aggregation.setFillViewStrategy(Aggregation::FavorInteractivity);

    sortOrder.setMessageSorting(SortOrder::SortMessagesByDateTimeOfMostRecent);
    sortOrder.setMessageSortDirection(SortOrder::Descending);

    // The order follows the dependencies: the Model needs the adapter, the selection model needs
    // the Model, and only then can the adapter be given the selection model.
    viewAdapter = new MessageModelViewAdapter();
    model = new Model(viewAdapter, q);
    selectionModel = new QItemSelectionModel(model, q);
    viewAdapter->mSelectionModel = selectionModel;
    // Theme, sort order and aggregation are in place before any storage model is set, so the first
    // fill already uses them.
    model->setTheme(theme);
    model->setSortOrder(&sortOrder);
    model->setAggregation(&aggregation);
}

// The storage model is detached before it is deleted, and the Model goes while the adapter and
// theme it was given still exist. This runs before the owner's QObject destructor, so children
// deleted here are not deleted a second time.
MessageModelPrivate::~MessageModelPrivate()
{
    model->setStorageModel(nullptr, PreSelectLastSelected);
    delete storageModel;
    delete model;
    delete selectionModel;
    entityTreeModel.clear();
    collectionSelectionModel.clear();
    delete viewAdapter;
    delete theme;
}

// Detaches the old storage model before deleting it, so the Model is not left with a dead pointer.
// If either outside model is missing, storageModel stays null and the list empty.
void MessageModelPrivate::rebuildStorageModel()
{
    model->setStorageModel(nullptr, PreSelectLastSelected);
    delete storageModel;
    storageModel = nullptr;
    if (entityTreeModel && collectionSelectionModel) {
        storageModel = new Rostrel::StorageModel(entityTreeModel, collectionSelectionModel, q);
        model->setStorageModel(storageModel, PreSelectNone);
    }
}

MessageModel::MessageModel(QObject *parent)
    : QIdentityProxyModel(parent)
    , d(new MessageModelPrivate(this))
{
    setSourceModel(d->model);
}

MessageModel::~MessageModel()
{
    // The private object, and the Model with it, is destroyed after this body, so the proxy has to
    // let go of its source first.
    setSourceModel(nullptr);
}

void MessageModel::setEntityTreeModel(QAbstractItemModel *model)
{
    // Setting the model already in use would otherwise rebuild and refill the list for nothing.
    if (model == d->entityTreeModel.data() && (model || d->entityTreeModel.isNull())) {
        return;
    }
    d->entityTreeModel = model;
    if (model) {
        connect(model, &QObject::destroyed, this, [this] {
            // The connection to a replaced model stays, so its destruction also ends up here. A
            // QPointer is cleared before destroyed() is emitted: null means that no current model
            // is left, while a live successor keeps its list.
            if (!d->entityTreeModel) {
                d->rebuildStorageModel();
            }
        });
    }
    d->rebuildStorageModel();
}

void MessageModel::setCollectionSelectionModel(QItemSelectionModel *selectionModel)
{
    if (selectionModel == d->collectionSelectionModel.data()
        && (selectionModel || d->collectionSelectionModel.isNull())) {
        return;
    }
    d->collectionSelectionModel = selectionModel;
    if (selectionModel) {
        connect(selectionModel, &QObject::destroyed, this, [this] {
            if (!d->collectionSelectionModel) {
                d->rebuildStorageModel();
            }
        });
    }
    d->rebuildStorageModel();
}

void MessageModel::setThreading(Aggregation::Threading threading)
{
    if (threading == d->threading) {
        return;
    }
    d->threading = threading;
    d->aggregation.setThreading(threading);
    d->model->setAggregation(&d->aggregation);
    // Setting the same storage model again makes the Model refill the list with the new threading.
    // Without one, the aggregation simply waits for the next.
    if (d->storageModel) {
        d->model->setStorageModel(d->storageModel, PreSelectNone);
    }
}

Aggregation::Threading MessageModel::threading() const
{
    return d->threading;
}

QModelIndex MessageModel::indexForItemId(qint64 id) const
{
    if (id <= 0) {
        return {};
    }
    QList<QModelIndex> queue;
    for (int r = 0, n = rowCount(); r < n; ++r) {
        queue << index(r, 0);
    }
    for (qsizetype i = 0; i < queue.size(); ++i) {
        // A copy, not a reference, because appending below may move the queue's storage. With top
        // rows A and B, and A1 under A, the order of visits is A, B, A1.
        const QModelIndex current = queue.at(i);
        // A row without an id converts to 0, which cannot match because ids of 0 or less were
        // turned away above.
        if (current.data(Qt::UserRole + 1).toLongLong() == id) {
            return current;
        }
        for (int r = 0, n = rowCount(current); r < n; ++r) {
            queue << index(r, 0, current);
        }
    }
    return {};
}

QModelIndex MessageModel::threadRoot(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return {};
    }
    QModelIndex root = index;
    // The constructor turns grouping off, so the top-level row reached here is a message and not a
    // group header.
    while (root.parent().isValid()) {
        root = root.parent();
    }
    return root;
}

// Starts at the given row, not at the top of its thread; pass the result of threadRoot() to get
// the whole thread.
QList<qint64> MessageModel::threadItemIds(const QModelIndex &index) const
{
    QList<qint64> ids;
    if (!index.isValid()) {
        return ids;
    }
    // Depth first, a row before the rows below it, without a call for each level.
    std::vector<QModelIndex> pending { index };
    while (!pending.empty()) {
        const QModelIndex row = pending.back();
        pending.pop_back();
        const qint64 id = row.data(Qt::UserRole + 1).toLongLong();
        // A row without a positive id is left out, but the rows below it are still visited.
        if (id > 0) {
            ids << id;
        }
        // Pushed last to first, so that the first child is taken next. The call needs this->
        // because the parameter hides the method index().
        for (int r = rowCount(row) - 1; r >= 0; --r) {
            pending.push_back(this->index(r, 0, row));
        }
    }
    return ids;
}
