// Finds stored contact groups (items with a ContactGroup payload) in every folder, by name.
#pragma once

#include "olvenda/item.h"
#include "olvenda/job.h"

#include "zuvocontacts/contactgroup.h"

#include <memory>

namespace Olvenda
{
class ContactGroupSearchJobPrivate;

class OLVENDA_EXPORT ContactGroupSearchJob : public Job
{
    Q_OBJECT
public:
    enum Criterion
    {
        Name = 0,
    };
    Q_ENUM(Criterion)
    // Names compare without regard to case.
    enum Match
    {
        ExactMatch = 0,
        StartsWithMatch = 1,
        ContainsMatch = 2,
    };
    Q_ENUM(Match)

    explicit ContactGroupSearchJob(QObject *parent = nullptr);
    ~ContactGroupSearchJob() override;

    // Without a value the job finds every group.
    void setQuery(Criterion criterion, const QString &value, Match match = ExactMatch);
    // At most this many results; 0 or less for no limit.
    void setLimit(int limit);

    [[nodiscard]] ZuvoContacts::ContactGroup::List contactGroups() const;
    [[nodiscard]] Item::List items() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ContactGroupSearchJobPrivate> const d;
};
}
