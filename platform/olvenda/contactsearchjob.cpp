#include "contactsearchjob.h"

#include "olvenda/job_p.h"

#include <optional>

using namespace Olvenda;
using ZuvoContacts::Addressee;

namespace
{
// The contacts of the store as parsed, in id order, each for the revision it was parsed at, with
// the items of each address (case-folded, as a search compares them). Refreshed when the store's
// contacts changed: a look-up for every recipient of a send then costs what its matches cost.
class ParsedContacts
{
public:
    struct Entry
    {
        Item item; // without payload
        int revision = 0;
        std::optional<Addressee> contact; // none when the item holds no contact
    };

    static ParsedContacts &self()
    {
        static ParsedContacts parsed;
        return parsed;
    }

    StoreResult refresh()
    {
        StoreBackend *store = StoreBackend::self();
        const QString type = Addressee::mimeType();
        if (mValid && mGeneration == store->generation() && mChanges == store->changesOf(type)) {
            return {};
        }
        ItemFetchScope light;
        light.fetchAllAttributes();
        Item::List items;
        const StoreResult result = store->fetchItemsOfMimeType(type, light, &items);
        if (!result.ok()) {
            mValid = false;
            return result;
        }
        if (mGeneration != store->generation()) {
            mEntries.clear();
        }
        QHash<Item::Id, Entry> old;
        for (Entry &entry : mEntries) {
            old.insert(entry.item.id(), std::move(entry));
        }
        mEntries.clear();
        mByEmail.clear();
        ItemFetchScope full;
        full.fetchFullPayload();
        for (const Item &item : std::as_const(items)) {
            Entry entry;
            const auto known = old.find(item.id());
            if (known != old.end() && known->revision == item.revision()) {
                entry.contact = std::move(known->contact);
            } else {
                Item::List fetched;
                // A contact that cannot be read is not taken for an item without one: the
                // search says it could not look.
                const StoreResult read = store->fetchItems({ item }, full, &fetched);
                if (!read.ok()) {
                    mValid = false;
                    mEntries.clear();
                    mByEmail.clear();
                    return read;
                }
                if (!fetched.isEmpty() && fetched.constFirst().hasPayload<Addressee>()) {
                    entry.contact = fetched.constFirst().payload<Addressee>();
                }
            }
            entry.item = item;
            entry.revision = item.revision();
            if (entry.contact) {
                const QStringList emails = entry.contact->emails();
                for (const QString &email : emails) {
                    QList<qsizetype> &at = mByEmail[email.trimmed().toCaseFolded()];
                    if (at.isEmpty() || at.constLast() != qsizetype(mEntries.size())) {
                        at.append(qsizetype(mEntries.size()));
                    }
                }
            }
            mEntries.push_back(std::move(entry));
        }
        mGeneration = store->generation();
        mChanges = store->changesOf(type);
        mValid = true;
        return {};
    }

    const std::vector<Entry> &entries() const { return mEntries; }
    // Positions in entries() of the contacts that hold this address (in any case), in order.
    QList<qsizetype> withEmail(const QString &address) const
    {
        return mByEmail.value(address.toCaseFolded());
    }

private:
    bool mValid = false;
    quint64 mGeneration = 0;
    quint64 mChanges = 0;
    std::vector<Entry> mEntries;
    QHash<QString, QList<qsizetype>> mByEmail;
};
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
    ParsedContacts &parsed = ParsedContacts::self();
    const StoreResult result = parsed.refresh();
    if (!result.ok()) {
        JobPrivate::apply(this, result);
        return;
    }
    const std::vector<ParsedContacts::Entry> &entries = parsed.entries();
    QList<qsizetype> candidates;
    if (d->criterion == Email && d->match == ExactMatch && !d->value.isEmpty()) {
        candidates = parsed.withEmail(d->value);
    } else {
        candidates.reserve(qsizetype(entries.size()));
        for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
            candidates.append(i);
        }
    }
    ItemFetchScope full;
    full.fetchFullPayload();
    full.fetchAllAttributes();
    for (const qsizetype i : std::as_const(candidates)) {
        const ParsedContacts::Entry &entry = entries[size_t(i)];
        if (!entry.contact || !d->matches(*entry.contact)) {
            continue;
        }
        Item::List fetched;
        if (!StoreBackend::self()->fetchItems({ entry.item }, full, &fetched).ok()
            || fetched.isEmpty()) {
            continue;
        }
        d->items.append(fetched.constFirst());
        d->contacts.append(*entry.contact);
        if (d->limit > 0 && d->contacts.size() >= d->limit) {
            return;
        }
    }
}
