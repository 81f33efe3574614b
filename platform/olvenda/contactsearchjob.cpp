#include "contactsearchjob.h"

#include "olvenda/job_p.h"

#include <optional>

using namespace Olvenda;
using ZuvoContacts::Addressee;

namespace
{
// The contacts of the store as parsed, by item, with the revision they were parsed at (no
// contact when the item holds none).
struct ParsedContacts
{
    struct Entry
    {
        int revision = 0;
        std::optional<Addressee> contact;
    };
    quint64 generation = 0;
    QHash<Item::Id, Entry> byId;
};

ParsedContacts &parsedContacts()
{
    static ParsedContacts parsed;
    return parsed;
}
}

class Olvenda::ContactSearchJobPrivate
{
public:
    bool matches(const Addressee &contact) const;
    bool matchesText(const QString &text, Qt::CaseSensitivity cs) const;

    ContactSearchJob::Criterion criterion = ContactSearchJob::Email;
    ContactSearchJob::Match match = ContactSearchJob::ExactMatch;
    QString value;
    int limit = -1;
    Addressee::List contacts;
    Item::List items;
};

bool ContactSearchJobPrivate::matchesText(const QString &text, Qt::CaseSensitivity cs) const
{
    switch (match) {
    case ContactSearchJob::StartsWithMatch:
        return text.startsWith(value, cs);
    case ContactSearchJob::ContainsMatch:
        return text.contains(value, cs);
    case ContactSearchJob::ExactMatch:
        break;
    }
    return text.compare(value, cs) == 0;
}

bool ContactSearchJobPrivate::matches(const Addressee &contact) const
{
    if (value.isEmpty()) {
        return true;
    }
    switch (criterion) {
    case ContactSearchJob::Name:
        return matchesText(contact.realName(), Qt::CaseInsensitive)
            || (!contact.nickName().isEmpty()
                && matchesText(contact.nickName(), Qt::CaseInsensitive));
    case ContactSearchJob::Email: {
        const QStringList emails = contact.emails();
        return std::any_of(emails.cbegin(), emails.cend(),
            [this](const QString &email) { return matchesText(email, Qt::CaseInsensitive); });
    }
    case ContactSearchJob::NickName:
        return !contact.nickName().isEmpty()
            && matchesText(contact.nickName(), Qt::CaseInsensitive);
    case ContactSearchJob::ContactUid:
        return !contact.uid().isEmpty() && matchesText(contact.uid(), Qt::CaseSensitive);
    }
    return false;
}

ContactSearchJob::ContactSearchJob(QObject *parent)
    : Job(parent)
    , d(std::make_unique<ContactSearchJobPrivate>())
{ }

ContactSearchJob::~ContactSearchJob() = default;

void ContactSearchJob::setQuery(Criterion criterion, const QString &value, Match match)
{
    d->criterion = criterion;
    d->value = value.trimmed();
    d->match = match;
}

void ContactSearchJob::setLimit(int limit)
{
    d->limit = limit;
}

Addressee::List ContactSearchJob::contacts() const
{
    return d->contacts;
}

Item::List ContactSearchJob::items() const
{
    return d->items;
}

void ContactSearchJob::doStart()
{
    d->contacts.clear();
    d->items.clear();
    // The store answers with the contacts alone: the messages beside them, however many, are
    // neither read nor parsed (a composer looks up every recipient of a send here). Each
    // contact's vCard is parsed once for the revision stored; only a match is fetched whole.
    StoreBackend *store = StoreBackend::self();
    ItemFetchScope light;
    light.fetchAllAttributes();
    Item::List items;
    const StoreResult result = store->fetchItemsOfMimeType(Addressee::mimeType(), light, &items);
    if (!result.ok()) {
        JobPrivate::apply(this, result);
        return;
    }
    ParsedContacts &parsed = parsedContacts();
    if (parsed.generation != store->generation() || parsed.byId.size() > 2 * items.size() + 64) {
        // Another store, or one whose contacts mostly went: what was parsed says nothing now.
        parsed.byId.clear();
        parsed.generation = store->generation();
    }
    ItemFetchScope full;
    full.fetchFullPayload();
    full.fetchAllAttributes();
    for (const Item &item : std::as_const(items)) {
        auto known = parsed.byId.find(item.id());
        if (known == parsed.byId.end() || known->revision != item.revision()) {
            Item::List fetched;
            store->fetchItems({ item }, full, &fetched);
            std::optional<Addressee> contact;
            if (!fetched.isEmpty() && fetched.constFirst().hasPayload<Addressee>()) {
                contact = fetched.constFirst().payload<Addressee>();
            }
            known = parsed.byId.insert(item.id(), { item.revision(), contact });
        }
        if (!known->contact || !d->matches(*known->contact)) {
            continue;
        }
        Item::List fetched;
        if (!store->fetchItems({ item }, full, &fetched).ok() || fetched.isEmpty()) {
            continue;
        }
        d->items.append(fetched.constFirst());
        d->contacts.append(*known->contact);
        if (d->limit > 0 && d->contacts.size() >= d->limit) {
            return;
        }
    }
}
