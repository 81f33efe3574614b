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
#include <zuvomime/util.h>

#include <QAbstractEventDispatcher>
#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
    ~StorageModelPrivate() { dropReadAhead(); }

    // What the list reads of a row's message head. A fill asks for the rows one after the
    // other, and reading these values (parsing addresses, dates and identifiers) is most of what
    // it costs.
    struct HeadValues
    {
        bool hasSubject = false;
        bool hasMessageId = false;
        QString sender;
        QString receiver;
        QString subjectText;
        QDateTime dateTime;
        QList<QByteArray> referenceIds;
        QList<QByteArray> inReplyToIds;
        QByteArray messageIdValue;
    };

    // Rows read ahead of the fill. Heads fetched for the list are read by the reader threads from
    // copies of their bytes taken here, so they never touch the folder tree; they use the time
    // the GUI thread leaves (the fill's pauses, other cores). Whichever thread claims a row first
    // reads it.
    struct Run
    {
        enum State : int
        {
            Free,
            Claimed,
            Read,
            // Not handed to the readers: read on the GUI thread, from the folder tree's own object.
            GuiOnly,
            // Read, used and let go: read again (on the GUI thread) when asked for once more.
            Released,
        };
        explicit Run(int firstRow, int count)
            : first(firstRow)
            , heads(size_t(count))
            , values(size_t(count))
            , states(new std::atomic<int>[size_t(count)])
        {
            for (int i = 0; i < count; ++i) {
                states[size_t(i)].store(GuiOnly, std::memory_order_relaxed);
            }
        }
        int size() const { return int(heads.size()); }

        const int first;
        std::vector<QByteArray> heads;
        std::vector<HeadValues> values;
        std::unique_ptr<std::atomic<int>[]> states;
        std::atomic<int> nextToClaim { 0 };
        std::atomic<bool> dropped { false };
    };
    // What only the GUI thread keeps of a run's rows.
    struct RunRows
    {
        std::shared_ptr<Run> run;
        std::vector<Olvenda::Item> items;
        // Null for a row that is no message.
        std::vector<ZuvoMime::Message::Ptr> mails;
        bool contains(int row) const
        {
            return run && row >= run->first && row < run->first + run->size();
        }
    };

    // The item and values of a row: read ahead with the rows after it when `readAhead` is set
    // (else only when they were read already); a null item for a row that does not exist.
    struct RowValues
    {
        const Olvenda::Item *item = nullptr;
        const ZuvoMime::Message::Ptr *mail = nullptr;
        const HeadValues *values = nullptr;
    };
    void applyColorsAndFonts();
    Olvenda::Collection::List selectedCollections() const;
    RowValues rowValues(int row, bool readAhead) const;
    // Looks the rows up and hands what the readers need to them.
    RunRows startRun(int first, int count) const;
    RowValues valuesOf(RunRows &rows, int row) const;
    // The fill took what it needed of the row: its values go, not to be held for a whole run.
    void releaseRow(int row) const
    {
        if (!current.contains(row)) {
            return;
        }
        const size_t i = size_t(row - current.run->first);
        std::atomic<int> &state = current.run->states[i];
        if (state.load(std::memory_order_acquire) == Run::Read) {
            current.run->values[i] = HeadValues();
            state.store(Run::Released, std::memory_order_relaxed);
        }
    }
    // Any change of the rows drops what was read ahead, before anyone hears of the change.
    void dropReadAhead() const
    {
        for (RunRows *rows : { &current, &next }) {
            if (rows->run) {
                rows->run->dropped.store(true, std::memory_order_relaxed);
            }
            *rows = RunRows();
        }
        singleRow = -1;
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
    // The run the fill reads from, and the one after it, being read meanwhile.
    mutable RunRows current;
    mutable RunRows next;
    // A row read on its own: without reading ahead, or while a reader was still at it.
    mutable int singleRow = -1;
    mutable Olvenda::Item singleItem;
    mutable ZuvoMime::Message::Ptr singleMail;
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

// Reads the values of a message whose header objects are there to read; parsed on copies,
// so that the message itself is left as it was.
void readValues(ZuvoMime::Message &mail, StorageModelPrivate::HeadValues &v)
{
    const ZuvoMime::Headers::Base *subject = mail.subject(false);
    v.sender = unicodeOf<ZuvoMime::Headers::From>(mail.from(false));
    v.receiver = unicodeOf<ZuvoMime::Headers::To>(mail.to(false));
    v.hasSubject = subject != nullptr;
    v.subjectText = unicodeOf<ZuvoMime::Headers::Subject>(subject);
    ZuvoMime::Headers::Date dateHeader;
    if (parseCopy(mail.date(false), dateHeader)) {
        v.dateTime = dateHeader.dateTime();
    }
    v.referenceIds = identifiersOf<ZuvoMime::Headers::References>(mail.references(false));
    v.inReplyToIds = identifiersOf<ZuvoMime::Headers::InReplyTo>(mail.inReplyTo(false));
    ZuvoMime::Headers::MessageID messageId;
    v.hasMessageId = parseCopy(mail.messageID(false), messageId);
    if (v.hasMessageId) {
        v.messageIdValue = messageId.identifier();
    }
}

// A head fetched for the list, read from a copy of its bytes: only the fields the list shows or
// threads by are read (a real head has dozens), none is kept as an object once read, and any
// thread may read it.
void readHead(const QByteArray &head, StorageModelPrivate::HeadValues &v)
{
    enum Field
    {
        From,
        To,
        Subject,
        Date,
        References,
        InReplyTo,
        MessageId,
    };
    static const QList<QByteArrayView> names { "From", "To", "Subject", "Date", "References",
        "In-Reply-To", "Message-ID" };
    const QList<std::optional<QByteArray>> raw = ZuvoMime::headFieldValues(head, names);
    auto parsed = [&raw](Field field, ZuvoMime::Headers::Base &copy) {
        if (!raw[field]) {
            return false;
        }
        copy.from7BitString(*raw[field]);
        return true;
    };
    ZuvoMime::Headers::From from;
    v.sender = parsed(From, from) ? from.asUnicodeString() : QString();
    ZuvoMime::Headers::To to;
    v.receiver = parsed(To, to) ? to.asUnicodeString() : QString();
    ZuvoMime::Headers::Subject subject;
    v.hasSubject = parsed(Subject, subject);
    v.subjectText = v.hasSubject ? subject.asUnicodeString() : QString();
    ZuvoMime::Headers::Date date;
    if (parsed(Date, date)) {
        v.dateTime = date.dateTime();
    }
    ZuvoMime::Headers::References references;
    if (parsed(References, references)) {
        v.referenceIds = references.identifiers();
    }
    ZuvoMime::Headers::InReplyTo inReplyTo;
    if (parsed(InReplyTo, inReplyTo)) {
        v.inReplyToIds = inReplyTo.identifiers();
    }
    ZuvoMime::Headers::MessageID messageId;
    v.hasMessageId = parsed(MessageId, messageId);
    if (v.hasMessageId) {
        v.messageIdValue = messageId.identifier();
    }
}

// On a machine of one core, the readers read only while the GUI thread waits for events (the
// fill's pauses, the user's think time), so that they never lengthen what it does; elsewhere
// they run beside it on the other cores. They keep their priority: a reader that sleeps while
// holding a lock the GUI thread waits for (the allocator's, the pool's) gets back to it at once.
struct GuiIdleGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool idle = false;
    bool gated = false;

    void set(bool nowIdle)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            idle = nowIdle;
        }
        if (nowIdle) {
            changed.notify_all();
        }
    }
    // Waits until the GUI thread waits for events. Never for long: a reader always moves on
    // (a GUI thread that never rests still gets its rows read), and one that a change dropped
    // ends.
    void waitForIdle(const std::atomic<bool> &dropped)
    {
        if (!gated) {
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(100),
            [&] { return idle || dropped.load(std::memory_order_relaxed); });
    }
};

GuiIdleGate &guiIdleGate()
{
    static GuiIdleGate gate;
    return gate;
}

// The threads that read heads ahead of a fill: a pool of their own, so that they never hold up
// the jobs of the shared pool (the store's, the import's) nor wait behind them.
QThreadPool *readerPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool && QCoreApplication::instance()) {
        pool = new QThreadPool(QCoreApplication::instance());
        // A core is left to the GUI thread.
        pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 2));
        GuiIdleGate &gate = guiIdleGate();
        auto *dispatcher
            = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        gate.gated = QThread::idealThreadCount() == 1 && dispatcher;
        if (gate.gated) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, pool,
                [] { guiIdleGate().set(true); });
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, pool,
                [] { guiIdleGate().set(false); });
        }
    }
    return pool;
}

void readAhead(const std::shared_ptr<StorageModelPrivate::Run> &run)
{
    using Run = StorageModelPrivate::Run;
    GuiIdleGate &gate = guiIdleGate();
    while (!run->dropped.load(std::memory_order_relaxed)) {
        gate.waitForIdle(run->dropped);
        const int i = run->nextToClaim.fetch_add(1, std::memory_order_relaxed);
        if (i >= run->size()) {
            return;
        }
        int expected = Run::Free;
        if (run->states[size_t(i)].compare_exchange_strong(
                expected, Run::Claimed, std::memory_order_acquire)) {
            readHead(run->heads[size_t(i)], run->values[size_t(i)]);
            run->states[size_t(i)].store(Run::Read, std::memory_order_release);
        }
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

StorageModelPrivate::RunRows StorageModelPrivate::startRun(int first, int count) const
{
    RunRows rows;
    rows.run = std::make_shared<Run>(first, count);
    rows.items.resize(size_t(count));
    rows.mails.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Olvenda::Item &item = rows.items[size_t(i)];
        item = q->itemForRow(first + i);
        if (!item.hasPayload<ZuvoMime::Message::Ptr>()) {
            continue;
        }
        ZuvoMime::Message::Ptr &mail = rows.mails[size_t(i)];
        mail = item.payload<ZuvoMime::Message::Ptr>();
        // A whole message is read from its head's bytes too: its encoded head is at hand (shared,
        // not assembled, while nothing changed it), and reading it there keeps the work off the
        // GUI thread and leaves the message's own header objects as they were.
        if (mail) {
            rows.run->heads[size_t(i)] = mail->head();
            rows.run->states[size_t(i)].store(Run::Free, std::memory_order_relaxed);
        }
    }
    if (QThreadPool *pool = readerPool()) {
        for (int t = 0; t < pool->maxThreadCount(); ++t) {
            pool->start([run = rows.run] { readAhead(run); });
        }
    }
    return rows;
}

StorageModelPrivate::RowValues StorageModelPrivate::valuesOf(RunRows &rows, int row) const
{
    const size_t i = size_t(row - rows.run->first);
    RowValues out { &rows.items[i], &rows.mails[i], nullptr };
    if (!rows.mails[i]) {
        return out;
    }
    Run &run = *rows.run;
    HeadValues &values = run.values[i];
    int state = run.states[i].load(std::memory_order_acquire);
    if (state == Run::GuiOnly || (state == Run::Released && run.heads[i].isNull())) {
        readValues(*rows.mails[i], values);
        run.states[i].store(Run::Read, std::memory_order_relaxed);
        state = Run::Read;
    } else if (state == Run::Released) {
        readHead(run.heads[i], values);
        run.states[i].store(Run::Read, std::memory_order_relaxed);
        state = Run::Read;
    } else if (state == Run::Free
        && run.states[i].compare_exchange_strong(state, Run::Claimed, std::memory_order_acquire)) {
        readHead(run.heads[i], values);
        run.states[i].store(Run::Read, std::memory_order_release);
        state = Run::Read;
    }
    if (state == Run::Read) {
        out.values = &values;
        return out;
    }
    // A reader is at this row now: rather than wait for a thread that may have to wait for its
    // turn on the core, read it here too.
    if (singleRow != row) {
        single = HeadValues();
        readHead(run.heads[i], single);
        singleRow = row;
        singleItem = rows.items[i];
        singleMail = rows.mails[i];
    }
    out.values = &single;
    return out;
}

StorageModelPrivate::RowValues StorageModelPrivate::rowValues(int row, bool readAhead) const
{
    if (current.contains(row)) {
        return valuesOf(current, row);
    }
    if (singleRow == row) {
        return { &singleItem, &singleMail, singleMail ? &single : nullptr };
    }
    const int rows = q->rowCount();
    if (row < 0 || row >= rows) {
        return {};
    }
    if (!readAhead) {
        singleItem = q->itemForRow(row);
        singleMail = singleItem.hasPayload<ZuvoMime::Message::Ptr>()
            ? singleItem.payload<ZuvoMime::Message::Ptr>()
            : ZuvoMime::Message::Ptr();
        single = HeadValues();
        singleRow = row;
        if (!singleMail) {
            return { &singleItem, &singleMail, nullptr };
        }
        if (singleItem.loadedPayloadParts().contains(QByteArrayLiteral("HEAD"))) {
            readHead(singleMail->head(), single);
        } else {
            readValues(*singleMail, single);
        }
        return { &singleItem, &singleMail, &single };
    }
    // While the rows are asked for in order the runs grow, up to what the readers get through in
    // one of the fill's pauses.
    constexpr int longestRun = 4096;
    if (next.contains(row)) {
        // What the readers left of the run before is not wanted any more.
        if (current.run) {
            current.run->dropped.store(true, std::memory_order_relaxed);
        }
        current = std::move(next);
        next = RunRows();
    } else {
        const bool inOrder = current.run && row == current.run->first + current.run->size();
        const int count = inOrder ? std::min(current.run->size() * 2, longestRun) : 16;
        dropReadAhead();
        current = startRun(row, std::min(count, rows - row));
    }
    const int after = current.run->first + current.run->size();
    if (after < rows) {
        next = startRun(after, std::min({ current.run->size() * 2, longestRun, rows - after }));
    }
    return valuesOf(current, row);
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

void StorageModel::fillFinished() const
{
    d->dropReadAhead();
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
    const StorageModelPrivate::RowValues r = d->rowValues(row, true);
    if (!r.values) {
        const Olvenda::Item item = r.item ? *r.item : Olvenda::Item();
        qCWarning(ROSTREL_LOG) << "Not a message" << item.id() << item.remoteId()
                               << item.mimeType();
        return false;
    }
    const Olvenda::Item &item = *r.item;
    const StorageModelPrivate::HeadValues *v = r.values;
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
    if (v->hasSubject) {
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
    const StorageModelPrivate::HeadValues *v = d->rowValues(row, false).values;
    if (!v) {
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
    if (v->hasMessageId) {
        mi->setMessageIdKey(identifierKey(v->messageIdValue));
    }
    if (!v->inReplyToIds.isEmpty()) {
        mi->setInReplyToKey(identifierKey(v->inReplyToIds.first()));
    }
    d->releaseRow(row);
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
