// Private to Scrivel: not installed, not part of its API (tests may include it).
// Not part of the API: the private side of the composer jobs, for the job classes of this
// library and their tests. Each job class derives its private from the one of its base, so a job
// holds one private object however long its class chain is.
#pragma once

#include "jobbase.h"

#include <QtGlobal>

namespace Scrivel
{

class JobBasePrivate
{
public:
    explicit JobBasePrivate(JobBase *qq)
        : q_ptr(qq)
    { }
    virtual ~JobBasePrivate() = default;

    JobBase *const q_ptr;

private:
    Q_DISABLE_COPY(JobBasePrivate)
};
}
