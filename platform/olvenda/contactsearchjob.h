// Finds stored contacts (items of the contact MIME type with an Addressee payload) in every
// folder of the store, by e-mail address, nickname or uid. It reads the contacts only: what it
// costs does not grow with the messages stored beside them.
#pragma once

#include "olvenda/item.h"
#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include "zuvocontacts/addressee.h"

#include <memory>

namespace Olvenda
{
class ContactSearchJobPrivate;

class OLVENDA_EXPORT ContactSearchJob : public Job
{
    Q_OBJECT
public:
    enum Criterion
    {
        Name = 0,
        Email = 1,
        NickName = 2,
        ContactUid = 3,
    };
    Q_ENUM(Criterion)

    // Addresses, names and nicknames compare without regard to case; a uid compares as it
    // stands.
    enum Match
    {
        ExactMatch = 0,
        StartsWithMatch = 1,
        ContainsMatch = 2,
        Exact = ExactMatch,
    };
    Q_ENUM(Match)

    explicit ContactSearchJob(QObject *parent = nullptr);
    ~ContactSearchJob() override;

    // Without a query (or with an empty value) the job finds every contact.
    void setQuery(Criterion criterion, const QString &value, Match match = ExactMatch);
    // At most this many results, in the order the store keeps them; 0 or less for no limit.
    void setLimit(int limit);

    [[nodiscard]] ZuvoContacts::Addressee::List contacts() const;
    [[nodiscard]] Item::List items() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ContactSearchJobPrivate> const d;
};
}
