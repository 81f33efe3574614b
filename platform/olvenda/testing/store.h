// Direct access to the in-process store for tests and for hosts that need a filled store: make
// folders, items and tags at once, look at what jobs wrote, and make the next jobs fail or wait.
// Changes made here reach monitors like any other, through the event loop.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "olvenda/olvenda_export.h"
#include "olvenda/tag.h"

#include <QPair>
#include <QStringList>
#include <QVariant>

namespace Olvenda
{
// Olvenda's own record of a queued message, in its private "olvenda/queuerecord_p.h", which the
// tests of the tree include to read it.
struct QueueRecord;
}

namespace Olvenda::Testing
{
// What a MessageQueueJob put into the outbox.
using QueuedMessage = QueueRecord;

class OLVENDA_EXPORT Store
{
public:
    // An empty store in memory with the root folder only; special folder roles and job plans are
    // dropped.
    static void reset();

    // Uses the store kept in that SQLite file (made when missing) from now on, as a later process
    // would find it. False, and the reason, when it cannot be opened; then the store is empty and
    // every job reports the reason. Nothing in the file is changed by a failed open.
    static bool open(const QString &path, QString *errorString = nullptr);
    // The file of the store in use; ":memory:" for one in memory.
    static QString path();
    // Caps the database at that many pages (of 4096 bytes), so that a test meets a full disk.
    static bool limitDatabaseSize(int pages);

    // A mail folder (holds messages and sub-folders) with all rights unless told otherwise.
    // Returns an invalid collection (and logs) when the parent does not exist or already has a
    // folder of that name.
    static Collection createCollection(
        const QString &name, const Collection &parent = Collection::root());
    // Takes name, parent, rights, content types, resource, cache policy and attributes from the
    // given value.
    static Collection createCollection(const Collection &collection);
    static bool removeCollection(const Collection &collection);

    // The local folders as SpecialMailCollections::setUpLocalFolders() makes them.
    static Collection setUpLocalFolders();

    // Stores the item at once; an invalid item (and a log line) when the store refuses it.
    static Item createItem(const Item &item, const Collection &collection);
    // Writes the item at once, whatever its revision: changed flags, tags and remote id, its
    // attributes, and its payload when it has one. Returns the item as written.
    static Item modifyItem(const Item &item);
    static bool moveItem(const Item &item, const Collection &destination);
    static bool removeItem(const Item &item);
    // As stored now: full payload, all attributes, parent folder.
    static Item item(Item::Id id);
    static Item::List items(const Collection &collection);
    // As stored now, with statistics; invalid when it does not exist.
    static Collection collection(Collection::Id id);
    static Collection::List collections();

    static Tag createTag(const Tag &tag);
    static Tag modifyTag(const Tag &tag);
    static bool removeTag(const Tag &tag);
    static Tag::List tags();

    // Each message of an mbox file becomes a message item in the folder, with the flags its own
    // headers tell of. Returns the number stored, or -1 (and the reason) when the file cannot be
    // read or the folder does not take the messages; then nothing is stored.
    static int importMbox(
        const QString &path, const Collection &target, QString *errorString = nullptr);
    // The same for the "*.eml" files of a directory, in file name order.
    static int importMessageDirectory(
        const QString &path, const Collection &target, QString *errorString = nullptr);

    // The next job of that class (its class name, e.g. "Olvenda::ItemModifyJob"; empty for any)
    // reports this error instead of doing its work.
    static void failNextJob(const QByteArray &className, int error, const QString &text);
    // The next job of that class waits this many extra event-loop turns before it runs.
    static void delayNextJob(const QByteArray &className, int turns);

    // The messages queued since the last reset, oldest first.
    static QList<QueuedMessage> queuedMessages();
};
}
