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
    // The store answers with the contacts alone: the messages beside them, however many, are
    // neither read nor parsed (a composer looks up every recipient of a send here).
    ItemFetchScope scope;
    scope.fetchFullPayload();
    scope.fetchAllAttributes();
    Item::List items;
    const StoreResult result
        = StoreBackend::self()->fetchItemsOfMimeType(Addressee::mimeType(), scope, &items);
    if (!result.ok()) {
        JobPrivate::apply(this, result);
        return;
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
