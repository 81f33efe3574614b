// Persistent sets of message items that callers keep across model changes; a deleted item leaves
// every set, so a set never names a dead item.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QHash>
#include <QList>

namespace Rostrel
{
namespace Core
{
class MessageItem;

using MessageItemSetReference = qint64;

class ROSTREL_EXPORT MessageItemSetManager
{
public:
    MessageItemSetManager();
    ~MessageItemSetManager();

    // References are unique in the process and never reused.
    MessageItemSetReference createSet();
    bool addMessageItem(MessageItemSetReference ref, MessageItem *item);
    [[nodiscard]] QList<MessageItem *> messageItems(MessageItemSetReference ref) const;
    void removeSet(MessageItemSetReference ref);
    // Sets left empty, also those that were empty before, are deleted.
    void removeMessageItemFromAllSets(MessageItem *item);
    void clearAllSets();
    [[nodiscard]] int setCount() const;

private:
    Q_DISABLE_COPY(MessageItemSetManager)
    QHash<MessageItemSetReference, QHash<MessageItem *, MessageItem *> *> *mSets;
};
}
}
