#include "storagemodel.h"

#include "messageitem.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel_debug.h"
#include "util.h"

#include <medulo/core/medulosettings.h>
#include <medulo/core/stringutil.h>
#include <olvenda/attributefactory.h>
#include <olvenda/entitymimetypefiltermodel.h>
#include <olvenda/entitytreemodel.h>
#include <olvenda/itemmodifyjob.h>
#include <olvenda/messagefolderattribute.h>
#include <olvenda/messagestatus.h>
#include <olvenda/selectionproxymodel.h>
#include <olvenda/session.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QAbstractProxyModel>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtConcurrentMap>

#include <atomic>
#include <vector>

using namespace Rostrel;
using Rostrel::Core::MessageItem;
using Rostrel::Core::ThreadingKey;

namespace Rostrel
{
class StorageModelPrivate
{
public:
    explicit StorageModelPrivate(StorageModel *owner)
        : q(owner)
    { }

    // What the list reads of a row's message head. A fill asks for the rows one after the
    // other, and reading these values (parsing addresses, dates and identifiers) is most of what
    // it costs; so they are read for a run of rows ahead, side by side on the thread pool.
    struct HeadValues
    {
        Olvenda::Item item;
        // Keeps the header objects below alive.
        ZuvoMime::Message::Ptr mail;
        // The item holds only the message's head, as fetched for a list.
        bool headOnly = false;
        const ZuvoMime::Headers::Base *from = nullptr;
        const ZuvoMime::Headers::Base *to = nullptr;
        const ZuvoMime::Headers::Base *date = nullptr;
        const ZuvoMime::Headers::Base *subject = nullptr;
        const ZuvoMime::Headers::Base *references = nullptr;
        const ZuvoMime::Headers::Base *inReplyTo = nullptr;
        const ZuvoMime::Headers::Base *messageId = nullptr;
        QString sender;
        QString receiver;
        QString subjectText;
        QDateTime dateTime;
        QList<QByteArray> referenceIds;
        QList<QByteArray> inReplyToIds;
        QByteArray messageIdValue;
    };

    void applyColorsAndFonts();
    Olvenda::Collection::List selectedCollections() const;
    // The values of the row, read ahead with the rows after it when `readAhead` is set (else
    // only when they were read already); null for a row that does not exist.
    const HeadValues *headValues(int row, bool readAhead) const;
    void dropReadAhead() const
    {
        aheadFirst = -1;
        ahead.clear();
    }

    StorageModel *const q;
    QAbstractItemModel *sourceModel = nullptr;
    // The store's tree under the proxies handed in: it tells whether a folder's items are in.
    QPointer<Olvenda::EntityTreeModel> entityTree;
    // isPopulating() as last told, so that populated() is emitted once when it turns false.
    mutable bool wasPopulating = false;
    Olvenda::SelectionProxyModel *selectionProxy = nullptr;
    QItemSelectionModel *folderSelection = nullptr;
    mutable QHash<qint64, QString> folderPaths;
    // The rows read ahead begin at aheadFirst; any change of the rows drops them.
    mutable int aheadFirst = -1;
    mutable std::vector<HeadValues> ahead;
    // A row read without reading ahead.
    mutable HeadValues single;
    // Senders and receivers repeat (a list, a colleague): the rows share one copy of each.
    mutable QSet<QString> names;
    QString sharedName(const QString &name) const
    {
        auto it = names.constFind(name);
        if (it == names.cend()) {
            it = names.insert(name);
        }
        return *it;
    }
};
}

namespace
{
// One hasher per thread for subjects and one for identifiers, created on first use there.
QCryptographicHash &subjectHasher()
{
    thread_local QCryptographicHash hash(QCryptographicHash::Md5);
    return hash;
}

QCryptographicHash &identifierHasher()
{
    thread_local QCryptographicHash hash(QCryptographicHash::Md5);
    return hash;
}

ThreadingKey keyOf(QCryptographicHash &hasher, QByteArrayView bytes)
{
    ThreadingKey key {};
    if (bytes.isEmpty()) {
        return key;
    }
    hasher.reset();
    hasher.addData(bytes);
    const QByteArrayView digest = hasher.resultView();
    if (digest.size() == 16) {
        memcpy(key.data(), digest.data(), 16);
    }
    return key;
}

ThreadingKey identifierKey(const QByteArray &identifier)
{
    return keyOf(identifierHasher(), identifier.trimmed());
}

// The list reads a few header values once per message. Parsed on the message itself, every
// parsed address and identifier would stay in the folder tree for as long as the folder is listed
// (over a kilobyte a message); parsed on a copy of the header, they go when the value is read.
template <typename Header> bool parseCopy(const ZuvoMime::Headers::Base *stored, Header &copy)
{
    if (!stored) {
        return false;
    }
    copy.from7BitString(stored->as7BitString(false));
    return true;
}

template <typename Header> QString unicodeOf(const ZuvoMime::Headers::Base *stored)
{
    Header copy;
    return parseCopy(stored, copy) ? copy.asUnicodeString() : QString();
}

template <typename Header> QList<QByteArray> identifiersOf(const ZuvoMime::Headers::Base *stored)
{
    Header copy;
    return parseCopy(stored, copy) ? copy.identifiers() : QList<QByteArray>();
}

// Only reads: the header objects were looked up on the list's thread, and a parsed header
// gives its raw value without changing (copies are parsed, never the stored header).
void readHeadValues(StorageModelPrivate::HeadValues &v)
{
    if (!v.mail) {
        return;
    }
    if (v.headOnly) {
        // A head fetched for the list is read from a copy of its bytes, dropped with the values:
        // the fields of the folder's shared heads are not all held as objects for as long as the
        // folder is shown.
        auto own = std::make_shared<ZuvoMime::Message>();
        own->setContent(v.mail->head());
        own->parse();
        v.mail = std::move(own);
    }
    v.from = v.mail->from(false);
    v.to = v.mail->to(false);
    v.date = v.mail->date(false);
    v.subject = v.mail->subject(false);
    v.references = v.mail->references(false);
    v.inReplyTo = v.mail->inReplyTo(false);
    v.messageId = v.mail->messageID(false);
    v.sender = unicodeOf<ZuvoMime::Headers::From>(v.from);
    v.receiver = unicodeOf<ZuvoMime::Headers::To>(v.to);
    v.subjectText = unicodeOf<ZuvoMime::Headers::Subject>(v.subject);
    ZuvoMime::Headers::Date dateHeader;
    if (parseCopy(v.date, dateHeader)) {
        v.dateTime = dateHeader.dateTime();
    }
    v.referenceIds = identifiersOf<ZuvoMime::Headers::References>(v.references);
    v.inReplyToIds = identifiersOf<ZuvoMime::Headers::InReplyTo>(v.inReplyTo);
    ZuvoMime::Headers::MessageID messageId;
    if (parseCopy(v.messageId, messageId)) {
        v.messageIdValue = messageId.identifier();
    }
}

const QString &unknownText()
{
    static const QString text
        = zuvoi18nc("displayed when a mail has unknown sender, receiver or date", "Unknown");
    return text;
}

const QString &noSubjectText()
{
    static const QString text = QLatin1Char('(')
        + zuvoi18nc("displayed as subject when the subject of a mail is empty", "No Subject")
        + QLatin1Char(')');
    return text;
}
}

void StorageModelPrivate::applyColorsAndFonts()
{
    auto *core = Medulo::MeduloSettings::self();
    auto *settings = Rostrel::RostrelSettings::self();
    if (core->useDefaultColors()) {
        MessageItem::setUnreadMessageColor(Rostrel::Util::unreadDefaultMessageColor());
        MessageItem::setImportantMessageColor(Rostrel::Util::importantDefaultMessageColor());
        MessageItem::setTodoMessageColor(Rostrel::Util::todoDefaultMessageColor());
    } else {
        MessageItem::setUnreadMessageColor(settings->unreadMessageColor());
        MessageItem::setImportantMessageColor(settings->importantMessageColor());
        MessageItem::setTodoMessageColor(settings->todoMessageColor());
    }
    if (core->useDefaultFonts()) {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        MessageItem::setGeneralFont(font);
        // Unread mail has to stand out from what was read, not only by a colour that can be
        // fainter than the text around it.
        QFont unread = font;
        unread.setBold(true);
        MessageItem::setUnreadMessageFont(unread);
        MessageItem::setImportantMessageFont(font);
        MessageItem::setTodoMessageFont(font);
    } else {
        MessageItem::setGeneralFont(settings->rostrelFont());
        MessageItem::setUnreadMessageFont(settings->unreadMessageFont());
        MessageItem::setImportantMessageFont(settings->importantMessageFont());
        MessageItem::setTodoMessageFont(settings->todoMessageFont());
    }
}

const StorageModelPrivate::HeadValues *StorageModelPrivate::headValues(
    int row, bool readAhead) const
{
    if (aheadFirst >= 0 && row >= aheadFirst && row < aheadFirst + int(ahead.size())) {
        return &ahead[size_t(row - aheadFirst)];
    }
    const int rows = q->rowCount();
    if (row < 0 || row >= rows) {
        return nullptr;
    }
    // While the rows are asked for in order the run grows, up to what keeps one fill step short.
    const bool inOrder = aheadFirst >= 0 && row == aheadFirst + int(ahead.size());
    const int run = inOrder ? std::min(int(ahead.size()) * 2, 1024) : 16;
    const int count = std::min(run, rows - row);
    auto lookUp = [this](int r, HeadValues &v) {
        v.item = q->itemForRow(r);
        if (!v.item.hasPayload<ZuvoMime::Message::Ptr>()) {
            return;
        }
        v.mail = v.item.payload<ZuvoMime::Message::Ptr>();
        v.headOnly = v.item.loadedPayloadParts().contains(QByteArrayLiteral("HEAD"));
    };
    if (!readAhead) {
        single = HeadValues();
        lookUp(row, single);
        readHeadValues(single);
        return &single;
    }
    ahead.assign(size_t(count), HeadValues());
    aheadFirst = row;
    for (int i = 0; i < count; ++i) {
        lookUp(row + i, ahead[size_t(i)]);
    }
    if (count >= 64) {
        QtConcurrent::blockingMap(ahead, readHeadValues);
    } else {
        for (HeadValues &v : ahead) {
            readHeadValues(v);
        }
    }
    return &ahead.front();
}

Olvenda::Collection::List StorageModelPrivate::selectedCollections() const
{
    Olvenda::Collection::List list;
    if (!folderSelection) {
        return list;
    }
    const QModelIndexList rows = folderSelection->selectedRows();
    for (const QModelIndex &index : rows) {
        const auto folder
            = index.data(Olvenda::EntityTreeModel::CollectionRole).value<Olvenda::Collection>();
        if (folder.isValid()) {
            list << folder;
        }
    }
    return list;
}

StorageModel::StorageModel(
    QAbstractItemModel *model, QItemSelectionModel *selectionModel, QObject *parent)
    : StorageModel(model, selectionModel, nullptr, parent)
{ }

StorageModel::StorageModel(QAbstractItemModel *model, QItemSelectionModel *selectionModel,
    QAbstractProxyModel *proxy, QObject *parent)
    : Rostrel::Core::StorageModel(parent)
    , d(new StorageModelPrivate(this))
{
    d->folderSelection = selectionModel;
    static std::atomic_bool registered { false };
    if (!registered.exchange(true)) {
        Olvenda::AttributeFactory::registerAttribute<Olvenda::MessageFolderAttribute>();
    }
    d->selectionProxy = new Olvenda::SelectionProxyModel(selectionModel, this);
    d->selectionProxy->setSourceModel(model);
    d->selectionProxy->setFilterBehavior(ZuvoSelectionProxyModel::ChildrenOfExactSelection);
    auto *filter = new Olvenda::EntityMimeTypeFilterModel(this);
    filter->setSourceModel(d->selectionProxy);
    filter->addMimeTypeExclusionFilter(Olvenda::Collection::mimeType());
    filter->addMimeTypeInclusionFilter(QStringLiteral("message/rfc822"));
    filter->setHeaderGroup(2);
    if (proxy) {
        proxy->setParent(this);
        proxy->setSourceModel(filter);
        d->sourceModel = proxy;
    } else {
        d->sourceModel = filter;
    }
    if (ROSTREL_LOG().isDebugEnabled() && model) {
        qCDebug(ROSTREL_LOG) << "Using model:" << model->metaObject()->className();
    }
    QAbstractItemModel *src = d->sourceModel;
    // Rows read ahead are dropped on any change of the rows, before anyone hears of it.
    auto drop = [this] { d->dropReadAhead(); };
    connect(src, &QAbstractItemModel::dataChanged, this, drop);
    connect(src, &QAbstractItemModel::layoutAboutToBeChanged, this, drop);
    connect(src, &QAbstractItemModel::layoutChanged, this, drop);
    connect(src, &QAbstractItemModel::modelAboutToBeReset, this, drop);
    connect(src, &QAbstractItemModel::modelReset, this, [this] {
        d->dropReadAhead();
        d->names.clear();
    });
    connect(src, &QAbstractItemModel::rowsAboutToBeInserted, this, drop);
    connect(src, &QAbstractItemModel::rowsInserted, this, drop);
    connect(src, &QAbstractItemModel::rowsAboutToBeRemoved, this, drop);
    connect(src, &QAbstractItemModel::rowsRemoved, this, drop);
    connect(src, &QAbstractItemModel::rowsAboutToBeMoved, this, drop);
    connect(src, &QAbstractItemModel::rowsMoved, this, drop);
    connect(src, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &tl, const QModelIndex &br) {
            Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), 0), {});
        });
    connect(src, &QAbstractItemModel::layoutAboutToBeChanged, this,
        &QAbstractItemModel::layoutAboutToBeChanged);
    connect(src, &QAbstractItemModel::layoutChanged, this, &QAbstractItemModel::layoutChanged);
    connect(src, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(src, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(src, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &p, int f, int l) {
            if (!p.isValid()) {
                beginInsertRows({}, f, l);
            }
        });
    connect(src, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &p) {
        if (!p.isValid()) {
            endInsertRows();
        }
    });
    connect(src, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &p, int f, int l) {
            if (!p.isValid()) {
                beginRemoveRows({}, f, l);
            }
        });
    connect(src, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &p) {
        if (!p.isValid()) {
            endRemoveRows();
        }
    });
    if (selectionModel) {
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this, [this] {
            d->folderPaths.clear();
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        });
    }
    for (QAbstractItemModel *m = model; m;) {
        if (auto *tree = qobject_cast<Olvenda::EntityTreeModel *>(m)) {
            d->entityTree = tree;
            break;
        }
        auto *below = qobject_cast<QAbstractProxyModel *>(m);
        m = below ? below->sourceModel() : nullptr;
    }
    if (d->entityTree) {
        auto check = [this] {
            if (d->wasPopulating && !isPopulating()) {
                Q_EMIT populated();
            }
        };
        connect(d->entityTree, &Olvenda::EntityTreeModel::collectionPopulated, this, check);
        connect(d->entityTree, &Olvenda::EntityTreeModel::fullyPopulated, this, check);
    }
    d->applyColorsAndFonts();
    connect(Rostrel::RostrelSettings::self(), &Rostrel::RostrelSettings::configChanged, this,
        [this] { d->applyColorsAndFonts(); });
}

StorageModel::~StorageModel() = default;

Olvenda::Collection::List StorageModel::displayedCollections() const
{
    return d->selectedCollections();
}

QString StorageModel::id() const
{
    QStringList ids;
    for (const Olvenda::Collection &folder : d->selectedCollections()) {
        ids << QString::number(folder.id());
    }
    ids.sort(Qt::CaseSensitive);
    return ids.join(QLatin1Char(':'));
}

QByteArray StorageModel::storeIdentity() const
{
    return Olvenda::Session::storeIdentity();
}

bool StorageModel::containsOutboundMessages() const
{
    const Olvenda::Collection::List folders = d->selectedCollections();
    return !folders.isEmpty() && isOutBoundFolder(folders.first());
}

int StorageModel::initialUnreadRowCountGuess() const
{
    qint64 unread = 0;
    for (const Olvenda::Collection &folder : d->selectedCollections()) {
        unread += folder.statistics().unreadCount();
    }
    return int(unread);
}

bool StorageModel::isPopulating() const
{
    bool populating = false;
    if (d->entityTree) {
        for (const Olvenda::Collection &folder : d->selectedCollections()) {
            if (!d->entityTree->isCollectionPopulated(folder.id())) {
                populating = true;
                break;
            }
        }
    }
    d->wasPopulating = populating;
    return populating;
}

bool StorageModel::isOutBoundFolder(const Olvenda::Collection &folder) const
{
    if (const auto *attribute = folder.attribute<Olvenda::MessageFolderAttribute>()) {
        return attribute->isOutboundFolder();
    }
    return false;
}

void StorageModel::resetModelStorage()
{
    beginResetModel();
    endResetModel();
}

QModelIndex StorageModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column != 0 || row >= rowCount()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex StorageModel::parent(const QModelIndex &) const
{
    return {};
}

int StorageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : d->sourceModel->rowCount();
}

int StorageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant StorageModel::data(const QModelIndex &, int) const
{
    return {};
}

Olvenda::Item StorageModel::itemForRow(int row) const
{
    return d->sourceModel->index(row, 0)
        .data(Olvenda::EntityTreeModel::ItemRole)
        .value<Olvenda::Item>();
}

ZuvoMime::Message::Ptr StorageModel::messageForRow(int row) const
{
    const Olvenda::Item item = itemForRow(row);
    if (!item.hasPayload<ZuvoMime::Message::Ptr>()) {
        qCWarning(ROSTREL_LOG) << "Not a message" << item.id() << item.remoteId()
                               << item.mimeType();
        return {};
    }
    return item.payload<ZuvoMime::Message::Ptr>();
}

Olvenda::Collection StorageModel::parentCollectionForRow(int row) const
{
    QModelIndex index = d->sourceModel->index(row, 0);
    const QAbstractItemModel *model = d->sourceModel;
    while (model != d->selectionProxy) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        if (!proxy) {
            return {};
        }
        index = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    index = d->selectionProxy->mapToSource(index);
    return index.parent()
        .data(Olvenda::EntityTreeModel::CollectionRole)
        .value<Olvenda::Collection>();
}

Olvenda::Collection StorageModel::collectionForId(qint64 id) const
{
    const QModelIndex index = Olvenda::EntityTreeModel::modelIndexForCollection(
        d->selectionProxy->sourceModel(), Olvenda::Collection(id));
    if (!index.isValid()) {
        return {};
    }
    return index.data(Olvenda::EntityTreeModel::CollectionRole).value<Olvenda::Collection>();
}

bool StorageModel::initializeMessageItem(MessageItem *mi, int row, bool useReceiver) const
{
    const StorageModelPrivate::HeadValues *v = d->headValues(row, true);
    if (!v || !v->mail) {
        const Olvenda::Item item = v ? v->item : Olvenda::Item();
        qCWarning(ROSTREL_LOG) << "Not a message" << item.id() << item.remoteId()
                               << item.mimeType();
        return false;
    }
    const Olvenda::Item &item = v->item;
    // Copies (of shared text): a new name can move the others in the set.
    const QString sender = v->sender.isEmpty() ? unknownText() : d->sharedName(v->sender);
    const QString receiver = v->receiver.isEmpty() ? unknownText() : d->sharedName(v->receiver);
    // A message without a readable date sorts and groups as one of unknown date.
    const qint64 date
        = v->dateTime.isValid() ? v->dateTime.toSecsSinceEpoch() : Rostrel::Core::UnknownDate;
    mi->initialSetup(date, quint64(item.size()), sender, receiver, useReceiver);
    mi->setItemId(item.id());
    mi->setParentCollectionId(parentCollectionForRow(row).id());
    QString subject;
    if (v->subject) {
        subject = v->subjectText;
        if (subject.isEmpty()) {
            subject = noSubjectText();
        }
    }
    mi->setSubject(subject);
    const qint64 storageFolder = item.storageCollectionId();
    auto path = d->folderPaths.constFind(storageFolder);
    if (path == d->folderPaths.constEnd()) {
        QString text;
        Olvenda::Collection current = collectionForId(storageFolder);
        while (current.parentCollection().isValid()) {
            text.prepend(current.displayName() + QLatin1Char('/'));
            current = collectionForId(current.parentCollection().id());
        }
        text.chop(1);
        path = d->folderPaths.insert(storageFolder, text);
    }
    mi->setFolder(*path);
    updateMessageItemData(mi, item);
    return true;
}

void StorageModel::fillMessageItemThreadingData(
    MessageItem *mi, int row, ThreadingDataSubset subset) const
{
    if (subset < PerfectThreadingOnly || subset > PerfectThreadingReferencesAndSubject) {
        return;
    }
    // The fill asks for the threading data of the row it has just read: the values it read then.
    const StorageModelPrivate::HeadValues *v = d->headValues(row, false);
    if (!v || !v->mail) {
        return;
    }
    if (subset == PerfectThreadingReferencesAndSubject) {
        const QString &subject = v->subjectText;
        const QString stripped = Medulo::StringUtil::stripOffPrefixes(subject);
        const QString trimmed = stripped.trimmed();
        mi->setSubjectKey(keyOf(subjectHasher(),
            QByteArrayView(reinterpret_cast<const char *>(trimmed.utf16()), trimmed.size() * 2)));
        mi->setSubjectHadPrefix(stripped != subject);
    }
    if (subset >= PerfectThreadingPlusReferences && !v->referenceIds.isEmpty()) {
        mi->setReferencesKey(identifierKey(v->referenceIds.first()));
        QList<ThreadingKey> chain;
        chain.reserve(v->referenceIds.size());
        for (const QByteArray &id : v->referenceIds) {
            chain << identifierKey(id);
        }
        mi->setReferenceChain(chain);
    }
    if (v->messageId) {
        mi->setMessageIdKey(identifierKey(v->messageIdValue));
    }
    if (!v->inReplyToIds.isEmpty()) {
        mi->setInReplyToKey(identifierKey(v->inReplyToIds.first()));
    }
}

void StorageModel::updateMessageItemData(MessageItem *mi, int row) const
{
    updateMessageItemData(mi, itemForRow(row));
}

void StorageModel::updateMessageItemData(MessageItem *mi, const Olvenda::Item &item) const
{
    Olvenda::MessageStatus status;
    status.setStatusFromFlags(item.flags());
    mi->setStorageItem(item);
    mi->setStatus(status);
    mi->setEncryptionState(
        status.isEncrypted() ? MessageItem::FullyEncrypted : MessageItem::EncryptionStateUnknown);
    mi->setSignatureState(
        status.isSigned() ? MessageItem::FullySigned : MessageItem::SignatureStateUnknown);
    mi->invalidateTagCache();
}

void StorageModel::setMessageItemStatus(MessageItem *mi, int row, Olvenda::MessageStatus status)
{
    // The message the list means, even when rows moved since it asked.
    Olvenda::Item item = itemForRow(row);
    if (!item.isValid() || item.id() != mi->storageItemId()) {
        item = mi->storageItem();
    }
    if (!item.isValid()) {
        return;
    }
    Olvenda::MessageStatus previous;
    previous.setStatusFromFlags(mi->storageItem().flags());
    const Olvenda::Item::Flags before = previous.statusFlags();
    const Olvenda::Item::Flags after = status.statusFlags();
    bool changed = false;
    for (const QByteArray &flag : after) {
        if (!before.contains(flag) && !item.flags().contains(flag)) {
            item.setFlag(flag);
            changed = true;
        }
    }
    for (const QByteArray &flag : before) {
        if (!after.contains(flag) && item.flags().contains(flag)) {
            item.clearFlag(flag);
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    auto *job = new Olvenda::ItemModifyJob(item, this);
    job->setIgnorePayload(true);
    const Olvenda::Item::Id id = item.id();
    connect(job, &ZuvoJob::result, this, [this, id](ZuvoJob *job) {
        if (!job->error()) {
            return;
        }
        qCWarning(ROSTREL_LOG) << "Storing the status of message" << id
                               << "failed:" << job->errorString();
        // The row shows what is stored again.
        for (int r = 0, count = rowCount(); r < count; ++r) {
            if (itemForRow(r).id() == id) {
                Q_EMIT dataChanged(index(r, 0), index(r, 0), {});
                break;
            }
        }
    });
}

QMimeData *StorageModel::mimeData(const QList<MessageItem *> &items) const
{
    auto *data = new QMimeData();
    QList<QUrl> urls;
    urls.reserve(items.size());
    for (MessageItem *mi : items) {
        urls << itemForRow(mi->currentModelIndexRow()).url(Olvenda::Item::UrlWithMimeType);
    }
    data->setUrls(urls);
    return data;
}
