/*
 * Ties mail roles such as outbox and sent-mail to folder ids kept in the store, and builds the
 * standard local folder tree. Looking up a role's folder asks the store each time and checks that
 * the folder exists, so a role whose folder was removed reads as unset. setUpLocalFolders() finds
 * or makes each folder and then registers its role, so it can run again over an existing tree.
 */
#include "mailfolderroles.h"

#include "olvenda/collectionfetchscope.h"
#include "olvenda/messagefolderattribute.h"
#include "olvenda/olvenda_debug.h"
#include "olvenda/storebackend_p.h"

using namespace Olvenda;

namespace
{
// The folder of that name under the parent, made when missing; invalid when the store refuses.
Collection localFolder(const QString &name, const Collection &parent, bool outbound)
{
    StoreBackend *store = StoreBackend::self();
    Collection::List children;
    // A failed listing is not final: the code goes on to create the folder, and the store's answer
    // to that decides.
    if (store
            ->fetchCollections(
                { parent }, StoreBackend::FirstLevel, CollectionFetchScope(), &children)
            .ok()) {
        for (const Collection &child : std::as_const(children)) {
            // The name must match exactly, including case. A folder found here is returned as it
            // is; `outbound` only affects one that is newly made.
            if (child.name() == name && child.parentCollection().id() == parent.id()) {
                return child;
            }
        }
    }
    Collection folder;
    folder.setName(name);
    folder.setParentCollection(parent);
    folder.setContentMimeTypes({ QStringLiteral("message/rfc822"), Collection::mimeType() });
    // Only a top-level folder is given its resource here; for a child none is set.
    if (parent == Collection::root()) {
        folder.setResource(QStringLiteral("olvenda_maildir_resource_0"));
    }
    if (outbound) {
        // A new folder has no such attribute yet, and AddIfMissing makes one to set the flag on.
        folder.attribute<MessageFolderAttribute>(Collection::AddIfMissing)->setOutboundFolder(true);
    }
    Collection created;
    const StoreResult result = store->createCollection(folder, &created);
    if (!result.ok()) {
        qCWarning(OLVENDA_LOG) << "Could not make the folder" << name << ":" << result.text;
        return Collection();
    }
    // The store's version is returned and not `folder`, because callers register it by the id the
    // store gave it.
    return created;
}
}

class Olvenda::SpecialMailCollectionsPrivate
{
};

SpecialMailCollections::SpecialMailCollections()
    : d(std::make_unique<SpecialMailCollectionsPrivate>())
{ }

SpecialMailCollections::~SpecialMailCollections() = default;

SpecialMailCollections *SpecialMailCollections::self()
{
    // The roles live in the store; this object only gives access to them.
    static SpecialMailCollections *instance = new SpecialMailCollections;
    return instance;
}

bool SpecialMailCollections::hasDefaultCollection(Type type) const
{
    const StoreBackend *store = StoreBackend::self();
    return store->collectionExists(store->specialCollection(type));
}

Collection SpecialMailCollections::defaultCollection(Type type) const
{
    const StoreBackend *store = StoreBackend::self();
    const Collection::Id id = store->specialCollection(type);
    // Unregistering a role stores -1, hence the test for a negative id. Other ids are checked too,
    // since the folder may have been removed after it was registered.
    if (id < 0 || !store->collectionExists(id)) {
        return Collection();
    }
    return store->makeCollection(id, 2);
}

bool SpecialMailCollections::registerCollection(Type type, const Collection &collection)
{
    StoreBackend *store = StoreBackend::self();
    // Both ends of the enum are markers and not roles, so only types strictly between Invalid and
    // LastType are accepted.
    if (type <= Invalid || type >= LastType || !collection.isValid()
        || !store->collectionExists(collection.id())) {
        return false;
    }
    store->setSpecialCollection(type, collection.id());
    return true;
}

void SpecialMailCollections::unregisterCollection(Type type)
{
    StoreBackend::self()->setSpecialCollection(type, -1);
}

SpecialMailCollections::Type SpecialMailCollections::specialCollectionType(
    const Collection &collection) const
{
    const StoreBackend *store = StoreBackend::self();
    // Roles are tried in enum order, so a folder registered for two of them gives the lower one.
    // An invalid collection matches none, even where an unset role holds -1.
    for (int type = Root; type < LastType; ++type) {
        if (collection.isValid() && store->specialCollection(type) == collection.id()) {
            return Type(type);
        }
    }
    return Invalid;
}

Collection SpecialMailCollections::setUpLocalFolders()
{
    const Collection top = localFolder(QStringLiteral("Local Folders"), Collection::root(), false);
    if (!top.isValid()) {
        return top;
    }
    struct Role
    {
        const char *name;
        Type type;
        bool outbound;
    };
    static constexpr Role roles[] = {
        { "inbox", Inbox, false },
        { "outbox", Outbox, true },
        { "sent-mail", SentMail, true },
        { "drafts", Drafts, true },
        { "templates", Templates, true },
        { "trash", Trash, false },
    };
    registerCollection(Root, top);
    for (const Role &role : roles) {
        const Collection folder = localFolder(QString::fromLatin1(role.name), top, role.outbound);
        // Stops at the first folder that cannot be had, without undoing earlier steps: if drafts
        // fails, the top folder, inbox, outbox and sent-mail keep their new roles, and templates
        // and trash are not tried.
        if (!folder.isValid()) {
            return Collection();
        }
        registerCollection(role.type, folder);
    }
    return top;
}
