#include "contactsearchjob.h"

#include "olvenda/job_p.h"

using namespace Olvenda;
using ZuvoContacts::Addressee;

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
    const StoreBackend *store = StoreBackend::self();
    Collection::List folders;
    StoreResult result = store->fetchCollections(
        { Collection::root() }, StoreBackend::Recursive, CollectionFetchScope(), &folders);
    if (!result.ok()) {
        JobPrivate::apply(this, result);
        return;
    }
    folders.prepend(Collection::root());
    ItemFetchScope scope;
    scope.fetchFullPayload();
    scope.fetchAllAttributes();
    for (const Collection &folder : std::as_const(folders)) {
        Item::List items;
        if (!store->fetchCollectionItems(folder, scope, &items).ok()) {
            // A folder removed while we walk has no contacts left to find.
            continue;
        }
        for (const Item &item : std::as_const(items)) {
            if (!item.hasPayload<Addressee>()) {
                continue;
            }
            const Addressee contact = item.payload<Addressee>();
            if (!d->matches(contact)) {
                continue;
            }
            d->items.append(item);
            d->contacts.append(contact);
            if (d->limit > 0 && d->contacts.size() >= d->limit) {
                return;
            }
        }
    }
}
