#include "zuvocompositejob.h"

#include <QHash>
#include <QMetaObject>

class ZuvoCompositeJobPrivate
{
public:
    struct Entry
    {
        QMetaObject::Connection result;
        QMetaObject::Connection destroyed;
    };

    QList<ZuvoJob *> subjobs;
    QHash<ZuvoJob *, Entry> connections;

    void forget(ZuvoJob *job)
    {
        subjobs.removeOne(job);
        const Entry entry = connections.take(job);
        QObject::disconnect(entry.result);
        QObject::disconnect(entry.destroyed);
    }
};

ZuvoCompositeJob::ZuvoCompositeJob(QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<ZuvoCompositeJobPrivate>())
{ }

ZuvoCompositeJob::~ZuvoCompositeJob()
{
    // Sub-jobs that are our children die with the QObject base after this; a shared one that
    // another composite parents lives on, so stop listening to it now.
    clearSubjobs();
}

bool ZuvoCompositeJob::addSubjob(ZuvoJob *job)
{
    if (!job || d->subjobs.contains(job)) {
        return false;
    }
    job->setParent(this);
    d->subjobs.append(job);
    ZuvoCompositeJobPrivate::Entry entry;
    entry.result = connect(job, &ZuvoJob::result, this, &ZuvoCompositeJob::slotResult);
    // A sub-job can vanish without reporting (killed quietly, or deleted with the composite that
    // parents it while shared with us); the list must not keep a dangling pointer.
    entry.destroyed = connect(job, &QObject::destroyed, this, [this, job] { d->forget(job); });
    d->connections.insert(job, entry);
    return true;
}

bool ZuvoCompositeJob::removeSubjob(ZuvoJob *job)
{
    if (!job || !d->subjobs.contains(job)) {
        return false;
    }
    d->forget(job);
    return true;
}

bool ZuvoCompositeJob::hasSubjobs() const
{
    return !d->subjobs.isEmpty();
}

const QList<ZuvoJob *> &ZuvoCompositeJob::subjobs() const
{
    return d->subjobs;
}

void ZuvoCompositeJob::clearSubjobs()
{
    const QList<ZuvoJob *> jobs = d->subjobs;
    for (ZuvoJob *job : jobs) {
        d->forget(job);
    }
}

void ZuvoCompositeJob::slotResult(ZuvoJob *job)
{
    if (job->error() != NoError && error() == NoError) {
        setError(job->error());
        setErrorText(job->errorText());
        removeSubjob(job);
        emitResult();
        return;
    }
    removeSubjob(job);
}
