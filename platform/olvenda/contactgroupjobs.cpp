/*
 * Answers two questions about contact groups: which stored groups match a name, and which contacts
 * a given group stands for. Both jobs work entirely inside doStart(), get their items from
 * storedOfType() and hand a failed read to JobPrivate::apply(). The search filters the groups it
 * has read. The expansion turns inline entries into contacts first and goes to the store only when
 * the group has references.
 */
#include "contactgroupexpandjob.h"
#include "contactgroupsearchjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;
using ZuvoContacts::Addressee;
using ZuvoContacts::ContactGroup;

namespace
{
// Every stored item of T's MIME type whose payload is of type T, in id order. Only those items
// are read: the messages beside them, however many, cost nothing here.
template <typename T> StoreResult storedOfType(Item::List *out)
{
    ItemFetchScope scope;
    scope.fetchFullPayload();
    scope.fetchAllAttributes();
    Item::List items;
    const StoreResult result
        = StoreBackend::self()->fetchItemsOfMimeType(T::mimeType(), scope, &items);
    // A failed read leaves out as it was, so callers have no partial list to undo.
    if (!result.ok()) {
        return result;
    }
    for (const Item &item : std::as_const(items)) {
        // The MIME type alone does not prove that a payload is there. Both callers use
        // payload<T>() on what they get without asking again, so this test has to stay.
        if (item.hasPayload<T>()) {
            out->append(item);
        }
    }
    return {};
}
}

class Olvenda::ContactGroupSearchJobPrivate
{
public:
    QString value;
    ContactGroupSearchJob::Match match = ContactGroupSearchJob::ExactMatch;
    int limit = -1;
    // The two lists run in parallel: the same index in both means the same stored group.
    ContactGroup::List groups;
    Item::List items;
};

ContactGroupSearchJob::ContactGroupSearchJob(QObject *parent)
    : Job(parent)
    , d(std::make_unique<ContactGroupSearchJobPrivate>())
{ }

ContactGroupSearchJob::~ContactGroupSearchJob() = default;

// The criterion is ignored, as the name is the one thing to search by. Trimming turns a value of
// blanks into an empty one, which finds every group.
void ContactGroupSearchJob::setQuery(Criterion, const QString &value, Match match)
{
    d->value = value.trimmed();
    d->match = match;
}

void ContactGroupSearchJob::setLimit(int limit)
{
    d->limit = limit;
}

ContactGroup::List ContactGroupSearchJob::contactGroups() const
{
    return d->groups;
}

Item::List ContactGroupSearchJob::items() const
{
    return d->items;
}

void ContactGroupSearchJob::doStart()
{
    Item::List stored;
    const StoreResult result = storedOfType<ContactGroup>(&stored);
    if (!result.ok()) {
        JobPrivate::apply(this, result);
        return;
    }
    for (const Item &item : std::as_const(stored)) {
        const ContactGroup group = item.payload<ContactGroup>();
        // Without this, an exact match on an empty value would find just the groups that have no
        // name.
        bool found = d->value.isEmpty();
        if (!found) {
            switch (d->match) {
            case StartsWithMatch:
                found = group.name().startsWith(d->value, Qt::CaseInsensitive);
                break;
            case ContainsMatch:
                found = group.name().contains(d->value, Qt::CaseInsensitive);
                break;
            case ExactMatch:
                found = group.name().compare(d->value, Qt::CaseInsensitive) == 0;
                break;
            }
        }
        if (!found) {
            continue;
        }
        d->groups.append(group);
        d->items.append(item);
        // Tested after the append, so a limit of 2 stops at the second match; 0 and -1 fail the
        // first half and let the loop run to its end.
        if (d->limit > 0 && d->groups.size() >= d->limit) {
            return;
        }
    }
}

class Olvenda::ContactGroupExpandJobPrivate
{
public:
    ContactGroup group;
    Addressee::List contacts;
};

ContactGroupExpandJob::ContactGroupExpandJob(const ContactGroup &group, QObject *parent)
    : Job(parent)
    , d(std::make_unique<ContactGroupExpandJobPrivate>())
{
    d->group = group;
}

ContactGroupExpandJob::~ContactGroupExpandJob() = default;

Addressee::List ContactGroupExpandJob::contacts() const
{
    return d->contacts;
}

void ContactGroupExpandJob::doStart()
{
    // Inline entries need nothing from the store, so they are in the result even when the read
    // below fails.
    for (int i = 0; i < d->group.dataCount(); ++i) {
        const ContactGroup::Data data = d->group.data(i);
        Addressee contact;
        contact.setNameFromString(data.name());
        contact.insertEmail(data.email(), true);
        d->contacts.append(contact);
    }
    // Spares a group of inline entries the read of every stored contact.
    if (d->group.contactReferenceCount() == 0) {
        return;
    }
    Item::List stored;
    const StoreResult result = storedOfType<Addressee>(&stored);
    if (!result.ok()) {
        JobPrivate::apply(this, result);
        return;
    }
    for (int i = 0; i < d->group.contactReferenceCount(); ++i) {
        const ContactGroup::ContactReference reference = d->group.contactReference(i);
        for (const Item &item : std::as_const(stored)) {
            Addressee contact = item.payload<Addressee>();
            // A reference names the contact by its uid, or (as lists saved from the composer
            // do) by the item id of the stored contact.
            const bool byUid = !contact.uid().isEmpty() && contact.uid() == reference.uid();
            // A reference whose uid is "42" finds the contact stored as item 42, even if that
            // contact has a different uid of its own. A reference with an empty uid finds nothing:
            // byUid demands a filled uid, and the text of an item id is never empty.
            if (!byUid && QString::number(item.id()) != reference.uid()) {
                continue;
            }
            if (!reference.preferredEmail().isEmpty()) {
                contact.insertEmail(reference.preferredEmail(), true);
            }
            d->contacts.append(contact);
            // The first match in id order ends the look-up, so a reference adds at most one
            // contact. Two references to the same contact still add it twice.
            break;
        }
    }
}
