// The parents that threading found in one folder, as pairs of storage item ids, kept in a file per
// storage id so that a folder shown again threads from them at once. Storage ids are reused (a new
// store numbers its folders and items from 1 again), so every entry also carries a key of the
// message and of its parent (the Message-ID, else the message's date, size, sender and subject);
// an entry whose keys no longer match the messages under those ids is dropped.
#pragma once

#include "aggregation.h"
#include "rostrel/rostrel_export.h"

#include <QHash>
#include <QString>

namespace Rostrel
{
namespace Core
{
class MessageItem;

class ROSTREL_EXPORT ThreadingCache
{
public:
    ThreadingCache();
    ~ThreadingCache();

    [[nodiscard]] bool isEnabled() const;
    void setEnabled(bool enabled);

    void load(const QString &id, const Aggregation *aggregation);
    void save();

    void registerItem(MessageItem *item);
    // No parent records a thread root.
    void recordParent(MessageItem *item, MessageItem *parent);
    // parentId: -1 when nothing is cached for the item, 0 for a thread root, else the parent's id
    // (the item is returned only once that parent is registered). Untouched while disabled.
    // An entry that no longer names the same messages is dropped and counts as nothing cached.
    [[nodiscard]] MessageItem *cachedParentOf(const MessageItem *item, qint64 &parentId);
    void forgetItem(MessageItem *item);
    // Drops what is recorded of the item's parent; the item stays registered.
    void forgetParentOf(const MessageItem *item);
    // Forgets every registered item, keeping the recorded parents: the tree they belonged to is
    // gone.
    void clearLoadedItems();

    // The file of a storage id, relative to the cache location: the id escaped to one safe name.
    [[nodiscard]] static QString cacheFileName(const QString &id);
    // What the cache checks an item id against: the message it names now.
    [[nodiscard]] static quint64 messageKey(const MessageItem *item);

private:
    Q_DISABLE_COPY(ThreadingCache)
    struct Entry
    {
        qint64 parentId = 0;
        quint64 itemKey = 0;
        quint64 parentKey = 0;
    };
    QHash<qint64, Entry> mParentIdOfItem;
    QHash<qint64, MessageItem *> mLoadedItems;
    QString mCacheId;
    Aggregation::Grouping mGrouping = Aggregation::NoGrouping;
    Aggregation::Threading mThreading = Aggregation::NoThreading;
    Aggregation::ThreadLeader mThreadLeader = Aggregation::TopmostMessage;
    bool mEnabled = true;
};
}
}
