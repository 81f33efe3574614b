// Base of the storage jobs. A job starts by itself once control returns to the event loop (start()
// and exec() need not be called, and never run it inline), reports exactly once through result(),
// and then deletes itself.
#pragma once

#include "olvenda/olvenda_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <memory>

namespace Olvenda
{
class JobPrivate;
class Session;

class OLVENDA_EXPORT Job : public ZuvoJob
{
    Q_OBJECT
public:
    enum Error
    {
        Unknown = UserDefinedError,
        // An item, folder or tag named by the job does not exist (any more).
        NotFound,
        // The item was written by someone else since this copy was read.
        RevisionConflict,
        // The job was given something it cannot work with (an item without id, no folder).
        InvalidArgument,
        // The folder's rights do not allow the change.
        AccessDenied,
        // The store on disk could not be read or written (damaged, full, in use elsewhere).
        StoreFailed,
    };
    Q_ENUM(Error)

    // A Session parent (or a job parent's session) becomes the job's session; otherwise the
    // default session.
    explicit Job(QObject *parent = nullptr);
    ~Job() override;

    Session *session() const;

    // Only makes sure the job is scheduled; the work still happens on the event loop.
    void start() override;

protected:
    // The job's work, run once from the event loop. Sets the error and results; the base reports.
    virtual void doStart() = 0;
    // Called from doStart() by a job that goes on over later event-loop turns: the base does not
    // report, the job calls emitResult() itself when done.
    void holdResult();
    bool doKill() override;

private:
    friend class JobPrivate;
    std::unique_ptr<JobPrivate> const d;
};
}
