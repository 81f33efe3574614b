// A storage model over a list of mails kept in memory, and a view that records what the list
// model asks of it, so that tests drive the list model as the list view and the storage service
// would.
#pragma once

#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/modelviewinterface.h"
#include "rostrel/model/storagemodelbase.h"

#include <medulo/core/stringutil.h>

#include <QCryptographicHash>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSet>
#include <QThread>

#include <functional>

// One row of FakeStorageModel. The threading fields hold plain text, which fakeKey turns into keys
// when the list model asks for them.
struct FakeMail
{
    QString subject;
    qint64 date = 0;
    QString messageId;
    QString inReplyTo;
    // Hashed as a single text, so it matches another mail only if it holds that mail's messageId
    // and nothing else but surrounding white space.
    QString references;
    QString from = QStringLiteral("alice@example.org");
    QString to = QStringLiteral("bob@example.org");
    qint32 status = 0;
    // 0 asks setMails or insertMails to assign an id; a negative id makes initializeMessageItem
    // refuse the row.
    qint64 id = 0;
};

// Equal texts give equal keys, whatever white space surrounds them. Blank text returns early,
// without being hashed.
inline Rostrel::Core::ThreadingKey fakeKey(const QString &text)
{
    Rostrel::Core::ThreadingKey key {};
    const QByteArray trimmed = text.trimmed().toUtf8();
    if (trimmed.isEmpty()) {
        return key;
    }
    const QByteArray digest = QCryptographicHash::hash(trimmed, QCryptographicHash::Md5);
    // An MD5 digest is 16 bytes long, so this copies all of it.
    memcpy(key.data(), digest.constData(), 16);
    return key;
}

// Change the mails through setMails, insertMails, removeMails or changeStatus while a list model
// is attached: these send the signals it follows, which a direct write to mMails does not.
class FakeStorageModel : public Rostrel::Core::StorageModel
{
public:
    // Each storage is a folder of its own unless told otherwise, so no threading cache carries
    // over from one test to the next.
    explicit FakeStorageModel(const QString &id = QString())
        : mId(id.isEmpty() ? QStringLiteral("fake%1").arg(++sCount) : id)
    { }
    // Raised only when no id is given: the first such storage is "fake1", the next "fake2". Pass
    // the same id twice to let two storages count as one folder.
    static inline int sCount = 0;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid() || row < 0 || row >= mMails.count() || column != 0) {
            return {};
        }
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(mMails.count());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 1;
    }
    // Rows have no role data; their content goes straight into message items through the functions
    // below.
    QVariant data(const QModelIndex &, int) const override { return {}; }

    QString id() const override { return mId; }
    bool containsOutboundMessages() const override { return mOutbound; }
    bool initializeMessageItem(
        Rostrel::Core::MessageItem *item, int row, bool useReceiver) const override
    {
        // The negative id lets a test have a row that exists but cannot be read.
        if (row < 0 || row >= mMails.count() || mMails[row].id < 0) {
            return false;
        }
        // Blocks the calling thread for each row, which makes a fill slow on purpose: with 5 ms,
        // 200 rows take at least a second.
        if (mDelayMs) {
            QThread::msleep(mDelayMs);
        }
        const FakeMail &m = mMails[row];
        item->initialSetup(m.date, 100, m.from, m.to, useReceiver);
        item->setItemId(m.id);
        item->setSubject(m.subject);
        updateMessageItemData(item, row);
        return true;
    }
    void fillMessageItemThreadingData(
        Rostrel::Core::MessageItem *item, int row, ThreadingDataSubset subset) const override
    {
        const FakeMail &m = mMails[row];
        // If stripping turns "Re: lunch" into "lunch", the key is that of "lunch" and the prefix
        // flag is true, so a reply and its original share a subject key.
        if (subset == PerfectThreadingReferencesAndSubject) {
            const QString stripped = Medulo::StringUtil::stripOffPrefixes(m.subject);
            item->setSubjectKey(fakeKey(stripped));
            item->setSubjectHadPrefix(stripped != m.subject);
        }
        // The enum values rise with the amount of data, so this covers both larger subsets. An
        // empty field leaves the item's key untouched.
        if (subset >= PerfectThreadingPlusReferences && !m.references.isEmpty()) {
            item->setReferencesKey(fakeKey(m.references));
        }
        item->setMessageIdKey(fakeKey(m.messageId));
        if (!m.inReplyTo.isEmpty()) {
            item->setInReplyToKey(fakeKey(m.inReplyTo));
        }
    }
    void updateMessageItemData(Rostrel::Core::MessageItem *item, int row) const override
    {
        // mItems is looked up by row; a row past its end gets an item made from the mail's id.
        item->setStorageItem(row < mItems.count() ? mItems[row] : Olvenda::Item(mMails[row].id));
        item->setStatus(Olvenda::MessageStatus::fromQInt32(mMails[row].status));
    }
    // The list model's own write: it is logged and stored without dataChanged. changeStatus is the
    // opposite case, a change from the storage side, which is signalled and not logged.
    void setMessageItemStatus(
        Rostrel::Core::MessageItem *, int row, Olvenda::MessageStatus status) override
    {
        mStatusWrites << qMakePair(mMails[row].id, status.toQInt32());
        mMails[row].status = status.toQInt32();
    }
    using QAbstractItemModel::mimeData;
    QMimeData *mimeData(const QList<Rostrel::Core::MessageItem *> &items) const override
    {
        QStringList ids;
        for (Rostrel::Core::MessageItem *mi : items) {
            ids << QString::number(mi->storageItemId());
        }
        auto *data = new QMimeData();
        // Items with ids 3 and 7 give the text "3,7", in the order passed in.
        data->setText(ids.join(QLatin1Char(',')));
        return data;
    }

    void setMails(const QList<FakeMail> &mails)
    {
        beginResetModel();
        mMails = mails;
        for (int i = 0; i < mMails.count(); ++i) {
            // Three mails without ids get 1, 2 and 3 in a new storage. The counter is not reset,
            // so a later call goes on from 4.
            if (!mMails[i].id) {
                mMails[i].id = ++mNextId;
            }
        }
        endResetModel();
    }
    void insertMails(int row, const QList<FakeMail> &mails)
    {
        // The last row is inclusive: two mails at row 5 announce rows 5 to 6. The list must not be
        // empty, or the range would end before it begins.
        beginInsertRows({}, row, row + int(mails.count()) - 1);
        for (int i = 0; i < mails.count(); ++i) {
            FakeMail m = mails[i];
            if (!m.id) {
                m.id = ++mNextId;
            }
            mMails.insert(row + i, m);
        }
        endInsertRows();
    }
    void removeMails(int row, int count)
    {
        // Three rows from row 2 announce 2 to 4; count must be at least 1 and the range must lie
        // within the list.
        beginRemoveRows({}, row, row + count - 1);
        mMails.remove(row, count);
        endRemoveRows();
    }
    void changeStatus(int row, qint32 status)
    {
        mMails[row].status = status;
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
    }
    // Compares the whole subject, prefix included, and gives the first match, or -1 if there is
    // none.
    int rowOfSubject(const QString &subject) const
    {
        for (int i = 0; i < mMails.count(); ++i) {
            if (mMails[i].subject == subject) {
                return i;
            }
        }
        return -1;
    }

    QString mId;
    QList<FakeMail> mMails;
    bool mOutbound = false;
    int mDelayMs = 0;
    qint64 mNextId = 0;
    QList<QPair<qint64, qint32>> mStatusWrites;
    // Stored items that the storage keeps itself, as the storage service's models do; rows past
    // the list get a new item.
    QList<Olvenda::Item> mItems;
};

// Keeps the view state by item, as a tree view keeps it by persistent index.
class RecordingView : public Rostrel::Core::ModelViewInterface
{
public:
    QModelIndex currentIndex() const override { return mCurrent; }
    QItemSelectionModel *selectionModel() const override { return mSelection; }
    bool isExpanded(const QModelIndex &index) const override
    {
        // An invalid index carries a null pointer, which expand() does not store, so it counts as
        // collapsed.
        return mExpanded.contains(index.internalPointer());
    }
    void expand(const QModelIndex &index) override
    {
        if (index.isValid()) {
            mExpanded.insert(index.internalPointer());
        }
        // Counts calls, not items: expanding the same index twice while animated adds two.
        if (mAnimated) {
            ++mAnimatedExpansions;
        }
    }
    bool isAnimated() const override { return mAnimated; }
    void setAnimated(bool animated) override { mAnimated = animated; }
    void setRootIsDecorated(bool decorated) override { mRootDecorated = decorated; }
    void setRowHidden(int row, const QModelIndex &parent, bool hide) override
    {
        // Needs mModel, which the test sets once the list model exists, since that model is itself
        // constructed with the view.
        const QModelIndex index = mModel->index(row, 0, parent);
        if (hide) {
            mHidden.insert(index.internalPointer());
        } else {
            mHidden.remove(index.internalPointer());
        }
    }
    bool isRowHidden(int row, const QModelIndex &parent) const override
    {
        return mHidden.contains(mModel->index(row, 0, parent).internalPointer());
    }
    void expandAncestorsOf(Rostrel::Core::Item *) override { }
    Rostrel::Core::MessageItem *messageItemAfter(
        Rostrel::Core::Item *, Rostrel::Core::MessageTypeFilter, bool) override
    {
        return nullptr;
    }
    Rostrel::Core::MessageItem *messageItemBefore(
        Rostrel::Core::Item *, Rostrel::Core::MessageTypeFilter, bool) override
    {
        return nullptr;
    }
    int newestItemsScrollEdge() const override { return 0; }
    QRect visualRect(const QModelIndex &) const override { return {}; }
    QScrollBar *verticalScrollBar() const override { return nullptr; }
    void setIgnoreUpdateGeometries(bool) override { }
    void updateGeometries() override { mLog << QStringLiteral("geometries"); }
    void modelAboutToEmitLayoutChanged() override { }
    void modelEmittedLayoutChanged() override
    {
        // The queued call is logged only when the event loop runs again. Whatever the step logs
        // before it returns, such as "geometries", therefore stands between "layout changed" and
        // "event". The view must outlive the queued call, which uses it.
        mLog << QStringLiteral("layout changed");
        // Stands for the user's input that arrives while the step runs.
        QMetaObject::invokeMethod(
            mModel, [this] { mLog << QStringLiteral("event"); }, Qt::QueuedConnection);
        // Runs inside the step, before the queued "event" is logged.
        if (mAfterLayoutChanged) {
            mAfterLayoutChanged();
        }
    }
    void suspendSelectionUpdates(bool) override { }
    void modelFinishedLoading() override
    {
        // Raised before the hook runs, so the hook already sees 1 at the end of the first fill.
        ++mFinishedLoading;
        if (mOnFinishedLoading) {
            mOnFinishedLoading();
        }
    }
    bool selectFirstMessageItem(Rostrel::Core::MessageTypeFilter, bool) override { return false; }
    void setCurrentMessageItem(Rostrel::Core::MessageItem *item, bool) override
    {
        mCurrentMessage = item;
        // A null item clears the current index as well.
        mCurrent
            = item ? QPersistentModelIndex(mModel->indexForItem(item, 0)) : QPersistentModelIndex();
    }
    // Leaves mCurrentMessage as it was; only setCurrentMessageItem sets both.
    void setCurrentIndex(const QModelIndex &index) override { mCurrent = index; }
    void selectionChanged(const QItemSelection &, const QItemSelection &) override { }

    Rostrel::Core::Model *mModel = nullptr;
    QItemSelectionModel *mSelection = nullptr;
    std::function<void()> mAfterLayoutChanged;
    std::function<void()> mOnFinishedLoading;
    // The pointers in both sets serve as keys for comparison and are not followed.
    QSet<void *> mExpanded;
    QSet<void *> mHidden;
    // Persistent, so it keeps to its row when rows are inserted or removed above it.
    QPersistentModelIndex mCurrent;
    Rostrel::Core::MessageItem *mCurrentMessage = nullptr;
    // Starts true, so expansions are counted unless setAnimated(false) comes first.
    bool mAnimated = true;
    bool mRootDecorated = false;
    int mAnimatedExpansions = 0;
    int mFinishedLoading = 0;
    QStringList mLog;
};
