// Base of every crypto job: one GpgME context per job, the operation run on a worker thread, and
// exactly one report through the event loop of the thread that created the job.
#pragma once

#include "qgpgme/qgpgme_export.h"

#include <QObject>
#include <QString>

#include <gpgme++/error.h>
#include <gpgme++/global.h>

#include <functional>
#include <memory>

namespace GpgME
{
class Context;
}

namespace QGpgME
{
class JobPrivate;

// Contract shared by all jobs:
// - start(...) returns a GpgME error. A non-zero code means nothing was started and no signal
//   will follow. Otherwise the job emits its result signal exactly once, then done(), always
//   from the event loop (never from inside start()), and then deletes itself with deleteLater().
// - exec(...) runs the same operation in the calling thread and returns its result. It spins no
//   event loop and emits nothing; the caller owns the job afterwards.
// - slotCancel() ends a running operation; the result then carries a cancelled error.
// - Deleting a running job cancels it; no signal is delivered afterwards.
class QGPGME_EXPORT Job : public QObject
{
    Q_OBJECT
public:
    ~Job() override;

    // The context the operation will run in. Settings made on it before start() or exec(), such
    // as setEngineHomeDirectory(), apply to this job's operation only. Null when the engine of
    // the protocol could not be set up.
    static GpgME::Context *context(Job *job);

    GpgME::Protocol protocol() const;

    // Audit log of the finished operation (HTML). GnuPG keeps one for S/MIME operations only;
    // otherwise the text is empty and the error tells why.
    virtual GpgME::Error auditLogError() const;
    virtual QString auditLogAsHtml() const;

    // True between a successful start() and the delivery of the result.
    bool isRunning() const;

    // Blocks until every operation started by any job has left its worker thread. Meant for
    // tests that check that nothing arrives after a job was deleted.
    static void waitForFinishedOperations();

public Q_SLOTS:
    virtual void slotCancel();

Q_SIGNALS:
    void done();

protected:
    explicit Job(GpgME::Protocol protocol, QObject *parent = nullptr);

    // An operation runs on a worker thread with the job's context and returns the closure that
    // reports its result. That closure runs on the job's thread, only while the job exists.
    using Delivery = std::function<void()>;
    using Operation = std::function<Delivery(GpgME::Context &context)>;

    // Checks that the job can run an operation now (context present, not already used).
    GpgME::Error checkCanStart() const;
    // Checks that exec() can run now (context present, no operation of this job running).
    GpgME::Error checkCanExec() const;
    GpgME::Error startOperation(Operation operation);
    // Fetches the audit log after an operation that exec() ran in the calling thread.
    void collectAuditLog();

    // True once slotCancel() was called for the running operation.
    bool cancelRequested() const;
    static GpgME::Error canceledError();

private:
    friend class JobPrivate;
    std::unique_ptr<JobPrivate> const d;
};
}
