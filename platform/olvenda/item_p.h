// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/attributefactory_p.h"
#include "olvenda/interned_p.h"
#include "olvenda/item.h"

#include <memory>

namespace Olvenda
{
// A list that nearly every item leaves empty (its tags): a pointer until it holds something, not
// a whole list in each of the many thousand items of a folder. Copies are copies of the list.
template <typename T> class SparseList
{
public:
    SparseList() = default;
    SparseList(const T &list) { *this = list; }
    SparseList(const SparseList &other) { *this = other.value(); }
    SparseList(SparseList &&other) noexcept = default;
    SparseList &operator=(const SparseList &other)
    {
        if (this != &other) {
            *this = other.value();
        }
        return *this;
    }
    SparseList &operator=(SparseList &&other) noexcept = default;
    SparseList &operator=(const T &list)
    {
        if (list.isEmpty()) {
            mList.reset();
        } else if (mList) {
            *mList = list;
        } else {
            mList = std::make_unique<T>(list);
        }
        return *this;
    }

    const T &value() const { return mList ? *mList : none(); }
    operator const T &() const { return value(); }
    // For a change in place.
    T &edit()
    {
        if (!mList) {
            mList = std::make_unique<T>();
        }
        return *mList;
    }
    void clear() { mList.reset(); }
    bool isEmpty() const { return !mList || mList->isEmpty(); }
    template <typename V> bool contains(const V &v) const { return mList && mList->contains(v); }
    template <typename V> void removeAll(const V &v)
    {
        if (mList && mList->removeAll(v) > 0 && mList->isEmpty()) {
            mList.reset();
        }
    }
    auto begin() const { return value().cbegin(); }
    auto end() const { return value().cend(); }

private:
    static const T &none()
    {
        static const T empty;
        return empty;
    }

    std::unique_ptr<T> mList;
};

// The payload of one or more item copies. Replaced as a whole, never changed in place. Counted
// in itself: a pointer to it is one word in every item, not the two of a std::shared_ptr.
struct PayloadHolder : public QSharedData
{
    std::any value;
    const void *identity = nullptr;
};
using PayloadPointer = QExplicitlySharedDataPointer<const PayloadHolder>;

class ItemPrivate : public QSharedData
{
public:
    static ItemPrivate *get(Item &item) { return item.d.data(); }
    static const ItemPrivate *get(const Item &item) { return item.d.constData(); }

    const void *payloadIdentity() const
    {
        if (!payload) {
            return nullptr;
        }
        return payload->identity ? payload->identity : payload.get();
    }

    // The value now says what the store holds: nothing is left for a modify job to write.
    void markStored()
    {
        flagsChanged = false;
        tagsChanged = false;
        remoteIdChanged = false;
        attributes.forgetRemovals();
    }

    // Next to the reference count of QSharedData, where it fills what would be padding.
    int revision = -1;
    Item::Id id = -1;
    QString remoteId;
    // Items of one type point to one copy of its name.
    Interned<QString> mimeType;
    qint64 size = 0;
    Collection parent;
    Item::Flags flags;
    SparseList<Tag::List> tags;
    PayloadPointer payload;
    AttributeStorage attributes;

    // What a modify job writes besides attributes: only what the caller changed, so that a bare
    // Item(id) with one new attribute does not wipe the stored flags.
    bool flagsChanged = false;
    bool tagsChanged = false;
    bool remoteIdChanged = false;
    // The payload is a message of its header only: writing it back would cut off the body.
    bool headerOnly = false;
};
}
