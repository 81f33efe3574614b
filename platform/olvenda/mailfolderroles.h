// The mail folders with a role: inbox, outbox, sent mail, drafts, templates, trash and spam, and
// the root they live under.
#pragma once

#include "olvenda/collection.h"
#include "olvenda/olvenda_export.h"

#include <memory>

namespace Olvenda
{
class SpecialMailCollectionsPrivate;

class OLVENDA_EXPORT SpecialMailCollections
{
public:
    enum Type
    {
        Invalid = -1,
        Root = 0,
        Inbox = 1,
        Outbox = 2,
        SentMail = 3,
        Trash = 4,
        Drafts = 5,
        Templates = 6,
        Spam = 7,
        LastType,
    };

    static SpecialMailCollections *self();

    bool hasDefaultCollection(Type type) const;
    // The folder as stored, or an invalid collection when no folder has the role.
    Collection defaultCollection(Type type) const;
    // Gives the folder the role (and takes it from the folder that had it); false for a folder
    // that does not exist.
    bool registerCollection(Type type, const Collection &collection);
    void unregisterCollection(Type type);
    // The role of the folder, Invalid when it has none.
    Type specialCollectionType(const Collection &collection) const;

    // The local folders of the store: "Local Folders" under the root with "inbox", "outbox",
    // "sent-mail", "drafts", "templates" and "trash", each given its role; the outgoing ones are
    // marked outbound. Folders that are there already are used as they are, so a store set up
    // once keeps its messages. Returns "Local Folders"; invalid (and logged) when the store
    // refuses a folder.
    Collection setUpLocalFolders();

private:
    SpecialMailCollections();
    ~SpecialMailCollections();
    std::unique_ptr<SpecialMailCollectionsPrivate> const d;
};
}
