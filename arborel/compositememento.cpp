#include "compositememento.h"

#include <QEventLoop>
#include <QPointer>
#include <QSet>

#include <vector>

using namespace Arborel;

namespace Arborel
{
class CompositeMementoPrivate
{
public:
    QList<CryptoBodyPartMemento *> mMembers;
    // Members started and not yet reported. A set, not a count: a member that reports twice, or
    // one that never started, cannot throw the tally off.
    QSet<CryptoBodyPartMemento *> mPending;
    std::vector<QMetaObject::Connection> mConnections;
    bool mStarting = false;
};
}

CompositeMemento::CompositeMemento()
    : d(std::make_unique<CompositeMementoPrivate>())
{ }

CompositeMemento::~CompositeMemento()
{
    for (const QMetaObject::Connection &connection : d->mConnections) {
        disconnect(connection);
    }
    const QList<CryptoBodyPartMemento *> members = std::exchange(d->mMembers, {});
    for (CryptoBodyPartMemento *member : members) {
        member->detach();
        delete member;
    }
}

void CompositeMemento::addMember(CryptoBodyPartMemento *member)
{
    if (member) {
        d->mMembers.append(member);
    }
}

QList<CryptoBodyPartMemento *> CompositeMemento::members() const
{
    return d->mMembers;
}

bool CompositeMemento::start()
{
    d->mPending.clear();
    d->mStarting = true;
    for (CryptoBodyPartMemento *member : std::as_const(d->mMembers)) {
        d->mConnections.push_back(connect(member, &CryptoBodyPartMemento::update, this,
            [this, member]() { onMemberFinished(member); }));
        d->mPending.insert(member);
        if (!member->start()) {
            // It will never report; its error is already its result.
            d->mPending.remove(member);
        }
    }
    d->mStarting = false;
    setRunning(!d->mPending.isEmpty());
    if (!isRunning()) {
        collectAuditLog();
    }
    return isRunning();
}

void CompositeMemento::onMemberFinished(CryptoBodyPartMemento *member)
{
    if (!d->mPending.remove(member) || d->mStarting || !d->mPending.isEmpty() || !isRunning()) {
        return;
    }
    setRunning(false);
    collectAuditLog();
    // Last: a receiver may delete this memento.
    Q_EMIT update(UpdateMode::Force);
}

void CompositeMemento::collectAuditLog()
{
    // The composite speaks for its job: the audit log is the first one a member has (the
    // key-cache wait has none).
    for (const CryptoBodyPartMemento *member : std::as_const(d->mMembers)) {
        if (!member->auditLogHtml().isEmpty() || member->auditLogError().code()) {
            setAuditLog(member->auditLogError(), member->auditLogHtml());
            return;
        }
    }
}

void CompositeMemento::exec()
{
    setRunning(true);
    QEventLoop loop;
    QSet<CryptoBodyPartMemento *> pending;
    std::vector<QMetaObject::Connection> connections;
    auto finished = [&loop, &pending](CryptoBodyPartMemento *member) {
        if (pending.remove(member) && pending.isEmpty()) {
            loop.quit();
        }
    };
    for (CryptoBodyPartMemento *member : std::as_const(d->mMembers)) {
        connections.push_back(connect(member, &CryptoBodyPartMemento::update, &loop,
            [finished, member]() { finished(member); }));
        // A member deleted while we wait (the composite deleted by code run from the loop) ends
        // its share of the wait as well.
        connections.push_back(connect(
            member, &QObject::destroyed, &loop, [finished, member]() { finished(member); }));
        pending.insert(member);
        if (!member->start()) {
            pending.remove(member);
        }
    }
    const QPointer<CompositeMemento> self(this);
    if (!pending.isEmpty()) {
        loop.exec();
    }
    // The counters live in this frame; nothing may reach them once it is gone.
    for (const QMetaObject::Connection &connection : connections) {
        disconnect(connection);
    }
    if (self) {
        setRunning(false);
        collectAuditLog();
    }
}
