// The base of every composer job that produces exactly one MIME node: it runs its sub-jobs one
// after another, collects the node each produced, then builds its own node in process().
#pragma once

#include "scrivel/assembly/jobbase.h"
#include "scrivel/scrivel_export.h"

#include <memory>

namespace ZuvoMime
{
class Content;
}

namespace Scrivel
{
class ContentJobBasePrivate;

class SCRIVEL_EXPORT ContentJobBase : public JobBase
{
    Q_OBJECT
public:
    // With a content job as parent, the new job becomes that job's next sub-job.
    explicit ContentJobBase(QObject *parent = nullptr);
    ~ContentJobBase() override;

    // Runs doStart() at once, in the caller's stack: a tree without asynchronous leaves has
    // reported before start() returns.
    void start() override;

    // The produced node, or null; the job keeps it.
    ZuvoMime::Content *content() const;
    // Hands the produced node over; the job holds none afterwards.
    [[nodiscard]] std::unique_ptr<ZuvoMime::Content> takeContent();

    // Makes this job the Qt parent of the given job and adds it as the next sub-job. The only
    // way to add a sub-job to a content job.
    bool appendSubjob(ContentJobBase *job);

    // Refuses every job: sub-jobs of a content job must be content jobs (see appendSubjob()).
    bool addSubjob(ZuvoJob *job) override;

protected:
    ContentJobBase(ContentJobBasePrivate &dd, QObject *parent);

protected Q_SLOTS:
    // Starts the first sub-job, or calls process() when there is none. Subclasses that override
    // it append their sub-jobs first and then call this.
    virtual void doStart();
    // Builds the produced node from the collected ones and reports, or sets an error and reports.
    virtual void process() = 0;
    void slotResult(ZuvoJob *job) override;

private:
    Q_DECLARE_PRIVATE(ContentJobBase)
};
}
