// The base of every composer job, with the error codes that travel up a tree of jobs.
#pragma once

#include "scrivel/scrivel_export.h"

#include "zuvocoreaddons/zuvocompositejob.h"

#include <memory>

namespace Scrivel
{
class GlobalPart;
class JobBasePrivate;

class SCRIVEL_EXPORT JobBase : public ZuvoCompositeJob
{
    Q_OBJECT
public:
    enum Error
    {
        // A fault of the program: the job cannot do its work.
        InternalError = UserDefinedError + 1,
        // What the caller handed in cannot be composed.
        InputError,
        // The user cancelled; shown as a cancellation, not as a failure.
        UserCancelledError,
    };

    explicit JobBase(QObject *parent = nullptr);
    ~JobBase() override;

    // The global part of the composer job this job belongs to, found through the chain of Qt
    // parents; null, with a critical message, when no composer job is above it. A composer job
    // ("Scrivel::ComposerJob") answers through its invokable globalPart().
    GlobalPart *globalPart() const;

protected:
    JobBase(JobBasePrivate &dd, QObject *parent);

    std::unique_ptr<JobBasePrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(JobBase)
};
}
