// Several crypto mementos run as one: it reports when the last of its members has.
#pragma once

#include "arborel/cryptobodypartmemento.h"

#include <memory>

namespace Arborel
{
class CompositeMementoPrivate;

class ARBOREL_EXPORT CompositeMemento : public CryptoBodyPartMemento
{
    Q_OBJECT
public:
    CompositeMemento();
    // Detaches and deletes the members in list order.
    ~CompositeMemento() override;

    // Takes ownership; members run in the order they were added.
    void addMember(CryptoBodyPartMemento *member);

    // Starts every member. A member that cannot start counts as finished (its error is its
    // result); when none runs the composite is finished at once, reports nothing and answers
    // false.
    bool start() override;
    // Starts the members and waits for all of them in a local event loop, which delivers every
    // event; code reached meanwhile must expect to be re-entered.
    void exec() override;

    // The first member of the class, in list order; null when there is none.
    template <typename T> T *memberOfType() const
    {
        for (CryptoBodyPartMemento *member : members()) {
            if (auto m = qobject_cast<T *>(member)) {
                return m;
            }
        }
        return nullptr;
    }

    QList<CryptoBodyPartMemento *> members() const;
    // auditLogError() and auditLogHtml() are those of the first member that has an audit log,
    // once the composite has finished.

private:
    void onMemberFinished(CryptoBodyPartMemento *member);
    void collectAuditLog();

    std::unique_ptr<CompositeMementoPrivate> const d;
};
}
