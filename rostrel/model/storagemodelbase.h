// The flat rows through which the threaded list model reads the messages it shows, with the
// operations that fill and update message items, write a status back and build drag data.
#pragma once

#include "rostrel/rostrel_export.h"

#include <olvenda/messagestatus.h>

#include <QAbstractItemModel>
#include <QList>

class QMimeData;

namespace Rostrel
{
namespace Core
{
class MessageItem;

class ROSTREL_EXPORT StorageModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum ThreadingDataSubset
    {
        PerfectThreadingOnly = 0,
        PerfectThreadingPlusReferences = 1,
        PerfectThreadingReferencesAndSubject = 2,
    };

    explicit StorageModel(QObject *parent = nullptr);

    // The same selection of folders always gives the same text; it keys every per-folder setting.
    [[nodiscard]] virtual QString id() const = 0;
    // What tells the store of these rows from another store that reuses its ids; empty where
    // rows come from no such store.
    [[nodiscard]] virtual QByteArray storeIdentity() const;
    [[nodiscard]] virtual bool containsOutboundMessages() const = 0;
    // Without a better estimate every row counts as unread.
    [[nodiscard]] virtual int initialUnreadRowCountGuess() const;
    // True while rows this model will list are still being read in: a fill that has placed every
    // row so far is not over until it turns false, when populated() is emitted. By default every
    // row is in.
    [[nodiscard]] virtual bool isPopulating() const;
    // The fill has placed every row it was given: whatever was read ahead for it can go. A row
    // asked for after this is read again. By default nothing is kept.
    virtual void fillFinished() const;
    virtual bool initializeMessageItem(MessageItem *item, int row, bool useReceiver) const = 0;
    virtual void fillMessageItemThreadingData(
        MessageItem *item, int row, ThreadingDataSubset subset) const = 0;
    virtual void updateMessageItemData(MessageItem *item, int row) const = 0;
    virtual void setMessageItemStatus(MessageItem *item, int row, Olvenda::MessageStatus status)
        = 0;
    using QAbstractItemModel::mimeData;
    // A new object, owned by the caller.
    [[nodiscard]] virtual QMimeData *mimeData(const QList<MessageItem *> &items) const = 0;

    // 0 forgets the saved message. The message is remembered with the store it is in, so that
    // another store whose folder has the same id does not open at that id.
    void savePreSelectedMessage(quint64 uniqueId);
    [[nodiscard]] quint64 preSelectedMessage() const;

Q_SIGNALS:
    // The rows that were still being read in when isPopulating() was true are all in.
    void populated();
};
}
}
