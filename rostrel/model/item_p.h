// Private to Rostrel: not installed, not part of its API (tests may include it).
#pragma once

#include "item.h"

namespace Rostrel
{
namespace Core
{
class ItemPrivate
{
public:
    explicit ItemPrivate(Item *owner);
    virtual ~ItemPrivate();

    // No notification: used by a dying child and by detached trees.
    void childItemDead(Item *child);

    Item *const q;
    QList<Item *> *mChildItems = nullptr;
    Item *mParent = nullptr;
    qint64 mMaxDate = 0;
    qint64 mDate = 0;
    quint64 mSize = 0;
    QString mSender;
    QString mReceiver;
    QString mSubject;
    QString mFolder;
    qint64 mItemId = 0;
    qint64 mParentCollectionId = 0;
    mutable Olvenda::MessageStatus mStatus;
    mutable int mThisItemIndexGuess = 0;
    quint16 mType : 4;
    quint16 mInitialExpandStatus : 4;
    quint16 mIsViewable : 1;
    quint16 mUseReceiver : 1;
};
}
}
