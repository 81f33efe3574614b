// The members of a contact group as contacts: inline entries become contacts of their own, and
// references are looked up among the stored contacts by uid (with the address the reference
// names, when it names one). A reference to a contact that is not stored any more is left out.
#pragma once

#include "olvenda/job.h"

#include "zuvocontacts/addressee.h"
#include "zuvocontacts/contactgroup.h"

#include <memory>

namespace Olvenda
{
class ContactGroupExpandJobPrivate;

class OLVENDA_EXPORT ContactGroupExpandJob : public Job
{
    Q_OBJECT
public:
    explicit ContactGroupExpandJob(
        const ZuvoContacts::ContactGroup &group, QObject *parent = nullptr);
    ~ContactGroupExpandJob() override;

    // In the group's order: inline entries first, then references.
    [[nodiscard]] ZuvoContacts::Addressee::List contacts() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<ContactGroupExpandJobPrivate> const d;
};
}
