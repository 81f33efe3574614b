// Private to Rostrel: not installed, not part of its API (tests may include it).
#pragma once

#include "item.h"

#include <QHash>
#include <QVarLengthArray>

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

// The list opens rows by itself (the thread expand policy, a match of the quick search, a thread
// or all threads expanded at once) only down to this depth. The tree view lays out the open rows
// below a row with one call for each open level, and a thread nested tens of thousands of levels
// deep, a reply chain or a reference cycle, would overflow the stack. Below it, each level opens
// when the user opens it.
constexpr int MaxOpenedDepth = 1000;

// How many levels below the root the item lies (a top-level row lies 1 below it), counted up to
// `limit` at most: no more parents walked than that.
inline int nestingDepth(const Item *item, int limit)
{
    int depth = 0;
    for (const Item *up = item; up && up->parent() && depth < limit; up = up->parent()) {
        ++depth;
    }
    return depth;
}

// Whether the item lies `levels` or more below the root (a top-level row lies 1 below it); walks
// no more than that many parents.
inline bool isNestedAtLeast(const Item *item, int levels)
{
    int depth = 0;
    for (const Item *up = item; up && up->parent(); up = up->parent()) {
        if (++depth >= levels) {
            return true;
        }
    }
    return false;
}

// Whether an ancestor of the item (not the item itself) is one that `hit` names. `known` keeps,
// for each item a walk passed, whether one of its ancestors is: a later walk stops where an
// earlier one went, so many walks up one deep thread cost its depth once, not once each.
template <typename Hit>
bool hasAncestorWhere(const Item *item, QHash<const Item *, bool> &known, const Hit &hit)
{
    QVarLengthArray<const Item *, 64> path;
    bool found = false;
    for (const Item *up = item->parent(); up; up = up->parent()) {
        if (hit(up)) {
            found = true;
            break;
        }
        if (const auto seen = known.constFind(up); seen != known.cend()) {
            found = *seen;
            break;
        }
        path.push_back(up);
    }
    for (const Item *up : path) {
        known.insert(up, found);
    }
    return found;
}
}
}
