// A job made of sub-jobs: it fails as soon as one of them fails, taking over that error.
// A sub-job may belong to several composites at once; each one hears its result.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"
#include "zuvocoreaddons/zuvojob.h"

#include <QList>

#include <memory>

class ZuvoCompositeJobPrivate;

class ZUVOCOREADDONS_EXPORT ZuvoCompositeJob : public ZuvoJob
{
    Q_OBJECT
public:
    explicit ZuvoCompositeJob(QObject *parent = nullptr);
    ~ZuvoCompositeJob() override;

    // Makes this composite the job's Qt parent (the last composite to add a shared job wins),
    // appends it and listens to its result. False for null or a job already in the list.
    virtual bool addSubjob(ZuvoJob *job);
    // Removes the job from the list and stops listening; the job's parent stays as it is.
    virtual bool removeSubjob(ZuvoJob *job);

    bool hasSubjobs() const;
    // In the order they were added.
    const QList<ZuvoJob *> &subjobs() const;
    // Forgets every sub-job without deleting any.
    void clearSubjobs();

protected Q_SLOTS:
    // Takes over the first error of a sub-job and reports at once; always removes the job.
    virtual void slotResult(ZuvoJob *job);

private:
    std::unique_ptr<ZuvoCompositeJobPrivate> const d;
};
