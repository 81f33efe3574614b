/*
 * Hands out numbered sets of message item pointers and can drop an item from all of them at once.
 * The manager owns the sets, each a hash on the heap, but not the items in them. A set left empty
 * by such a removal is deleted, so its reference becomes unknown and adding to it fails.
 */
#include "messageitemsetmanager.h"

using namespace Rostrel::Core;

namespace
{
// Shared by the managers of all models, so that a reference names one set in the whole process.
MessageItemSetReference referenceCounter = 0;
}

MessageItemSetManager::MessageItemSetManager()
    : mSets(new QHash<MessageItemSetReference, QHash<MessageItem *, MessageItem *> *>)
{ }

MessageItemSetManager::~MessageItemSetManager()
{
    clearAllSets();
    delete mSets;
}

MessageItemSetReference MessageItemSetManager::createSet()
{
    // Incremented before use, so the first reference is 1.
    ++referenceCounter;
    while (mSets->contains(referenceCounter)) {
        ++referenceCounter;
    }
    mSets->insert(referenceCounter, new QHash<MessageItem *, MessageItem *>);
    return referenceCounter;
}

bool MessageItemSetManager::addMessageItem(MessageItemSetReference ref, MessageItem *item)
{
    QHash<MessageItem *, MessageItem *> *set = mSets->value(ref);
    if (!set) {
        return false;
    }
    // Keyed by the pointer, so adding an item twice keeps one entry.
    set->insert(item, item);
    return true;
}

QList<MessageItem *> MessageItemSetManager::messageItems(MessageItemSetReference ref) const
{
    const QHash<MessageItem *, MessageItem *> *set = mSets->value(ref);
    return set ? set->values() : QList<MessageItem *>();
}

void MessageItemSetManager::removeSet(MessageItemSetReference ref)
{
    // For an unknown reference take() returns null, and deleting null does nothing.
    delete mSets->take(ref);
}

void MessageItemSetManager::removeMessageItemFromAllSets(MessageItem *item)
{
    QList<MessageItemSetReference> emptied;
    for (auto it = mSets->cbegin(); it != mSets->cend(); ++it) {
        it.value()->remove(item);
        if (it.value()->isEmpty()) {
            emptied.append(it.key());
        }
    }
    // Done after the loop, because taking entries out of the hash would invalidate its iterator.
    for (MessageItemSetReference ref : std::as_const(emptied)) {
        removeSet(ref);
    }
}

void MessageItemSetManager::clearAllSets()
{
    qDeleteAll(*mSets);
    mSets->clear();
}

int MessageItemSetManager::setCount() const
{
    return int(mSets->count());
}
