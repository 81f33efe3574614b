#include "model.h"
#include "model_p.h"

#include "filter.h"
#include "item_p.h"
#include "manager.h"
#include "rostrel_debug.h"
#include "storagemodelbase.h"
#include "theme.h"

#include <medulo/core/dateformatter.h>
#include <medulo/core/stringutil.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

using namespace Rostrel::Core;

namespace
{
constexpr int SelectRows = 0x22;

bool isZero(const ThreadingKey &key)
{
    for (quint8 byte : key) {
        if (byte) {
            return false;
        }
    }
    return true;
}

// The one timer of the process that looks for a change of the calendar day.
QTimer *dateChangeTimer()
{
    static QTimer *timer = [] {
        auto *t = new QTimer(QCoreApplication::instance());
        t->setInterval(60000);
        return t;
    }();
    return timer;
}

// The sort keys: each answers whether a stands at least where b stands.
int compareTexts(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

struct DateKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        if (a->date() == b->date()) {
            return a->subject() >= b->subject();
        }
        if (a->date() == UnknownDate) {
            return false;
        }
        if (b->date() == UnknownDate) {
            return true;
        }
        return a->date() >= b->date();
    }
};

struct MaxDateKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        if (a->maxDate() == b->maxDate()) {
            return a->subject() >= b->subject();
        }
        return a->maxDate() >= b->maxDate();
    }
};

template<typename Text>
bool textThenDate(const Item *a, const Item *b, Text text)
{
    const int c = compareTexts(text(a), text(b));
    if (c != 0) {
        return c > 0;
    }
    return a->date() >= b->date();
}

struct SenderOrReceiverKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(a, b, [](const Item *i) -> const QString & {
            return i->senderOrReceiver();
        });
    }
};

struct SenderKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(a, b, [](const Item *i) -> const QString & {
            return i->sender();
        });
    }
};

struct ReceiverKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(a, b, [](const Item *i) -> const QString & {
            return i->receiver();
        });
    }
};

struct SubjectKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return textThenDate(a, b, [](const Item *i) {
            return Medulo::StringUtil::stripOffPrefixes(i->subject());
        });
    }
};

template<typename State>
bool stateThenDate(const Item *a, const Item *b, State state)
{
    const bool sa = state(a);
    const bool sb = state(b);
    if (sa != sb) {
        return sa;
    }
    return a->date() >= b->date();
}

struct SizeKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        if (a->size() != b->size()) {
            return a->size() > b->size();
        }
        return a->date() >= b->date();
    }
};

struct ActionItemKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) {
            return i->status().isToAct();
        });
    }
};

struct UnreadKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) {
            return !i->status().isRead();
        });
    }
};

struct ImportantKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) {
            return !i->status().isImportant();
        });
    }
};

struct AttachmentKey {
    static bool atLeast(const Item *a, const Item *b)
    {
        return stateThenDate(a, b, [](const Item *i) {
            return !i->status().hasAttachment();
        });
    }
};

template<typename Key, bool Descending>
bool ordered(const Item *a, const Item *b)
{
    return Descending ? Key::atLeast(b, a) : Key::atLeast(a, b);
}

template<typename Key, bool Descending>
int sortedPosition(const QList<Item *> &c, const Item *x)
{
    const int n = int(c.count());
    if (!Descending) {
        if (Key::atLeast(x, c[n - 1])) {
            return n;
        }
    } else if (Key::atLeast(x, c[0])) {
        return 0;
    }
    int lo = 0;
    int hi = n - 1;
    while (true) {
        const int mid = (lo + hi) / 2;
        const bool t = Descending ? Key::atLeast(x, c[mid]) : Key::atLeast(c[mid], x);
        if (t) {
            if (lo >= hi) {
                return mid;
            }
            hi = mid - 1;
        } else {
            if (lo >= hi) {
                return mid + 1;
            }
            lo = mid + 1;
        }
    }
}

template<typename Key, bool Descending>
bool outOfOrder(const QList<Item *> &c, int r)
{
    const int n = int(c.count());
    const Item *x = c[r];
    if (r > 0 && !ordered<Key, Descending>(x, c[r - 1])) {
        return true;
    }
    if (r >= n - 1) {
        return false;
    }
    return !ordered<Key, Descending>(c[r + 1], x);
}

// Sort position or order check by a key chosen at run time; the comparisons run without dispatch.
template<typename Op>
auto byMessageSorting(SortOrder::MessageSorting sorting, bool descending, Op op)
{
#define ROSTREL_KEY(Value, Key)                                                                    \
    case SortOrder::Value:                                                                         \
        return descending ? op.template operator()<Key, true>() : op.template operator()<Key, false>();
    switch (sorting) {
        ROSTREL_KEY(SortMessagesByDateTime, DateKey)
        ROSTREL_KEY(SortMessagesByDateTimeOfMostRecent, MaxDateKey)
        ROSTREL_KEY(SortMessagesBySenderOrReceiver, SenderOrReceiverKey)
        ROSTREL_KEY(SortMessagesBySender, SenderKey)
        ROSTREL_KEY(SortMessagesByReceiver, ReceiverKey)
        ROSTREL_KEY(SortMessagesBySubject, SubjectKey)
        ROSTREL_KEY(SortMessagesBySize, SizeKey)
        ROSTREL_KEY(SortMessagesByActionItemStatus, ActionItemKey)
        ROSTREL_KEY(SortMessagesByUnreadStatus, UnreadKey)
        ROSTREL_KEY(SortMessagesByImportantStatus, ImportantKey)
        ROSTREL_KEY(SortMessagesByAttachmentStatus, AttachmentKey)
    default:
        return op.none();
    }
}

template<typename Op>
auto byGroupSorting(SortOrder::GroupSorting sorting, SortOrder::SortDirection direction, Op op)
{
    if (direction != SortOrder::Ascending && direction != SortOrder::Descending) {
        return op.none();
    }
    const bool descending = direction == SortOrder::Descending;
    switch (sorting) {
        ROSTREL_KEY(SortGroupsByDateTime, DateKey)
        ROSTREL_KEY(SortGroupsByDateTimeOfMostRecent, MaxDateKey)
        ROSTREL_KEY(SortGroupsBySenderOrReceiver, SenderOrReceiverKey)
        ROSTREL_KEY(SortGroupsBySender, SenderKey)
        ROSTREL_KEY(SortGroupsByReceiver, ReceiverKey)
#undef ROSTREL_KEY
    default:
        return op.none();
    }
}

struct PositionOp {
    const QList<Item *> &children;
    const Item *child;
    template<typename Key, bool Descending>
    int operator()() const
    {
        return sortedPosition<Key, Descending>(children, child);
    }
    int none() const
    {
        return int(children.count());
    }
};

struct OrderOp {
    const QList<Item *> &children;
    int row;
    template<typename Key, bool Descending>
    bool operator()() const
    {
        return outOfOrder<Key, Descending>(children, row);
    }
    bool none() const
    {
        return false;
    }
};

int changeFlagOf(SortOrder::MessageSorting sorting)
{
    switch (sorting) {
    case SortOrder::SortMessagesByDateTime:
        return ChangeDate;
    case SortOrder::SortMessagesByDateTimeOfMostRecent:
        return ChangeMaxDate;
    case SortOrder::SortMessagesByActionItemStatus:
        return ChangeActionItem;
    case SortOrder::SortMessagesByUnreadStatus:
        return ChangeUnread;
    case SortOrder::SortMessagesByImportantStatus:
        return ChangeImportant;
    case SortOrder::SortMessagesByAttachmentStatus:
        return ChangeAttachment;
    default:
        return 0;
    }
}

// The list tables are sorted by date, then by identity.
bool datedBefore(const MessageItem *a, const MessageItem *b)
{
    if (a->date() != b->date()) {
        return a->date() < b->date();
    }
    return std::less<const MessageItem *>()(a, b);
}

void indexInList(std::unordered_map<ThreadingKey, QList<MessageItem *>, ThreadingKeyHash> &table, const ThreadingKey &key, MessageItem *mi)
{
    QList<MessageItem *> &list = table[key];
    list.insert(std::lower_bound(list.begin(), list.end(), mi, datedBefore), mi);
}

void unindexFromList(std::unordered_map<ThreadingKey, QList<MessageItem *>, ThreadingKeyHash> &table, const ThreadingKey &key, MessageItem *mi)
{
    auto it = table.find(key);
    if (it == table.end()) {
        return;
    }
    QList<MessageItem *> &list = it->second;
    auto pos = std::lower_bound(list.begin(), list.end(), mi, datedBefore);
    if (pos != list.end() && *pos == mi) {
        list.erase(pos);
    } else {
        // The date changed behind the list's back; find it the slow way.
        list.removeOne(mi);
    }
    if (list.isEmpty()) {
        table.erase(it);
    }
}
}

ModelPrivate::ModelPrivate(Model *owner, ModelViewInterface *view)
    : q(owner)
    , view(view)
{
}

ModelPrivate::~ModelPrivate()
{
    qDeleteAll(fillJobs);
    fillJobs.clear();
    notificationTarget = q;
    oldestItem = nullptr;
    newestItem = nullptr;
    preSelectedItem = nullptr;
    currentItemToRestore = nullptr;
    deleteDetachedQueued();
    delete itemSetManager;
    delete rowMapper;
    delete rootItem;
}

// Deletes, once each, every queued or orphaned message that no tree owns, and empties the queues:
// a message can wait in several of them at once.
void ModelPrivate::deleteDetachedQueued()
{
    QSet<MessageItem *> detached;
    auto collect = [&detached](const QList<MessageItem *> &queue) {
        for (MessageItem *mi : queue) {
            if (!mi->parent()) {
                detached.insert(mi);
            }
        }
    };
    collect(parentLookupQueue);
    collect(subjectGuessQueue);
    collect(groupAttachQueue);
    for (auto it = orphanedChildren.cbegin(); it != orphanedChildren.cend(); ++it) {
        if (!it.key()->parent()) {
            detached.insert(it.key());
        }
    }
    parentLookupQueue.clear();
    subjectGuessQueue.clear();
    groupAttachQueue.clear();
    orphanedChildren.clear();
    qDeleteAll(detached);
    delete spareItem;
    spareItem = nullptr;
}

void ModelPrivate::clear()
{
    if (!notificationTarget) {
        // A job that disconnected the view opened a layout change; it is closed before the reset.
        reconnectView();
    }
    q->beginResetModel();
    fillTimer.stop();
    preSelectionMode = PreSelectNone;
    oldestItem = nullptr;
    newestItem = nullptr;
    preSelectedItem = nullptr;
    rowMapper->storageReset();
    qDeleteAll(fillJobs);
    fillJobs.clear();
    notificationTarget = q;
    deleteDetachedQueued();
    groupHeadersByLabel.clear();
    groupHeadersToUpdate.clear();
    groupHeadersToUpdateSet.clear();
    itemsByMessageId.clear();
    waitingForParent.clear();
    itemsByReferences.clear();
    itemsBySubject.clear();
    threadingCache.clearLoadedItems();
    chunkTimeMs = 100;
    idleTimeMs = 10;
    checkEvery = 10;
    delete itemSetManager;
    itemSetManager = nullptr;
    currentItemToRestore = nullptr;
    todayDate = QDate::currentDate();
    rootItem->killAllChildItems();
    q->endResetModel();
    if (QItemSelectionModel *selection = view->selectionModel()) {
        selection->clearSelection();
    }
}

void ModelPrivate::onStorageHeaderDataChanged()
{
    if (!storageModel) {
        return;
    }
    const bool outbound = storageModel->containsOutboundMessages();
    if (outbound != useReceiver) {
        useReceiver = outbound;
        Q_EMIT q->headerDataChanged(Qt::Horizontal, 0, q->columnCount() - 1);
    }
}

void ModelPrivate::checkDate()
{
    if (!storageModel || loading || !fillJobs.isEmpty() || todayDate == QDate::currentDate()) {
        return;
    }
    if (Manager *manager = Manager::instance()) {
        manager->dateFormatter()->invalidateReferenceDate();
    }
    q->setStorageModel(storageModel, PreSelectLastSelected);
}

void ModelPrivate::applyFilterToTree()
{
    if (!rootItem->childItems()) {
        return;
    }
    filterOverWholeTree = true;
    const bool cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    const QList<Item *> children = *rootItem->childItems();
    for (Item *child : children) {
        applyFilterToSubtree(child, QModelIndex());
    }
    if (cursor) {
        QApplication::restoreOverrideCursor();
    }
    filterOverWholeTree = false;
}

bool ModelPrivate::applyFilterToSubtree(Item *item, const QModelIndex &parentIndex)
{
    if (!viewConnected()) {
        qCWarning(ROSTREL_LOG) << "Cannot apply filter, the UI must be not disconnected.";
        return true;
    }
    const QModelIndex index = q->indexForItem(item, 0);
    const int row = index.row();
    if (item->hasChildren()) {
        bool childMatches = false;
        const QList<Item *> children = *item->childItems();
        for (Item *child : children) {
            if (applyFilterToSubtree(child, index)) {
                childMatches = true;
            }
        }
        if (!filter) {
            view->setRowHidden(row, parentIndex, false);
            return true;
        }
        if (childMatches) {
            view->setRowHidden(row, parentIndex, false);
            if (!view->isExpanded(index)) {
                const bool animated = view->isAnimated();
                view->setAnimated(false);
                view->expand(index);
                view->setAnimated(animated);
            }
            return true;
        }
    }
    if (!filter) {
        view->setRowHidden(row, parentIndex, false);
        return true;
    }
    if (item->type() != Item::Message) {
        view->setRowHidden(row, parentIndex, true);
        return false;
    }
    if (filter->match(static_cast<MessageItem *>(item))) {
        view->setRowHidden(row, parentIndex, false);
        return true;
    }
    if (view->isRowHidden(row, parentIndex) || filterOverWholeTree) {
        view->setRowHidden(row, parentIndex, true);
        return false;
    }
    view->setRowHidden(row, parentIndex, false);
    return true;
}

Model::Model(ModelViewInterface *modelViewInterface, QObject *parent)
    : QAbstractItemModel(parent)
    , d(new ModelPrivate(this, modelViewInterface))
{
    d->rootItem = new Item(Item::InvisibleRoot);
    d->rootItem->setViewable(nullptr, true);
    d->fillTimer.setSingleShot(true);
    connect(&d->fillTimer, &QTimer::timeout, this, [this] {
        d->runFillStep();
    });
    d->rowMapper = new ModelInvariantRowMapper();
    d->notificationTarget = this;
    d->todayLabel = zuvoi18n("Today");
    d->yesterdayLabel = zuvoi18n("Yesterday");
    d->unknownLabel = zuvoi18nc("Unknown date", "Unknown");
    d->lastWeekLabel = zuvoi18n("Last Week");
    d->twoWeeksAgoLabel = zuvoi18n("Two Weeks Ago");
    d->threeWeeksAgoLabel = zuvoi18n("Three Weeks Ago");
    d->fourWeeksAgoLabel = zuvoi18n("Four Weeks Ago");
    d->fiveWeeksAgoLabel = zuvoi18n("Five Weeks Ago");
    d->watchedOrIgnoredBits = Olvenda::MessageStatus::statusIgnored().toQInt32() | Olvenda::MessageStatus::statusWatched().toQInt32();
    QTimer *timer = dateChangeTimer();
    connect(timer, &QTimer::timeout, this, [this] {
        d->checkDate();
    });
    if (!timer->isActive()) {
        timer->start();
    }
}

Model::~Model()
{
    d->fillTimer.stop();
}

void Model::setStorageModel(StorageModel *storageModel, PreSelectionMode preSelectionMode)
{
    if (d->bindDepth++ != 0) {
        --d->bindDepth;
        return;
    }
    d->clear();
    if (d->storageModel) {
        for (const QMetaObject::Connection &c : std::as_const(d->storageConnections)) {
            disconnect(c);
        }
        d->storageConnections.clear();
    }
    StorageModel *old = d->storageModel;
    d->storageModel = storageModel;
    if (storageModel) {
        if (storageModel != old && d->threadingCache.isEnabled()) {
            d->threadingCache.save();
        } else if (storageModel == old) {
            qCDebug(ROSTREL_LOG) << "Identical folder reloaded, not saving old threading cache";
        } else {
            qCDebug(ROSTREL_LOG) << "Threading disabled in previous folder, not saving threading cache";
        }
        if (d->threading() != Aggregation::NoThreading) {
            d->threadingCache.setEnabled(true);
            d->threadingCache.load(storageModel->id(), d->aggregation);
        } else {
            d->threadingCache.setEnabled(false);
            qCDebug(ROSTREL_LOG) << "Threading disabled in folder" << storageModel->id() << ", not using threading cache";
        }
        d->preSelectionMode = preSelectionMode;
        d->useReceiver = storageModel->containsOutboundMessages();
        d->storageConnections << connect(storageModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &p, int f, int l) {
            d->onStorageRowsInserted(p, f, l);
        });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &p, int f, int l) {
            d->onStorageRowsRemoved(p, f, l);
        });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::layoutChanged, this, [this] {
            d->onStorageLayoutChanged();
        });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::modelReset, this, [this] {
            d->onStorageLayoutChanged();
        });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
            d->onStorageDataChanged(tl, br);
        });
        d->storageConnections << connect(storageModel, &QAbstractItemModel::headerDataChanged, this, [this] {
            d->onStorageHeaderDataChanged();
        });
        if (storageModel->rowCount(QModelIndex()) > 0) {
            d->planFill();
            d->loading = true;
            d->runFillStep();
        }
    }
    --d->bindDepth;
}

StorageModel *Model::storageModel() const
{
    return d->storageModel;
}

void Model::setAggregation(const Aggregation *aggregation)
{
    d->aggregation = aggregation;
    const bool decorate = aggregation && aggregation->grouping() == Aggregation::NoGrouping && aggregation->threading() != Aggregation::NoThreading;
    d->view->setRootIsDecorated(decorate);
}

void Model::setTheme(const Theme *theme)
{
    d->theme = theme;
}

void Model::setSortOrder(const SortOrder *sortOrder)
{
    d->sortOrder = sortOrder;
}

const SortOrder *Model::sortOrder() const
{
    return d->sortOrder;
}

void Model::setFilter(const Filter *filter)
{
    if (d->filterConnection) {
        disconnect(d->filterConnection);
    }
    d->filter = filter;
    if (filter) {
        d->filterConnection = connect(filter, &Filter::finished, this, [this] {
            d->applyFilterToTree();
        });
    }
    d->applyFilterToTree();
}

void Model::setPreSelectionMode(PreSelectionMode mode)
{
    d->preSelectionMode = mode;
    d->preSelectedItem = nullptr;
}

Item *Model::rootItem() const
{
    return d->rootItem;
}

bool Model::isLoading() const
{
    return d->loading;
}

MessageItem *Model::messageItemForStorageRow(int row) const
{
    if (!d->storageModel) {
        return nullptr;
    }
    return static_cast<MessageItem *>(d->rowMapper->invariantAtStorageRow(row));
}

QModelIndex Model::indexForItem(Item *item, int column) const
{
    if (!d->viewConnected() || !item || !item->parent()) {
        return {};
    }
    const int row = item->parent()->indexOfChildItem(item);
    if (row < 0) {
        return {};
    }
    return createIndex(row, column, item);
}

MessageItemSetReference Model::createPersistentSet(const QList<MessageItem *> &items)
{
    if (!d->itemSetManager) {
        d->itemSetManager = new MessageItemSetManager();
    }
    const MessageItemSetReference ref = d->itemSetManager->createSet();
    for (MessageItem *mi : items) {
        d->itemSetManager->addMessageItem(ref, mi);
    }
    return ref;
}

QList<MessageItem *> Model::persistentSetCurrentMessageItemList(MessageItemSetReference ref)
{
    if (!d->itemSetManager) {
        return {};
    }
    return d->itemSetManager->messageItems(ref);
}

void Model::deletePersistentSet(MessageItemSetReference ref)
{
    if (!d->itemSetManager) {
        return;
    }
    d->itemSetManager->removeSet(ref);
    if (d->itemSetManager->setCount() <= 0) {
        delete d->itemSetManager;
        d->itemSetManager = nullptr;
    }
}

QModelIndex Model::index(int row, int column, const QModelIndex &parent) const
{
    if (!d->viewConnected() || row < 0 || column < 0 || column >= columnCount(parent)) {
        return {};
    }
    Item *parentItem = parent.isValid() ? static_cast<Item *>(parent.internalPointer()) : d->rootItem;
    if (!parentItem || !parentItem->isViewable()) {
        return {};
    }
    Item *child = parentItem->childItem(row);
    if (!child) {
        return {};
    }
    return createIndex(row, column, child);
}

QModelIndex Model::parent(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return {};
    }
    auto *item = static_cast<Item *>(index.internalPointer());
    if (!item || !item->parent()) {
        return {};
    }
    return indexForItem(item->parent(), 0);
}

int Model::rowCount(const QModelIndex &parent) const
{
    if (!d->viewConnected()) {
        return 0;
    }
    if (parent.isValid() && parent.column() > 0) {
        return 0;
    }
    Item *item = parent.isValid() ? static_cast<Item *>(parent.internalPointer()) : d->rootItem;
    if (!item || !item->isViewable()) {
        return 0;
    }
    return item->childItemCount();
}

int Model::columnCount(const QModelIndex &parent) const
{
    if (d->theme && parent.column() <= 0) {
        return int(d->theme->columns().count());
    }
    return 0;
}

QVariant Model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    auto *item = static_cast<Item *>(index.internalPointer());
    switch (role) {
    case Qt::AccessibleTextRole:
        if (item->type() == Item::Message) {
            return static_cast<MessageItem *>(item)->accessibleText(d->theme, index.column());
        }
        if (item->type() == Item::GroupHeader) {
            return index.column() <= 0 ? static_cast<GroupHeaderItem *>(item)->label() : QString();
        }
        return QString();
    case Qt::UserRole + 1:
        if (item->type() == Item::Message) {
            return QVariant::fromValue<qint64>(static_cast<MessageItem *>(item)->storageItemId());
        }
        return {};
    case Qt::UserRole + 2:
        if (item->type() == Item::Message) {
            return QVariant::fromValue(static_cast<MessageItem *>(item)->storageItem());
        }
        return {};
    case Qt::UserRole + 3:
        if (item->type() == Item::Message) {
            return QStringLiteral("message/rfc822");
        }
        return {};
    default:
        return {};
    }
}

QVariant Model::headerData(int section, Qt::Orientation, int role) const
{
    if (!d->theme) {
        return {};
    }
    const Theme::Column *column = d->theme->column(section);
    if (!column) {
        return {};
    }
    if (d->storageModel && role == Qt::DisplayRole && column->isSenderOrReceiver()) {
        return d->useReceiver ? zuvoi18n("Receiver") : zuvoi18n("Sender");
    }
    const bool hasPixmap = !column->pixmapName().isEmpty();
    if ((role == Qt::DisplayRole && !hasPixmap) || (role == Qt::ToolTipRole && hasPixmap)) {
        return column->label();
    }
    if (role == Qt::DecorationRole && hasPixmap) {
        return QIcon::fromTheme(column->pixmapName());
    }
    return {};
}

Qt::ItemFlags Model::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    auto *item = static_cast<Item *>(index.internalPointer());
    if (item->type() == Item::GroupHeader) {
        return Qt::ItemIsEnabled;
    }
    auto *mi = static_cast<MessageItem *>(item);
    if (!mi->isValid() || mi->aboutToBeRemoved() || mi->status().isDeleted()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QMimeData *Model::mimeData(const QModelIndexList &indexes) const
{
    if (!d->storageModel) {
        return nullptr;
    }
    QList<MessageItem *> items;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid()) {
            continue;
        }
        auto *item = static_cast<Item *>(index.internalPointer());
        if (item->type() == Item::Message) {
            items << static_cast<MessageItem *>(item);
        }
    }
    return d->storageModel->mimeData(items);
}

void ModelPrivate::planFill()
{
    const int n = storageModel->rowCount(QModelIndex());
    if (threading() != Aggregation::NoThreading) {
        itemsByMessageId.reserve(size_t(n));
    }
    bool canDisconnect = false;
    if (!filter && aggregation) {
        const auto policy = aggregation->threadExpandPolicy();
        canDisconnect = aggregation->threading() == Aggregation::NoThreading || policy == Aggregation::NeverExpandThreads
            || (policy != Aggregation::AlwaysExpandThreads && storageModel->initialUnreadRowCountGuess() < 1000);
    }
    const auto strategy = aggregation ? aggregation->fillViewStrategy() : Aggregation::FavorInteractivity;
    const bool split = n > 3000 && !canDisconnect;
    switch (strategy) {
    case Aggregation::FavorInteractivity:
        if (split) {
            fillJobs << new ViewFillJob(n - 1000, n - 1, 200, 20, 100, ViewFillJob::Fill, !filter);
            fillJobs << new ViewFillJob(0, n - 1001, 100, 50, 10, ViewFillJob::Fill, false);
        } else {
            fillJobs << new ViewFillJob(0, n - 1, 150, 30, 30, ViewFillJob::Fill, canDisconnect);
        }
        break;
    case Aggregation::FavorSpeed:
        if (split) {
            fillJobs << new ViewFillJob(n - 1000, n - 1, 250, 0, 100, ViewFillJob::Fill, !filter);
            fillJobs << new ViewFillJob(0, n - 1001, 200, 0, 10, ViewFillJob::Fill, false);
        } else {
            fillJobs << new ViewFillJob(0, n - 1, 250, 0, 100, ViewFillJob::Fill, canDisconnect);
        }
        break;
    case Aggregation::BatchNoInteractivity:
        fillJobs << new ViewFillJob(0, n - 1, 60000, 0, 100000, ViewFillJob::Fill, canDisconnect);
        break;
    default:
        qCWarning(ROSTREL_LOG) << "Unrecognized fill view strategy";
        break;
    }
}

void ModelPrivate::runFillStep()
{
    stepStartTime = QDateTime::currentSecsSinceEpoch();
    fillTimer.stop();
    if (!storageModel) {
        return;
    }
    const QModelIndex entryIndex = view->currentIndex();
    Item *entry = entryIndex.isValid() ? static_cast<Item *>(entryIndex.internalPointer()) : nullptr;
    currentItemToRestore = entry;
    const int edge = view->newestItemsScrollEdge();
    int entryTop = 0;
    if (entry && edge == 0) {
        entryTop = view->visualRect(q->indexForItem(entry, 0)).top();
    }
    view->suspendSelectionUpdates(true);
    const bool more = stepJobs();
    if (more) {
        fillTimer.start(idleTimeMs);
    } else {
        if (loading) {
            loading = false;
            view->modelFinishedLoading();
            applyFilterToTree();
        }
        if (preSelectionMode != PreSelectNone) {
            view->suspendSelectionUpdates(false);
            switch (preSelectionMode) {
            case PreSelectFirstUnreadCentered:
                if (view->selectFirstMessageItem(UnreadMessagesOnly, true)) {
                    preSelectedItem = nullptr;
                    preSelectionMode = PreSelectNone;
                    return;
                }
                break;
            case PreSelectNewestCentered:
                view->setCurrentMessageItem(newestItem, true);
                preSelectedItem = nullptr;
                preSelectionMode = PreSelectNone;
                return;
            case PreSelectOldestCentered:
                view->setCurrentMessageItem(oldestItem, true);
                preSelectedItem = nullptr;
                preSelectionMode = PreSelectNone;
                return;
            case PreSelectLastSelected:
            case PreSelectNone:
                break;
            default:
                qCWarning(ROSTREL_LOG) << "ERROR: Unrecognized pre-selection mode " << int(preSelectionMode);
                break;
            }
            if (preSelectedItem) {
                view->setCurrentMessageItem(preSelectedItem, false);
                preSelectedItem = nullptr;
                preSelectionMode = PreSelectNone;
                return;
            }
        }
    }
    bool resumeSelection = true;
    if (viewConnected()) {
        if (!currentItemToRestore) {
            view->suspendSelectionUpdates(false);
            if (entry) {
                view->selectionChanged(QItemSelection(), QItemSelection());
            }
            return;
        }
        const QModelIndex current = view->currentIndex();
        Item *now = current.isValid() ? static_cast<Item *>(current.internalPointer()) : nullptr;
        const QModelIndex restoreIndex = q->indexForItem(currentItemToRestore, 0);
        if (now == currentItemToRestore) {
            if (now != entry && view->selectionModel() && !view->selectionModel()->hasSelection()) {
                view->suspendSelectionUpdates(false);
                resumeSelection = false;
                qCDebug(ROSTREL_LOG) << "Gonna restore selection here" << currentItemToRestore->subject();
                view->selectionModel()->select(restoreIndex, QItemSelectionModel::SelectionFlags(SelectRows));
            }
        } else {
            if (currentItemToRestore != entry) {
                view->suspendSelectionUpdates(false);
                resumeSelection = false;
            }
            qCDebug(ROSTREL_LOG) << "Gonna restore current here" << currentItemToRestore->subject();
            view->setCurrentIndex(restoreIndex);
        }
        if (edge == 0 && entry) {
            const int top = view->visualRect(restoreIndex).top();
            if (top != entryTop) {
                if (QScrollBar *bar = view->verticalScrollBar()) {
                    bar->setValue(bar->value() + top - entryTop);
                }
            }
        }
    }
    if (resumeSelection) {
        view->suspendSelectionUpdates(false);
    }
}

bool ModelPrivate::stepJobs()
{
    QElapsedTimer clock;
    clock.start();
    while (!fillJobs.isEmpty()) {
        ViewFillJob *job = fillJobs.first();
        chunkTimeMs = job->chunkTimeMs;
        idleTimeMs = job->idleTimeMs;
        checkEvery = qMax(1, job->checkEvery);
        // A job that keeps the view connected still tells it of one step as one layout change:
        // every row notification makes the item model visit each persistent index the view keeps
        // (one per expanded thread), which made large folders fill in quadratic time. Between
        // steps the view is connected and up to date. The filter needs the connected view.
        const bool stepDisconnected = !job->disconnectView && !filter && notificationTarget;
        if (job->disconnectView) {
            if (notificationTarget) {
                // The view hears of the whole job as one layout change when it ends.
                disconnectView();
            }
        } else {
            if (stepDisconnected) {
                disconnectView();
            }
            view->setIgnoreUpdateGeometries(true);
        }
        if (runJobPasses(job, clock)) {
            if (stepDisconnected) {
                reconnectViewAndExpand();
            }
            Q_EMIT q->statusMessage(progressText(job));
            if (!job->disconnectView) {
                view->setIgnoreUpdateGeometries(false);
                view->updateGeometries();
            }
            return true;
        }
        if (job->disconnectView || stepDisconnected) {
            reconnectViewAndExpand();
        }
        if (!job->disconnectView) {
            view->setIgnoreUpdateGeometries(false);
            view->updateGeometries();
        }
        fillJobs.removeFirst();
        const int jobChunk = job->chunkTimeMs;
        delete job;
        const qint64 elapsed = clock.elapsed();
        if ((elapsed > jobChunk || elapsed < 0) && !fillJobs.isEmpty()) {
            return true;
        }
    }
    Q_EMIT q->statusMessage(zuvoi18nc("@info:status Finished view fill", "Ready"));
    return false;
}

void ModelPrivate::disconnectView()
{
    // The indexes the view keeps are moved to their items' new places when it is reconnected.
    Q_EMIT q->layoutAboutToBeChanged();
    disconnectedPersistent = q->persistentIndexList();
    disconnectedAlive.clear();
    for (const QModelIndex &index : std::as_const(disconnectedPersistent)) {
        disconnectedAlive.insert(static_cast<Item *>(index.internalPointer()));
    }
    notificationTarget = nullptr;
}

void ModelPrivate::reconnectView()
{
    notificationTarget = q;
    view->modelAboutToEmitLayoutChanged();
    // Rows moved by many insertions at once: the cached rows of the kept items' siblings are set
    // once per parent, instead of each being searched for from a row that is far off.
    QSet<Item *> parents;
    for (const QModelIndex &index : std::as_const(disconnectedPersistent)) {
        auto *item = static_cast<Item *>(index.internalPointer());
        if (disconnectedAlive.contains(item) && item->parent()) {
            parents.insert(item->parent());
        }
    }
    for (Item *parent : std::as_const(parents)) {
        parent->refreshChildIndexGuesses();
    }
    QModelIndexList to;
    to.reserve(disconnectedPersistent.size());
    for (const QModelIndex &index : std::as_const(disconnectedPersistent)) {
        auto *item = static_cast<Item *>(index.internalPointer());
        to << (disconnectedAlive.contains(item) ? q->indexForItem(item, index.column()) : QModelIndex());
    }
    q->changePersistentIndexList(disconnectedPersistent, to);
    disconnectedPersistent.clear();
    disconnectedAlive.clear();
    Q_EMIT q->layoutChanged();
    view->modelEmittedLayoutChanged();
}

void ModelPrivate::reconnectViewAndExpand()
{
    reconnectView();
    if (rootItem->childItems()) {
        const QList<Item *> children = *rootItem->childItems();
        for (Item *child : children) {
            if (child->expandState() == Item::ExpandPending) {
                applyPendingExpansion(child);
            }
        }
    }
}

QString ModelPrivate::progressText(const ViewFillJob *job) const
{
    const int done = job->currentIndex - job->firstIndex;
    const int total = job->lastIndex - job->firstIndex + 1;
    switch (job->pass) {
    case ViewFillJob::Fill:
    case ViewFillJob::Cleanup:
    case ViewFillJob::Update:
        return zuvoi18np("Processed 1 Message of %2", "Processed %1 Messages of %2", done, total);
    case ViewFillJob::ParentLookup:
    case ViewFillJob::SubjectGuess:
        return zuvoi18np("Threaded 1 Message of %2", "Threaded %1 Messages of %2", done, total);
    case ViewFillJob::GroupAttach:
        return zuvoi18np("Grouped 1 Thread of %2", "Grouped %1 Threads of %2", done, total);
    case ViewFillJob::GroupUpdate:
        return zuvoi18np("Updated 1 Group of %2", "Updated %1 Groups of %2", done, total);
    }
    return {};
}

bool ModelPrivate::shouldYield(int handled, const QElapsedTimer &clock) const
{
    return handled % checkEvery == 0 && clock.elapsed() > chunkTimeMs;
}

bool ModelPrivate::runJobPasses(ViewFillJob *job, QElapsedTimer &clock)
{
    while (true) {
        bool yielded = false;
        switch (job->pass) {
        case ViewFillJob::Fill:
            yielded = fillPass(job, clock);
            break;
        case ViewFillJob::Cleanup:
            yielded = cleanupPass(job, clock);
            break;
        case ViewFillJob::Update:
            yielded = updatePass(job, clock);
            break;
        case ViewFillJob::ParentLookup:
            yielded = parentLookupPass(job, clock);
            break;
        case ViewFillJob::SubjectGuess:
            yielded = subjectGuessPass(job, clock);
            break;
        case ViewFillJob::GroupAttach:
            yielded = groupAttachPass(job, clock);
            break;
        case ViewFillJob::GroupUpdate:
            yielded = groupUpdatePass(job, clock);
            break;
        }
        if (yielded) {
            return true;
        }
        int next = 0;
        switch (job->pass) {
        case ViewFillJob::Fill:
        case ViewFillJob::Cleanup:
            job->pass = ViewFillJob::ParentLookup;
            next = int(parentLookupQueue.count());
            break;
        case ViewFillJob::ParentLookup:
            job->pass = ViewFillJob::SubjectGuess;
            next = int(subjectGuessQueue.count());
            break;
        case ViewFillJob::SubjectGuess:
            job->pass = ViewFillJob::GroupAttach;
            next = int(groupAttachQueue.count());
            break;
        case ViewFillJob::GroupAttach:
        case ViewFillJob::Update:
            job->pass = ViewFillJob::GroupUpdate;
            next = int(groupHeadersToUpdate.count());
            break;
        case ViewFillJob::GroupUpdate:
            return false;
        }
        job->firstIndex = 0;
        job->currentIndex = 0;
        job->lastIndex = next - 1;
        if (clock.elapsed() > chunkTimeMs) {
            return true;
        }
    }
}

bool ModelPrivate::fillPass(ViewFillJob *job, QElapsedTimer &clock)
{
    qint64 pendingId = preSelectionMode == PreSelectLastSelected ? qint64(storageModel->preSelectedMessage()) : 0;
    const Aggregation::Threading threadingLevel = threading();
    while (job->currentIndex <= job->lastIndex) {
        const int row = job->currentIndex;
        MessageItem *mi = spareItem ? spareItem : new MessageItem();
        spareItem = nullptr;
        if (!storageModel->initializeMessageItem(mi, row, useReceiver)) {
            qCWarning(ROSTREL_LOG) << "Fill of the MessageItem at storage row index " << row << " failed";
            spareItem = mi;
        } else {
            if (pendingId && pendingId == mi->storageItemId()) {
                preSelectedItem = mi;
                pendingId = 0;
            }
            if (mi->date() != UnknownDate) {
                if (!oldestItem || mi->date() < oldestItem->date()) {
                    oldestItem = mi;
                }
                if (!newestItem || mi->date() > newestItem->date()) {
                    newestItem = mi;
                }
            }
            rowMapper->createModelInvariantIndex(row, mi);
            if (threadingLevel != Aggregation::NoThreading) {
                storageModel->fillMessageItemThreadingData(mi, row, StorageModel::ThreadingDataSubset(threadingLevel - 1));
            }
            messageArrived(mi);
        }
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    delete spareItem;
    spareItem = nullptr;
    return false;
}

// Everything the model remembers of a message that is about to be deleted.
void ModelPrivate::forgetRemovedItem(MessageItem *mi)
{
    if (mi == preSelectedItem) {
        preSelectedItem = nullptr;
        preSelectionMode = PreSelectNone;
    }
    if (itemSetManager) {
        itemSetManager->removeMessageItemFromAllSets(mi);
        if (itemSetManager->setCount() <= 0) {
            delete itemSetManager;
            itemSetManager = nullptr;
        }
    }
    threadingCache.forgetItem(mi);
    if (mi == newestItem) {
        newestItem = nullptr;
    }
    if (mi == oldestItem) {
        oldestItem = nullptr;
    }
}

bool ModelPrivate::cleanupPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex) {
        auto *mi = static_cast<MessageItem *>(job->invariants->at(job->currentIndex));
        forgetRemovedItem(mi);
        if (Item *parent = mi->parent()) {
            if (mi == currentItemToRestore) {
                currentItemToRestore = view->messageItemAfter(mi, AnyMessage, false);
                if (!currentItemToRestore) {
                    currentItemToRestore = view->messageItemBefore(mi, AnyMessage, false);
                }
            }
            if (mi->isViewable() && mi->hasChildren() && viewConnected() && view->isExpanded(q->indexForItem(mi, 0))) {
                rememberExpandedSubtree(mi);
            }
            parent->takeChildItem(notificationTarget, mi);
            if (parent != rootItem) {
                shrinkAncestorMaxDates(parent, mi);
            }
        }
        orphanedChildren.remove(mi);
        // Queued messages are handled before any cleanup runs, but a message must never be met
        // again after it is gone.
        parentLookupQueue.removeAll(mi);
        subjectGuessQueue.removeAll(mi);
        groupAttachQueue.removeAll(mi);
        leaveThreadingTables(mi);
        while (Item *child = mi->firstChildItem()) {
            auto *cmi = static_cast<MessageItem *>(child);
            mi->takeChildItem(notificationTarget, cmi);
            if (threading() != Aggregation::NoThreading
                && cmi->threadingStatus() == MessageItem::PerfectParentFound
                && !isZero(waitKey(cmi))) {
                addWaiting(cmi);
            }
            cmi->setThreadingStatus(MessageItem::ParentMissing);
            if (currentItemToRestore && (cmi == currentItemToRestore || currentItemToRestore->hasAncestor(cmi))) {
                assignMessageToGroup(cmi);
            }
            orphanedChildren.insert(cmi, cmi);
        }
        if (mi == currentItemToRestore) {
            currentItemToRestore = nullptr;
        }
        // A fill step may run with the view disconnected: its kept indexes must not reach a
        // message that is gone (nor a new one born at the same address).
        disconnectedAlive.remove(mi);
        delete mi;
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    int moved = 0;
    while (!orphanedChildren.isEmpty()) {
        auto it = orphanedChildren.begin();
        parentLookupQueue << it.key();
        orphanedChildren.erase(it);
        ++moved;
        if (!orphanedChildren.isEmpty() && shouldYield(moved, clock)) {
            return true;
        }
    }
    return false;
}

bool ModelPrivate::updatePass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex) {
        auto *mi = static_cast<MessageItem *>(job->invariants->at(job->currentIndex));
        ++job->currentIndex;
        const int row = rowMapper->storageRowOf(mi);
        if (row < 0) {
            continue;
        }
        const qint64 date = mi->date();
        const qint64 maxDate = mi->maxDate();
        const bool toAct = mi->status().isToAct();
        const bool read = mi->status().isRead();
        const bool important = mi->status().isImportant();
        const bool attachment = mi->status().hasAttachment();
        const Aggregation::Threading level = threading();
        if (level >= Aggregation::PerfectAndReferences) {
            unindexByReferences(mi);
        }
        if (level == Aggregation::PerfectReferencesAndSubject) {
            unindexBySubject(mi);
        }
        storageModel->updateMessageItemData(mi, row);
        const QModelIndex index = q->indexForItem(mi, 0);
        if (index.isValid()) {
            Q_EMIT q->dataChanged(index, index);
        }
        if (level >= Aggregation::PerfectAndReferences) {
            indexByReferences(mi);
        }
        if (level == Aggregation::PerfectReferencesAndSubject) {
            indexBySubject(mi);
        }
        int flags = 0;
        if (date != mi->date()) {
            flags |= ChangeDate;
        }
        if (maxDate != mi->maxDate()) {
            flags |= ChangeMaxDate;
        }
        if (toAct != mi->status().isToAct()) {
            flags |= ChangeActionItem;
        }
        if (read != mi->status().isRead()) {
            flags |= ChangeUnread;
        }
        if (important != mi->status().isImportant()) {
            flags |= ChangeImportant;
        }
        if (attachment != mi->status().hasAttachment()) {
            flags |= ChangeAttachment;
        }
        // Top-level messages are checked too: without grouping a changed state must still move
        // the message when the list is sorted by it.
        if (flags && mi->parent()) {
            if (checkOrderAfterChange(flags, mi->parent(), mi)) {
                raiseAncestorMaxDates(mi);
            }
        }
        if (filter && mi->isViewable()) {
            applyFilterToSubtree(mi->topmostNonRoot(), QModelIndex());
        }
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    return false;
}

bool ModelPrivate::parentLookupPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex && job->currentIndex < parentLookupQueue.count()) {
        lookUpParent(parentLookupQueue.at(job->currentIndex));
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    parentLookupQueue.clear();
    return false;
}

bool ModelPrivate::subjectGuessPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex && job->currentIndex < subjectGuessQueue.count()) {
        MessageItem *mi = subjectGuessQueue.at(job->currentIndex);
        bool adopted = false;
        if ((!mi->parent() || mi->threadingStatus() == MessageItem::ParentMissing) && mi->subjectHadPrefix()) {
            if (MessageItem *parent = guessParentBySubject(mi)) {
                const bool wasViewable = mi->isViewable();
                adoptMessage(parent, mi, true);
                if (wasViewable && !parent->isViewable()) {
                    MessageItem *top = parent->topmostMessage();
                    top->setThreadingStatus(MessageItem::ParentMissing);
                    assignMessageToGroup(top);
                }
                adopted = true;
            }
        }
        if (!adopted) {
            groupAttachQueue << mi;
        }
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    subjectGuessQueue.clear();
    return false;
}

bool ModelPrivate::groupAttachPass(ViewFillJob *job, QElapsedTimer &clock)
{
    while (job->currentIndex <= job->lastIndex && job->currentIndex < groupAttachQueue.count()) {
        MessageItem *mi = groupAttachQueue.at(job->currentIndex);
        if (!mi->parent()) {
            assignMessageToGroup(mi);
        }
        ++job->currentIndex;
        if (job->currentIndex <= job->lastIndex && shouldYield(job->currentIndex, clock)) {
            return true;
        }
    }
    groupAttachQueue.clear();
    return false;
}

bool ModelPrivate::groupUpdatePass(ViewFillJob *job, QElapsedTimer &clock)
{
    int handled = 0;
    while (!groupHeadersToUpdate.isEmpty()) {
        GroupHeaderItem *header = groupHeadersToUpdate.takeFirst();
        groupHeadersToUpdateSet.remove(header);
        updateGroupHeader(header);
        ++handled;
        ++job->currentIndex;
        if (!groupHeadersToUpdate.isEmpty() && shouldYield(handled, clock)) {
            return true;
        }
    }
    return false;
}

void ModelPrivate::onStorageRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const int count = last - first + 1;
    rowMapper->storageRowsInserted(first, count);
    for (int i = 0; i < fillJobs.count(); ++i) {
        ViewFillJob *job = fillJobs.at(i);
        if (job->pass != ViewFillJob::Fill || job->currentIndex > job->lastIndex || first > job->lastIndex) {
            continue;
        }
        if (first <= job->currentIndex) {
            job->currentIndex += count;
            job->lastIndex += count;
        } else {
            fillJobs.insert(i + 1, new ViewFillJob(last + 1, job->lastIndex + count, job->chunkTimeMs, job->idleTimeMs, job->checkEvery, ViewFillJob::Fill, false));
            job->lastIndex = first - 1;
            ++i;
        }
    }
    ViewFillJob *lastJob = fillJobs.isEmpty() ? nullptr : fillJobs.last();
    if (lastJob && lastJob->pass == ViewFillJob::Fill && lastJob->currentIndex <= lastJob->lastIndex && lastJob->lastIndex == first - 1) {
        lastJob->lastIndex = last;
    } else {
        fillJobs << new ViewFillJob(first, last, 100, 50, 10, ViewFillJob::Fill, false);
    }
    if (!fillTimer.isActive()) {
        fillTimer.start(idleTimeMs);
    }
}

void ModelPrivate::onStorageRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    if (fillJobs.isEmpty() && storageModel->rowCount(QModelIndex()) == 0) {
        clear();
        return;
    }
    const int count = last - first + 1;
    for (int i = 0; i < fillJobs.count(); ++i) {
        ViewFillJob *job = fillJobs.at(i);
        if (job->pass != ViewFillJob::Fill || job->currentIndex > job->lastIndex || first > job->lastIndex) {
            continue;
        }
        if (first > job->currentIndex) {
            const int oldLast = job->lastIndex;
            job->lastIndex = first - 1;
            if (last < oldLast) {
                fillJobs.insert(i + 1, new ViewFillJob(first, oldLast - count, job->chunkTimeMs, job->idleTimeMs, job->checkEvery, ViewFillJob::Fill, false));
                ++i;
            }
        } else if (last >= job->lastIndex) {
            job->currentIndex = job->lastIndex + 1;
        } else if (last < job->currentIndex) {
            job->currentIndex -= count;
            job->lastIndex -= count;
        } else {
            job->currentIndex = first;
            job->lastIndex -= count;
        }
    }
    QList<ModelInvariantIndex *> *removed = rowMapper->storageRowsRemoved(first, count);
    if (!removed) {
        return;
    }
    ViewFillJob *lastJob = fillJobs.isEmpty() ? nullptr : fillJobs.last();
    if (lastJob && lastJob->pass == ViewFillJob::Cleanup && lastJob->currentIndex <= lastJob->lastIndex && lastJob->invariants) {
        lastJob->invariants->append(*removed);
        lastJob->lastIndex += int(removed->count());
        delete removed;
    } else {
        fillJobs << new ViewFillJob(0, int(removed->count()) - 1, 100, 50, 10, ViewFillJob::Cleanup, false, removed);
    }
    if (!fillTimer.isActive()) {
        fillTimer.start(idleTimeMs);
    }
}

void ModelPrivate::onStorageDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    QList<ModelInvariantIndex *> *changed = rowMapper->invariantsInStorageRows(topLeft.row(), bottomRight.row() - topLeft.row() + 1);
    if (!changed) {
        return;
    }
    ViewFillJob *lastJob = fillJobs.isEmpty() ? nullptr : fillJobs.last();
    if (lastJob && lastJob->pass == ViewFillJob::Update && lastJob->currentIndex <= lastJob->lastIndex && lastJob->invariants) {
        lastJob->invariants->append(*changed);
        lastJob->lastIndex += int(changed->count());
        delete changed;
    } else {
        fillJobs << new ViewFillJob(0, int(changed->count()) - 1, 100, 50, 10, ViewFillJob::Update, false, changed);
    }
    if (!fillTimer.isActive()) {
        fillTimer.start(idleTimeMs);
    }
}

void ModelPrivate::onStorageLayoutChanged()
{
    qCDebug(ROSTREL_LOG) << "Storage model layout changed";
    q->setStorageModel(storageModel, PreSelectLastSelected);
    qCDebug(ROSTREL_LOG) << "Storage model layout changed done";
}

bool ModelPrivate::refusesParent(const MessageItem *mi, const Item *candidate)
{
    if (candidate == mi) {
        return true;
    }
    return mi->hasChildren() && candidate->hasAncestor(mi);
}

void ModelPrivate::indexByReferences(MessageItem *mi)
{
    if (!isZero(mi->referencesKey())) {
        indexInList(itemsByReferences, mi->referencesKey(), mi);
    }
}

void ModelPrivate::unindexByReferences(MessageItem *mi)
{
    if (!isZero(mi->referencesKey())) {
        unindexFromList(itemsByReferences, mi->referencesKey(), mi);
    }
}

void ModelPrivate::indexBySubject(MessageItem *mi)
{
    if (!isZero(mi->subjectKey())) {
        indexInList(itemsBySubject, mi->subjectKey(), mi);
    }
}

void ModelPrivate::unindexBySubject(MessageItem *mi)
{
    if (!isZero(mi->subjectKey())) {
        unindexFromList(itemsBySubject, mi->subjectKey(), mi);
    }
}

ThreadingKey ModelPrivate::waitKey(const MessageItem *mi) const
{
    if (!isZero(mi->inReplyToKey()) || threading() < Aggregation::PerfectAndReferences
        || mi->referenceChain().isEmpty()) {
        return mi->inReplyToKey();
    }
    return mi->referenceChain().constLast();
}

void ModelPrivate::addWaiting(MessageItem *mi)
{
    QList<MessageItem *> &list = waitingForParent[waitKey(mi)];
    if (!list.contains(mi)) {
        list << mi;
    }
}

void ModelPrivate::removeWaiting(MessageItem *mi)
{
    auto it = waitingForParent.find(waitKey(mi));
    if (it == waitingForParent.end()) {
        return;
    }
    it->second.removeAll(mi);
    if (it->second.isEmpty()) {
        waitingForParent.erase(it);
    }
}

void ModelPrivate::leaveThreadingTables(MessageItem *mi)
{
    const Aggregation::Threading level = threading();
    if (level == Aggregation::NoThreading) {
        return;
    }
    auto byId = itemsByMessageId.find(mi->messageIdKey());
    if (byId != itemsByMessageId.end() && byId->second == mi) {
        itemsByMessageId.erase(byId);
    }
    if (level >= Aggregation::PerfectAndReferences) {
        unindexByReferences(mi);
    }
    if (level == Aggregation::PerfectReferencesAndSubject) {
        unindexBySubject(mi);
    }
    // Whatever its status became since it was entered: a message that turned non-threadable can
    // still wait there, and must not be found after it is gone.
    if (!isZero(waitKey(mi))) {
        removeWaiting(mi);
    }
}

void ModelPrivate::messageArrived(MessageItem *mi)
{
    const Aggregation::Threading level = threading();
    if (level == Aggregation::NoThreading) {
        mi->setThreadingStatus(MessageItem::NonThreadable);
        if (grouping() != Aggregation::NoGrouping) {
            assignMessageToGroup(mi);
        } else {
            adoptMessage(rootItem, mi, true);
        }
        return;
    }
    if (level >= Aggregation::PerfectAndReferences) {
        indexByReferences(mi);
    }
    if (level == Aggregation::PerfectReferencesAndSubject) {
        indexBySubject(mi);
    }
    if (!isZero(mi->messageIdKey())) {
        itemsByMessageId[mi->messageIdKey()] = mi;
    }
    threadingCache.registerItem(mi);
    qint64 cachedId = -1;
    MessageItem *cached = threadingCache.cachedParentOf(mi, cachedId);
    if (cached && !refusesParent(mi, cached)) {
        mi->setThreadingStatus(MessageItem::PerfectParentFound);
        adoptMessage(cached, mi, true);
        return;
    }
    if (cachedId > 0) {
        mi->setThreadingStatus(MessageItem::ParentMissing);
        parentLookupQueue << mi;
        return;
    }
    if (cachedId == 0) {
        mi->setThreadingStatus(MessageItem::NonThreadable);
        groupAttachQueue << mi;
        return;
    }

    bool movedViewableChild = false;
    if (!isZero(mi->messageIdKey())) {
        auto waiting = waitingForParent.find(mi->messageIdKey());
        if (waiting != waitingForParent.end()) {
            const QList<MessageItem *> children = waiting->second;
            for (auto it = children.crbegin(); it != children.crend(); ++it) {
                MessageItem *child = *it;
                if (child == mi || refusesParent(child, mi)) {
                    continue;
                }
                if (child->threadingStatus() != MessageItem::ImperfectParentFound && child->threadingStatus() != MessageItem::ParentMissing) {
                    qCCritical(ROSTREL_LOG) << "Got message " << child << " with threading status" << int(child->threadingStatus());
                }
                if (child->isViewable()) {
                    movedViewableChild = true;
                }
                child->setThreadingStatus(MessageItem::PerfectParentFound);
                adoptMessage(mi, child, true);
            }
        }
    }

    if (!isZero(mi->inReplyToKey())) {
        auto hit = itemsByMessageId.find(mi->inReplyToKey());
        if (hit != itemsByMessageId.end() && refusesParent(mi, hit->second)) {
            qCWarning(ROSTREL_LOG) << "Circular In-Reply-To reference loop detected in the message tree";
            parentLookupQueue << mi;
        } else if (hit != itemsByMessageId.end()) {
            mi->setThreadingStatus(MessageItem::PerfectParentFound);
            adoptMessage(hit->second, mi, true);
        } else {
            parentLookupQueue << mi;
        }
    } else if ((level == Aggregation::PerfectReferencesAndSubject && mi->subjectHadPrefix())
               || (level >= Aggregation::PerfectAndReferences && !isZero(mi->referencesKey()))
               || (grouping() != Aggregation::NoGrouping && threadLeaderIsMostRecent())) {
        parentLookupQueue << mi;
    } else {
        mi->setThreadingStatus(MessageItem::NonThreadable);
        assignMessageToGroup(mi);
    }

    if (movedViewableChild && !mi->isViewable()) {
        MessageItem *top = mi->topmostMessage();
        if (!top->parent()) {
            // Still queued for its own parent: grouped for now, it keeps looking.
            top->setThreadingStatus(MessageItem::ParentMissing);
        }
        assignMessageToGroup(top);
    }
}

void ModelPrivate::lookUpParent(MessageItem *mi)
{
    if (mi->parent() && mi->threadingStatus() != MessageItem::ParentMissing) {
        if (!mi->isViewable()) {
            qCWarning(ROSTREL_LOG) << "Non viewable message " << mi << " subject " << mi->subject();
        }
        return;
    }
    qint64 cachedId = -1;
    MessageItem *cached = threadingCache.cachedParentOf(mi, cachedId);
    if (cached && !refusesParent(mi, cached)) {
        mi->setThreadingStatus(MessageItem::PerfectParentFound);
        adoptMessage(cached, mi, false);
        return;
    }
    MessageItem *parent = nullptr;
    if (cachedId > 0) {
        threadingCache.forgetItem(mi);
        parent = findMessageParent(mi);
    } else if (cachedId < 0) {
        parent = findMessageParent(mi);
    }
    if (parent) {
        const bool wasViewable = mi->isViewable();
        adoptMessage(parent, mi, true);
        if (wasViewable && !parent->isViewable()) {
            MessageItem *top = parent->topmostMessage();
            top->setThreadingStatus(MessageItem::ParentMissing);
            assignMessageToGroup(top);
        }
        return;
    }
    switch (mi->threadingStatus()) {
    case MessageItem::NonThreadable:
        groupAttachQueue << mi;
        break;
    case MessageItem::ParentMissing:
        if (threading() == Aggregation::PerfectReferencesAndSubject) {
            subjectGuessQueue << mi;
        } else {
            groupAttachQueue << mi;
        }
        break;
    default:
        qCWarning(ROSTREL_LOG) << "ERROR: Invalid message threading status returned by findMessageParent()!";
        break;
    }
}

MessageItem *ModelPrivate::findMessageParent(MessageItem *mi)
{
    const Aggregation::Threading level = threading();
    bool keyPresent = false;
    if (!isZero(mi->inReplyToKey())) {
        keyPresent = true;
        auto hit = itemsByMessageId.find(mi->inReplyToKey());
        if (hit != itemsByMessageId.end()) {
            if (!refusesParent(mi, hit->second)) {
                mi->setThreadingStatus(MessageItem::PerfectParentFound);
                return hit->second;
            }
            qCWarning(ROSTREL_LOG) << "Circular In-Reply-To reference loop detected in the message tree";
            mi->setThreadingStatus(MessageItem::NonThreadable);
            return nullptr;
        }
    }
    if (level == Aggregation::PerfectOnly) {
        mi->setThreadingStatus(keyPresent ? MessageItem::ParentMissing : MessageItem::NonThreadable);
        return nullptr;
    }
    // References lists the ancestors oldest first, the parent last: the nearest one loaded is
    // the best parent there is. Without In-Reply-To the last id is the parent itself.
    const QList<ThreadingKey> &chain = mi->referenceChain();
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        auto hit = itemsByMessageId.find(chain.at(i));
        if (hit == itemsByMessageId.end() || refusesParent(mi, hit->second)) {
            continue;
        }
        const bool parentItself = i == chain.size() - 1 && isZero(mi->inReplyToKey());
        mi->setThreadingStatus(
            parentItself ? MessageItem::PerfectParentFound : MessageItem::ImperfectParentFound);
        return hit->second;
    }
    if (!isZero(mi->referencesKey())) {
        auto hit = itemsByMessageId.find(mi->referencesKey());
        if (hit != itemsByMessageId.end()) {
            if (!refusesParent(mi, hit->second)) {
                mi->setThreadingStatus(MessageItem::ImperfectParentFound);
                return hit->second;
            }
            qCWarning(ROSTREL_LOG) << "Circular reference loop detected in the message tree";
            mi->setThreadingStatus(MessageItem::NonThreadable);
            return nullptr;
        }
        keyPresent = true;
        auto list = itemsByReferences.find(mi->referencesKey());
        if (list != itemsByReferences.end() && !list->second.isEmpty()) {
            MessageItem *oldest = list->second.first();
            if (!refusesParent(mi, oldest)) {
                mi->setThreadingStatus(MessageItem::ImperfectParentFound);
                return oldest;
            }
        }
    }
    if (level == Aggregation::PerfectAndReferences) {
        mi->setThreadingStatus(keyPresent ? MessageItem::ParentMissing : MessageItem::NonThreadable);
        return nullptr;
    }
    mi->setThreadingStatus(keyPresent || mi->subjectHadPrefix() ? MessageItem::ParentMissing : MessageItem::NonThreadable);
    return nullptr;
}

MessageItem *ModelPrivate::guessParentBySubject(MessageItem *mi)
{
    if (isZero(mi->subjectKey())) {
        return nullptr;
    }
    auto list = itemsBySubject.find(mi->subjectKey());
    if (list == itemsBySubject.end() || list->second.isEmpty()) {
        return nullptr;
    }
    MessageItem *best = nullptr;
    qint64 bestDate = 0;
    for (MessageItem *candidate : std::as_const(list->second)) {
        // 64 bits: dates past 2038 and the unknown date must not wrap around.
        const qint64 delta = mi->date() - candidate->date();
        if (delta < 120) {
            break;
        }
        if (delta > 3628898) {
            continue;
        }
        if (candidate->date() <= bestDate) {
            continue;
        }
        if (mi->hasChildren() && candidate->hasAncestor(mi)) {
            continue;
        }
        best = candidate;
        bestDate = candidate->date();
    }
    if (best) {
        mi->setThreadingStatus(MessageItem::ImperfectParentFound);
    }
    return best;
}

void ModelPrivate::adoptMessage(Item *parent, MessageItem *mi, bool recordInCache)
{
    bool sameParent = false;
    if (Item *oldParent = mi->parent()) {
        if (mi->isViewable() && mi->hasChildren() && viewConnected() && view->isExpanded(q->indexForItem(mi, 0))) {
            rememberExpandedSubtree(mi);
        }
        oldParent->takeChildItem(notificationTarget, mi);
        if (oldParent == parent) {
            sameParent = true;
        } else if (oldParent != rootItem) {
            shrinkAncestorMaxDates(oldParent, mi);
        }
    }
    if (!sameParent) {
        switch (mi->threadingStatus()) {
        case MessageItem::ImperfectParentFound:
        case MessageItem::ParentMissing:
            if (!isZero(waitKey(mi))) {
                addWaiting(mi);
            }
            break;
        case MessageItem::PerfectParentFound:
            if (!isZero(waitKey(mi))) {
                removeWaiting(mi);
            }
            if (recordInCache && parent->type() == Item::Message) {
                threadingCache.recordParent(mi, static_cast<MessageItem *>(parent));
            }
            break;
        case MessageItem::NonThreadable:
            break;
        }
    }
    mi->setParent(parent);
    if (parent->type() == Item::Message && (parent->status().toQInt32() & watchedOrIgnoredBits)) {
        Olvenda::MessageStatus status = mi->status();
        if (parent->status().isWatched()) {
            status.setWatched(true);
        } else {
            status.setIgnored(true);
        }
        // Only a real change is written: re-threading a folder must not rewrite every reply.
        if (status.toQInt32() != mi->status().toQInt32()) {
            mi->setStatus(status);
            const int row = rowMapper->storageRowOf(mi);
            if (storageModel && row >= 0) {
                storageModel->setMessageItemStatus(mi, row, status);
            }
        }
    }
    insertChildSorted(parent, mi);
    applyThreadExpandPolicy(parent, mi);
    if (mi->isViewable() && filter && viewConnected()) {
        if (applyFilterToSubtree(mi, q->indexForItem(parent, 0))) {
            view->expandAncestorsOf(mi);
        }
    }
    if (parent != rootItem && !sameParent) {
        raiseAncestorMaxDates(mi);
    }
}

QString ModelPrivate::dateGroupLabel(qint64 groupDate)
{
    const QDate date = QDateTime::fromSecsSinceEpoch(groupDate).date();
    if (!date.isValid() || !todayDate.isValid() || qint32(groupDate) == -1) {
        return unknownLabel;
    }
    const qint64 days = date.daysTo(todayDate);
    if (days < 0) {
        return unknownLabel;
    }
    if (days == 0) {
        return todayLabel;
    }
    if (days == 1) {
        return yesterdayLabel;
    }
    if (days < 7) {
        auto it = dayNameCache.find(date.dayOfWeek());
        if (it == dayNameCache.end()) {
            it = dayNameCache.insert(date.dayOfWeek(), QLocale::system().standaloneDayName(date.dayOfWeek(), QLocale::LongFormat));
        }
        return *it;
    }
    if (grouping() == Aggregation::GroupByDate) {
        return QLocale::system().toString(date, QLocale::ShortFormat);
    }
    if (date.month() == todayDate.month() && date.year() == todayDate.year()) {
        const int sinceWeekStart = (todayDate.dayOfWeek() + 7 - QLocale().firstDayOfWeek()) % 7;
        // Last week spans the seven days before the current week's first day.
        const qint64 week = (days - sinceWeekStart - 1) / 7;
        switch (week) {
        case 0:
            return lastWeekLabel;
        case 1:
            return twoWeeksAgoLabel;
        case 2:
            return threeWeeksAgoLabel;
        case 3:
            return fourWeeksAgoLabel;
        case 4:
            return fiveWeeksAgoLabel;
        default:
            return unknownLabel;
        }
    }
    auto month = monthNameCache.find(date.month());
    if (month == monthNameCache.end()) {
        month = monthNameCache.insert(date.month(), QLocale::system().standaloneMonthName(date.month(), QLocale::LongFormat));
    }
    if (date.year() == todayDate.year()) {
        return *month;
    }
    return zuvoi18nc("Message Aggregation Group Header: Month name and Year number", "%1 %2", *month, QLocale::system().toString(date, QStringLiteral("yyyy")));
}

void ModelPrivate::assignMessageToGroup(MessageItem *mi)
{
    const Aggregation::Grouping g = grouping();
    if (g < Aggregation::GroupByDate || g > Aggregation::GroupByReceiver) {
        adoptMessage(rootItem, mi, true);
        return;
    }
    qint64 groupDate = mi->date();
    QString label;
    switch (g) {
    case Aggregation::GroupByDate:
    case Aggregation::GroupByDateRange:
        groupDate = threadLeaderIsMostRecent() ? mi->maxDate() : mi->date();
        label = dateGroupLabel(groupDate);
        break;
    case Aggregation::GroupBySenderOrReceiver:
        label = mi->displaySenderOrReceiver();
        break;
    case Aggregation::GroupBySender:
        label = mi->displaySender();
        break;
    case Aggregation::GroupByReceiver:
        label = mi->displayReceiver();
        break;
    default:
        break;
    }
    if (GroupHeaderItem *header = groupHeadersByLabel.value(label)) {
        if (mi->parent() != header) {
            adoptMessage(header, mi, true);
        }
        threadingCache.recordParent(mi, nullptr);
        return;
    }
    auto *header = new GroupHeaderItem(label);
    header->setDate(groupDate);
    header->setMaxDate(groupDate);
    header->initialSetup(groupDate, mi->size(), mi->sender(), mi->receiver(), mi->useReceiver());
    switch (aggregation->groupExpandPolicy()) {
    case Aggregation::ExpandRecentGroups:
        if (qAbs(stepStartTime - groupDate) < 259200) {
            header->setExpandState(Item::ExpandPending);
        }
        break;
    case Aggregation::AlwaysExpandGroups:
        header->setExpandState(Item::ExpandPending);
        break;
    case Aggregation::NeverExpandGroups:
        break;
    }
    adoptMessage(header, mi, true);
    positionGroupHeader(header);
    groupHeadersByLabel.insert(label, header);
    threadingCache.recordParent(mi, nullptr);
}

int ModelPrivate::insertGroupHeaderSorted(Item *header)
{
    QList<Item *> *children = rootItem->childItems();
    if (!children || children->isEmpty() || !sortOrder) {
        return rootItem->appendChildItem(notificationTarget, header);
    }
    const int row = byGroupSorting(sortOrder->groupSorting(), sortOrder->groupSortDirection(), PositionOp{*children, header});
    rootItem->insertChildItem(notificationTarget, header, row);
    return qMin(row, int(children->count()) - 1);
}

void ModelPrivate::positionGroupHeader(GroupHeaderItem *header)
{
    if (Item *parent = header->parent()) {
        if (header->isViewable() && header->hasChildren() && viewConnected() && view->isExpanded(q->indexForItem(header, 0))) {
            rememberExpandedSubtree(header);
        }
        parent->takeChildItem(notificationTarget, header);
    }
    header->setParent(rootItem);
    insertGroupHeaderSorted(header);
    if (header->expandState() == Item::ExpandPending && header->hasChildren() && viewConnected()) {
        applyPendingExpansion(header);
    }
    if (filter && viewConnected()) {
        applyFilterToSubtree(header, QModelIndex());
    }
}

bool ModelPrivate::groupHeaderNeedsRepositioning(Item *header) const
{
    QList<Item *> *children = rootItem->childItems();
    if (!children || !sortOrder) {
        return false;
    }
    const int row = rootItem->indexOfChildItem(header);
    if (row < 0) {
        return false;
    }
    return byGroupSorting(sortOrder->groupSorting(), sortOrder->groupSortDirection(), OrderOp{*children, row});
}

void ModelPrivate::updateGroupHeader(GroupHeaderItem *header)
{
    if (header->hasChildren()) {
        if (groupHeaderNeedsRepositioning(header)) {
            positionGroupHeader(header);
        }
        return;
    }
    rootItem->takeChildItem(notificationTarget, header);
    auto it = groupHeadersByLabel.find(header->label());
    if (it != groupHeadersByLabel.end() && *it == header) {
        groupHeadersByLabel.erase(it);
    }
    if (currentItemToRestore == header) {
        currentItemToRestore = nullptr;
    }
    disconnectedAlive.remove(header);
    delete header;
}

int ModelPrivate::insertChildSorted(Item *parent, Item *child)
{
    QList<Item *> *children = parent->childItems();
    if (!children || children->isEmpty() || !sortOrder) {
        return parent->appendChildItem(notificationTarget, child);
    }
    const bool descending = sortOrder->messageSortDirection() == SortOrder::Descending && parent->type() != Item::Message;
    const int row = byMessageSorting(sortOrder->messageSorting(), descending, PositionOp{*children, child});
    parent->insertChildItem(notificationTarget, child, row);
    return qMin(row, int(children->count()) - 1);
}

bool ModelPrivate::needsRepositioning(Item *parent, Item *child) const
{
    QList<Item *> *children = parent->childItems();
    if (!children || !sortOrder) {
        return false;
    }
    const int row = parent->indexOfChildItem(child);
    if (row < 0) {
        return false;
    }
    const bool descending = sortOrder->messageSortDirection() == SortOrder::Descending && parent->type() != Item::Message;
    return byMessageSorting(sortOrder->messageSorting(), descending, OrderOp{*children, row});
}

bool ModelPrivate::checkOrderAfterChange(int flags, Item *parent, Item *item)
{
    const int keyFlag = sortOrder ? changeFlagOf(sortOrder->messageSorting()) : 0;
    auto resort = [&] {
        if ((flags & keyFlag) && item->type() == Item::Message && needsRepositioning(parent, item)) {
            adoptMessage(parent, static_cast<MessageItem *>(item), true);
        }
    };
    if (parent == rootItem) {
        if (item->type() == Item::Message) {
            resort();
        } else if (item->type() == Item::GroupHeader && sortOrder) {
            const auto gs = sortOrder->groupSorting();
            if (((flags & ChangeMaxDate) && gs == SortOrder::SortGroupsByDateTimeOfMostRecent) || ((flags & ChangeDate) && gs == SortOrder::SortGroupsByDateTime)) {
                auto *header = static_cast<GroupHeaderItem *>(item);
                if (!groupHeadersToUpdateSet.contains(header)) {
                    groupHeadersToUpdateSet.insert(header);
                    groupHeadersToUpdate << header;
                }
            }
        }
        return false;
    }
    if (parent->type() == Item::GroupHeader && item->type() == Item::Message) {
        const bool mostRecent = threadLeaderIsMostRecent();
        if (((flags & ChangeMaxDate) && mostRecent) || ((flags & ChangeDate) && !mostRecent)) {
            assignMessageToGroup(static_cast<MessageItem *>(item));
            if (item->parent() != parent) {
                return false;
            }
            // Still in the same group: the thread may have to move within it, and the group's
            // own max date has to follow.
        }
    }
    resort();
    return true;
}

void ModelPrivate::raiseAncestorMaxDates(Item *item)
{
    Item *ancestor = item->parent();
    const qint64 maxDate = item->maxDate();
    while (ancestor && ancestor != rootItem) {
        if (ancestor->maxDate() >= maxDate) {
            return;
        }
        ancestor->setMaxDate(maxDate);
        Item *up = ancestor->parent();
        if (!up || !checkOrderAfterChange(ChangeMaxDate, up, ancestor)) {
            return;
        }
        ancestor = ancestor->parent();
    }
}

void ModelPrivate::shrinkAncestorMaxDates(Item *oldParent, Item *item)
{
    Item *ancestor = oldParent;
    const qint64 maxDate = item->maxDate();
    while (ancestor && ancestor != rootItem) {
        if (maxDate != ancestor->maxDate()) {
            break;
        }
        if (!ancestor->recomputeMaxDate()) {
            break;
        }
        Item *up = ancestor->parent();
        if (!up || !checkOrderAfterChange(ChangeMaxDate, up, ancestor)) {
            break;
        }
        ancestor = ancestor->parent();
    }
    if (ancestor && ancestor->type() == Item::GroupHeader && !ancestor->hasChildren()) {
        auto *header = static_cast<GroupHeaderItem *>(ancestor);
        if (!groupHeadersToUpdateSet.contains(header)) {
            groupHeadersToUpdateSet.insert(header);
            groupHeadersToUpdate << header;
        }
    }
}

void ModelPrivate::expandInView(Item *item)
{
    const bool animated = view->isAnimated();
    view->setAnimated(false);
    view->expand(q->indexForItem(item, 0));
    view->setAnimated(animated);
}

void ModelPrivate::applyPendingExpansion(Item *item)
{
    expandInView(item);
    item->setExpandState(Item::ExpandDone);
    if (!item->childItems()) {
        return;
    }
    const QList<Item *> children = *item->childItems();
    for (Item *child : children) {
        if (child->expandState() == Item::ExpandPending && child->hasChildren()) {
            applyPendingExpansion(child);
        }
    }
}

void ModelPrivate::rememberExpandedSubtree(Item *item)
{
    item->setExpandState(Item::ExpandPending);
    if (!item->childItems()) {
        return;
    }
    for (Item *child : std::as_const(*item->childItems())) {
        if (child->hasChildren() && child->isViewable() && view->isExpanded(q->indexForItem(child, 0))) {
            rememberExpandedSubtree(child);
        }
    }
}

void ModelPrivate::applyThreadExpandPolicy(Item *parent, MessageItem *mi)
{
    const bool miPending = mi->expandState() == Item::ExpandPending;
    if (parent != rootItem && parent->expandState() == Item::ExpandNotNeeded && aggregation) {
        bool expand = false;
        switch (aggregation->threadExpandPolicy()) {
        case Aggregation::NeverExpandThreads:
            expand = miPending;
            break;
        case 1:
        case Aggregation::ExpandThreadsWithUnreadMessages:
            expand = miPending || !mi->status().isRead();
            break;
        case Aggregation::AlwaysExpandThreads:
            expand = true;
            break;
        case Aggregation::ExpandThreadsWithUnreadOrImportantMessages:
            expand = miPending || !mi->status().isRead() || mi->status().isImportant() || mi->status().isToAct();
            break;
        default:
            break;
        }
        if (expand) {
            parent->setExpandState(Item::ExpandPending);
        }
    }
    if (parent != rootItem && parent->expandState() == Item::ExpandPending) {
        if (viewConnected() && parent->isViewable()) {
            for (Item *up = parent; up && up != rootItem; up = up->parent()) {
                if (up->expandState() == Item::ExpandDone) {
                    break;
                }
                expandInView(up);
                up->setExpandState(Item::ExpandDone);
            }
        } else {
            for (Item *up = parent->parent(); up && up != rootItem; up = up->parent()) {
                up->setExpandState(Item::ExpandPending);
            }
        }
    }
    if (mi->isViewable() && miPending && mi->hasChildren() && viewConnected()) {
        applyPendingExpansion(mi);
    }
}
