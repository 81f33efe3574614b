// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include "olvenda/job.h"
#include "olvenda/session.h"
#include "olvenda/storebackend_p.h"

#include <QPointer>

namespace Olvenda
{
class JobPrivate
{
public:
    explicit JobPrivate(Job *q)
        : q(q)
    { }
    static JobPrivate *get(Job *job) { return job->d.get(); }

    void schedule();
    void run();
    // Copies a failed store result into the job's error.
    static void apply(Job *job, const StoreResult &result);

    Job *const q;
    QPointer<Session> session;
    bool planned = false;
    bool killed = false;
    bool ran = false;
    bool held = false;
    int delay = 0;
    JobPlan plan;
};
}
