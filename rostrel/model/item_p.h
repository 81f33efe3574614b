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
    ItemPrivate();
    virtual ~ItemPrivate();

    // No notification: used by a dying child and by detached trees.
    void childItemDead(Item *child);

    QList<Item *> *mChildItems = nullptr;
    Item *mParent = nullptr;
    qint64 mMaxDate = 0;
    qint64 mDate = 0;
    quint64 mSize = 0;
    QString mSender;
    QString mReceiver;
    QString mSubject;
    // One of sharedFolderName(): every message of a folder names the same one, and a string in
    // each item cost 16 bytes a message more than a pointer. None for no folder.
    const QString *mFolder = nullptr;
    qint64 mItemId = 0;
    qint64 mParentCollectionId = 0;
    mutable Olvenda::MessageStatus mStatus;
    mutable int mThisItemIndexGuess = 0;
    quint16 mType : 4;
    quint16 mInitialExpandStatus : 4;
    quint16 mIsViewable : 1;
    quint16 mUseReceiver : 1;

    // The one copy of a folder name that items point to; none for an empty name. The copies live
    // as long as the process: there are as many as folders shown.
    [[nodiscard]] static const QString *sharedFolderName(const QString &folder);
};
}
}
