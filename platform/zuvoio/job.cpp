/*
 * Keeps the flags given at construction, which have no setter, and answers questions about them
 * for the derived jobs.
 */
#include "job.h"

namespace ZuvoIO
{
class JobPrivate
{
public:
    JobFlags flags;
};

Job::Job(JobFlags flags, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<JobPrivate>())
{
    d->flags = flags;
}

Job::~Job() = default;

JobFlags Job::flags() const
{
    return d->flags;
}

bool Job::isProgressInfoHidden() const
{
    return d->flags & HideProgressInfo;
}
}
