/*
 * Takes a job from construction to its report: the constructor finds the session and queues run(),
 * which waits out a planned delay, then takes the planned error or calls doStart(), and emits the
 * result unless the job holds it.
 */
#include "job.h"
#include "job_p.h"

#include "olvenda/storebackend_p.h"
#include "olvenda_debug.h"

#include <QMetaObject>

using namespace Olvenda;

Job::Job(QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<JobPrivate>(this))
{
    for (QObject *p = parent; p; p = p->parent()) {
        if (auto *session = qobject_cast<Session *>(p)) {
            d->session = session;
            break;
        }
        if (auto *job = qobject_cast<Job *>(p)) {
            d->session = job->session();
            break;
        }
    }
    d->schedule();
}

Job::~Job() = default;

Session *Job::session() const
{
    return d->session ? d->session.data() : Session::defaultSession();
}

void Job::start() { }

bool Job::doKill()
{
    // A kill succeeds only before the work has run; the turn still queued then finds `killed` set
    // and returns without a report.
    d->killed = true;
    return !d->ran;
}

void JobPrivate::schedule()
{
    QMetaObject::invokeMethod(
        q, [this] { run(); }, Qt::QueuedConnection);
}

void JobPrivate::run()
{
    if (killed || ran) {
        return;
    }
    if (!planned) {
        // Looked up on the first turn, when the job's own class is known.
        planned = true;
        plan = StoreBackend::self()->takeJobPlan(q->metaObject()->className());
        delay = plan.delay;
    }
    // A delay of 2 lets two turns pass (2 to 1, 1 to 0) and the third does the work.
    if (delay > 0) {
        --delay;
        schedule();
        return;
    }
    ran = true;
    if (plan.error != 0) {
        q->setError(plan.error);
        q->setErrorText(plan.text);
    } else {
        q->doStart();
    }
    // An error overrides holdResult(), so a job that fails inside doStart() is reported at once.
    if (held && !q->error()) {
        return;
    }
    if (q->error()) {
        qCDebug(OLVENDA_LOG) << q->metaObject()->className() << "failed:" << q->errorText();
    }
    q->emitResult();
}

void Job::holdResult()
{
    d->held = true;
}

void JobPrivate::apply(Job *job, const StoreResult &result)
{
    if (!result.ok()) {
        job->setError(result.error);
        job->setErrorText(result.text);
    }
}
