/*
 * Drives the store backend's singleton directly, without a job in between, and turns its results
 * into plain return values: an invalid object, false, a list or -1. The item, folder and tag calls
 * mostly pass their StoreResult through report(), which logs a failure, while the two importers
 * use fail(), which can also hand the reason to the caller. Both importers read their whole source
 * into a list first and then share storeMessages(), so a source that cannot be read leaves the
 * target folder untouched. Job plans are only registered here and act on jobs started elsewhere.
 */
#include "store.h"

#include "olvenda/queuerecord_p.h"

#include "olvenda/itemfetchscope.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/messageflags.h"
#include "olvenda/olvenda_debug.h"
#include "olvenda/storebackend_p.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvombox/mbox.h"
#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Olvenda;
using namespace Olvenda::Testing;

namespace
{
// Shared by item() and items(). Parent asks for the direct parent folder only, not for the chain
// up to the root.
ItemFetchScope everything()
{
    ItemFetchScope scope;
    scope.fetchFullPayload();
    scope.fetchAllAttributes();
    scope.setAncestorRetrieval(ItemFetchScope::Parent);
    return scope;
}

QStringList mailContentTypes()
{
    return { QStringLiteral("message/rfc822"), Collection::mimeType() };
}

// Always returns -1, so that an importer can log, fill the optional errorString and leave in a
// single statement.
int fail(QString *errorString, const QString &text)
{
    qCWarning(OLVENDA_LOG) << text;
    if (errorString) {
        *errorString = text;
    }
    return -1;
}

// Stores the messages in one go, so a folder that refuses them gets none.
int storeMessages(const QList<QByteArray> &messages, const Collection &target, QString *errorString)
{
    StoreBackend *store = StoreBackend::self();
    // Needed although createItem() can refuse a folder as well: with an empty message list the
    // loop never runs, and an import into a missing folder would return 0 instead of -1.
    if (!target.isValid() || !store->collectionExists(target.id())) {
        return fail(errorString, zuvoi18n("Folder %1 does not exist", target.id()));
    }
    int stored = 0;
    for (const QByteArray &bytes : messages) {
        auto message = std::make_shared<ZuvoMime::Message>();
        // The order matters: parse() works on the bytes given to setContent(), and
        // copyMessageFlags() needs the parsed headers to find the flags.
        message->setContent(bytes);
        message->parse();
        Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
        item.setPayload(message);
        MessageFlags::copyMessageFlags(*message, item);
        const StoreResult result = store->createItem(item, target, nullptr);
        if (!result.ok()) {
            // Only a refusal of the very first message gives -1. If the third of three were
            // refused, the loop would end with a return value of 2 and errorString left as it was.
            if (stored == 0) {
                return fail(errorString, result.text);
            }
            // Not reached for the checks createItem makes today: they all depend on the folder.
            qCWarning(OLVENDA_LOG)
                << "Import stopped after" << stored << "messages:" << result.text;
            break;
        }
        ++stored;
    }
    return stored;
}

// Passes ok() through, so callers can log and branch in one expression; what is the prefix of the
// log line.
bool report(const StoreResult &result, const char *what)
{
    if (!result.ok()) {
        qCWarning(OLVENDA_LOG) << what << "failed:" << result.text;
    }
    return result.ok();
}
}

void Store::reset()
{
    StoreBackend::self()->reset();
    QueuedMessage::all().clear();
}

QList<QueuedMessage> Store::queuedMessages()
{
    // Returned by value: a list taken before reset() keeps its records afterwards.
    return QueuedMessage::all();
}

bool Store::open(const QString &path, QString *errorString)
{
    const StoreResult result = StoreBackend::self()->open(path);
    // The reason goes to errorString alone; no log line is written here, unlike in the calls that
    // use report().
    if (!result.ok() && errorString) {
        *errorString = result.text;
    }
    return result.ok();
}

QString Store::path()
{
    return StoreBackend::self()->path();
}

bool Store::limitDatabaseSize(int pages)
{
    return StoreBackend::self()->setMaxPageCount(pages);
}

Collection Store::createCollection(const QString &name, const Collection &parent)
{
    Collection collection;
    collection.setName(name);
    collection.setParentCollection(parent);
    collection.setContentMimeTypes(mailContentTypes());
    // Rights are left as a new Collection has them; the overload does the storing and the logging.
    return createCollection(collection);
}

Collection Store::createCollection(const Collection &collection)
{
    Collection created;
    // On failure the caller gets a default-constructed Collection, whatever created holds by then.
    // The item and tag calls below follow the same pattern.
    if (!report(StoreBackend::self()->createCollection(collection, &created), "createCollection")) {
        return Collection();
    }
    return created;
}

bool Store::removeCollection(const Collection &collection)
{
    return report(StoreBackend::self()->removeCollection(collection), "removeCollection");
}

Collection Store::setUpLocalFolders()
{
    return SpecialMailCollections::self()->setUpLocalFolders();
}

Item Store::createItem(const Item &item, const Collection &collection)
{
    Item created;
    if (!report(StoreBackend::self()->createItem(item, collection, &created), "createItem")) {
        return Item();
    }
    return created;
}

Item Store::modifyItem(const Item &item)
{
    Item written;
    if (!report(StoreBackend::self()->modifyItem(item, false, false, &written), "modifyItem")) {
        return Item();
    }
    return written;
}

bool Store::moveItem(const Item &item, const Collection &destination)
{
    return report(StoreBackend::self()->moveItems({ item }, destination, nullptr), "moveItem");
}

bool Store::removeItem(const Item &item)
{
    return report(StoreBackend::self()->deleteItems({ item }, nullptr), "removeItem");
}

Item Store::item(Item::Id id)
{
    Item::List found;
    (void)report(StoreBackend::self()->fetchItems({ Item(id) }, everything(), &found), "item");
    // value(0) yields a default-constructed Item when nothing was found, where at(0) would be out
    // of range on an empty list.
    return found.value(0);
}

Item::List Store::items(const Collection &collection)
{
    Item::List found;
    (void)report(
        StoreBackend::self()->fetchCollectionItems(collection, everything(), &found), "items");
    // A failed fetch shows only in the log, so an empty list alone does not prove that the folder
    // is empty.
    return found;
}

Collection Store::collection(Collection::Id id)
{
    CollectionFetchScope scope;
    // Asked for explicitly; collections() passes a default scope and makes no such request.
    scope.setIncludeStatistics(true);
    Collection::List found;
    // A folder that does not exist is no failure to log: the answer is an invalid one.
    (void)StoreBackend::self()->fetchCollections(
        { Collection(id) }, StoreBackend::Base, scope, &found);
    return found.value(0);
}

Collection::List Store::collections()
{
    Collection::List found;
    (void)report(StoreBackend::self()->fetchCollections({ Collection::root() },
                     StoreBackend::Recursive, CollectionFetchScope(), &found),
        "collections");
    return found;
}

Tag Store::createTag(const Tag &tag)
{
    Tag created;
    if (!report(StoreBackend::self()->createTag(tag, &created), "createTag")) {
        return Tag();
    }
    return created;
}

Tag Store::modifyTag(const Tag &tag)
{
    Tag modified;
    if (!report(StoreBackend::self()->modifyTag(tag, &modified), "modifyTag")) {
        return Tag();
    }
    return modified;
}

bool Store::removeTag(const Tag &tag)
{
    return report(StoreBackend::self()->removeTag(tag), "removeTag");
}

Tag::List Store::tags()
{
    // The empty list goes with true for "all", the same pair that a TagFetchJob constructed
    // without tags sends.
    Tag::List found;
    (void)report(StoreBackend::self()->fetchTags({}, true, TagFetchScope(), &found), "tags");
    return found;
}

void Store::failNextJob(const QByteArray &className, int error, const QString &text)
{
    // Sets no delay, just as delayNextJob() sets no error: each call adds a separate plan, and the
    // fields not named keep JobPlan's defaults.
    JobPlan plan;
    plan.className = className;
    plan.error = error;
    plan.text = text;
    StoreBackend::self()->addJobPlan(plan);
}

void Store::delayNextJob(const QByteArray &className, int turns)
{
    JobPlan plan;
    plan.className = className;
    plan.delay = turns;
    StoreBackend::self()->addJobPlan(plan);
}

int Store::importMbox(const QString &path, const Collection &target, QString *errorString)
{
    // ZuvoMBox creates a missing file on load; an import must not.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        return fail(errorString, zuvoi18n("Cannot read the mbox file \"%1\"", path));
    }
    ZuvoMBox::MBox mbox;
    if (!mbox.load(path)) {
        return fail(errorString, zuvoi18n("Cannot read the mbox file \"%1\"", path));
    }
    QList<QByteArray> messages;
    const ZuvoMBox::MBoxEntry::List entries = mbox.entries();
    for (const ZuvoMBox::MBoxEntry &entry : entries) {
        // The raw bytes of every message are held in memory together until storeMessages()
        // returns, so memory use grows with the size of the mbox.
        messages.append(mbox.readRawMessage(entry));
    }
    return storeMessages(messages, target, errorString);
}

int Store::importMessageDirectory(
    const QString &path, const Collection &target, QString *errorString)
{
    const QDir dir(path);
    if (!dir.exists()) {
        return fail(errorString, zuvoi18n("The directory \"%1\" does not exist", path));
    }
    QList<QByteArray> messages;
    // Sub-directories are not searched, and hidden files are left out. The order is by text, not
    // by number: "10.eml" comes before "2.eml".
    const QStringList names = dir.entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            // Gives up on the whole import: if the second of three files cannot be opened, the
            // first has been read but not stored, and the result is -1.
            return fail(
                errorString, zuvoi18n("Cannot read the message file \"%1\"", file.fileName()));
        }
        messages.append(file.readAll());
    }
    // A directory without matching files arrives here with an empty list and gives 0, provided
    // that the target folder exists.
    return storeMessages(messages, target, errorString);
}
