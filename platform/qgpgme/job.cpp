/*
 * Runs GpgME operations on a thread pool and brings their outcome back to the job's own thread.
 * startOperation queues the operation; the worker runs it, fetches the audit log and posts a
 * delivery, and deliver then emits the result, emits done and schedules the job's deletion. Job
 * and worker share a JobShared holding the context and a receiver pointer guarded by a mutex, so
 * the job can be destroyed while its operation still runs. Blocking calls use the same context
 * without the pool.
 */
#include "qgpgme/job.h"

#include "job_p.h"
#include "qgpgme_debug.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <gpgme++/data.h>
#include <gpgme++/decryptionresult.h>
#include <gpgme++/encryptionresult.h>
#include <gpgme++/importresult.h>
#include <gpgme++/key.h>
#include <gpgme++/keylistresult.h>
#include <gpgme++/signingresult.h>
#include <gpgme++/verificationresult.h>

#include <gpg-error.h>

#include <cstdio>
#include <mutex>

using namespace QGpgME;

namespace
{
QThreadPool *workerPool()
{
    // Operations wait on gpg and gpgsm, not on the CPU: a thread each keeps one slow operation
    // from holding up the others.
    static QThreadPool *pool = [] {
        auto p = new QThreadPool;
#if defined(__SANITIZE_ADDRESS__)
        // Except where the engine gate lets one operation run at a time.
        p->setMaxThreadCount(1);
#else
        p->setMaxThreadCount(64);
#endif
        // Idle threads end after 30 seconds.
        p->setExpiryTimeout(30000);
        return p;
    }();
    return pool;
}
}

std::unique_lock<std::mutex> QGpgME::engineGate()
{
#if defined(__SANITIZE_ADDRESS__)
    // One mutex for the whole process, shared by the workers and the blocking calls.
    static std::mutex gate;
    return std::unique_lock(gate);
#else
    // An empty lock holds no mutex, so callers can keep and reset it the same way in both builds.
    return {};
#endif
}

void QGpgME::initializeGpgME()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GpgME::initializeLibrary();
        // Registered so that these types can be passed through queued signal connections.
        qRegisterMetaType<GpgME::Error>();
        qRegisterMetaType<GpgME::Key>();
        qRegisterMetaType<GpgME::DecryptionResult>();
        qRegisterMetaType<GpgME::VerificationResult>();
        qRegisterMetaType<GpgME::SigningResult>();
        qRegisterMetaType<GpgME::EncryptionResult>();
        qRegisterMetaType<GpgME::ImportResult>();
        qRegisterMetaType<GpgME::KeyListResult>();
    });
}

GpgME::Data QGpgME::dataFromBytes(const QByteArray &bytes)
{
    // The last argument asks for a copy, so the data stays valid after the byte array is gone.
    return GpgME::Data(bytes.constData(), size_t(bytes.size()), true);
}

QByteArray QGpgME::bytesFromData(GpgME::Data &data)
{
    QByteArray out;
    // Writing leaves the position at the end, so without the rewind nothing would be read.
    data.seek(0, SEEK_SET);
    char buffer[16384];
    for (;;) {
        const ssize_t n = data.read(buffer, sizeof buffer);
        // Zero means the end and a negative count an error; both stop the loop and keep what was
        // read so far. 40000 bytes arrive as at most 16384 at a time.
        if (n <= 0) {
            break;
        }
        out.append(buffer, qsizetype(n));
    }
    return out;
}

PatternList::PatternList(const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        const QByteArray utf8 = pattern.trimmed().toUtf8();
        if (!utf8.isEmpty()) {
            mStorage.push_back(utf8);
        }
    }
    for (const QByteArray &p : mStorage) {
        mPointers.push_back(p.constData());
    }
    // GpgME finds the end of the array by this null entry.
    mPointers.push_back(nullptr);
}

const char **PatternList::patterns()
{
    // Blank entries were skipped: " alice " and "  " give "alice" followed by null. If nothing is
    // left the result is null, which GpgME takes as no restriction. The pointers are valid only as
    // long as this object.
    return mStorage.empty() ? nullptr : mPointers.data();
}

JobPrivate::JobPrivate(Job *qq, GpgME::Protocol proto)
    : q(qq)
    , protocol(proto)
    , shared(std::make_shared<JobShared>())
{
    // Has to come before the first context is created.
    initializeGpgME();
    shared->receiver = q;
    shared->context.reset(GpgME::Context::createForProtocol(protocol));
    // The job remains usable as an object, but starting or executing it returns an error.
    if (!shared->context) {
        qCWarning(QGPGME_LOG) << "No GpgME context for protocol" << int(protocol);
    }
}

void JobPrivate::fetchAuditLog(GpgME::Context &context, GpgME::Error &error, QString &log)
{
    GpgME::Data data;
    // The outcome goes into the caller's variables, since on a worker the job's fields must not be
    // touched.
    error = context.getAuditLog(data, GpgME::Context::HtmlAuditLog);
    log = error.code() ? QString() : QString::fromUtf8(bytesFromData(data));
}

void JobPrivate::deliver(
    const Job::Delivery &delivery, const GpgME::Error &logError, const QString &log)
{
    // State is updated before the signals, so a slot connected to result already sees the job as
    // finished and can read its audit log.
    running = false;
    auditLogError = logError;
    auditLog = log;
    QPointer<Job> guard(q);
    // A receiver may delete the job from inside its result slot.
    delivery();
    if (!guard) {
        return;
    }
    Q_EMIT q->done();
    // A slot connected to done may have deleted the job as well, so the guard is tested again.
    if (guard) {
        q->deleteLater();
    }
}

Job::Job(GpgME::Protocol protocol, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<JobPrivate>(this, protocol))
{ }

Job::~Job()
{
    {
        // Waits for a worker that is just posting; after this, a worker finds null and drops its
        // outcome.
        std::lock_guard lock(d->shared->mutex);
        d->shared->receiver = nullptr;
    }
    if (d->running && d->shared->context) {
        // The worker holds its own reference to the shared state, so the context outlives the job
        // until the operation has ended.
        d->shared->context->cancelPendingOperation();
    }
}

GpgME::Context *Job::context(Job *job)
{
    return job ? job->d->shared->context.get() : nullptr;
}

GpgME::Protocol Job::protocol() const
{
    return d->protocol;
}

GpgME::Error Job::auditLogError() const
{
    return d->auditLogError;
}

QString Job::auditLogAsHtml() const
{
    return d->auditLog;
}

bool Job::isRunning() const
{
    return d->running;
}

void Job::waitForFinishedOperations()
{
    // Waits for the workers only. Deliveries they posted still need the event loop of the job's
    // thread, so results can arrive after this returns.
    workerPool()->waitForDone();
}

void Job::slotCancel()
{
    // A running job has passed checkCanStart, so its context is not null below.
    if (!d->running) {
        return;
    }
    d->canceled = true;
    // Thread-safe in GpgME: it only flags the context, and the worker's operation ends soon after.
    d->shared->context->cancelPendingOperation();
}

bool Job::cancelRequested() const
{
    return d->canceled;
}

GpgME::Error Job::canceledError()
{
    return GpgME::Error::fromCode(GPG_ERR_CANCELED);
}

GpgME::Error Job::checkCanStart() const
{
    if (!d->shared->context) {
        return GpgME::Error::fromCode(GPG_ERR_UNSUPPORTED_PROTOCOL);
    }
    // started is never reset, so a job can be started only once, even after it has finished.
    if (d->running || d->started) {
        return GpgME::Error::fromCode(GPG_ERR_CONFLICT);
    }
    return GpgME::Error();
}

GpgME::Error Job::checkCanExec() const
{
    if (!d->shared->context) {
        return GpgME::Error::fromCode(GPG_ERR_UNSUPPORTED_PROTOCOL);
    }
    // Unlike checkCanStart this ignores started, so blocking calls can be repeated. It refuses
    // only while a worker is using the context.
    if (d->running) {
        return GpgME::Error::fromCode(GPG_ERR_CONFLICT);
    }
    return GpgME::Error();
}

GpgME::Error Job::startOperation(Operation operation)
{
    // On error nothing is queued: no signal follows, and the job does not schedule its own
    // deletion.
    if (const GpgME::Error err = checkCanStart(); err.code()) {
        return err;
    }
    d->running = true;
    d->started = true;
    d->canceled = false;
    // The worker captures this copy and not the job, which may be gone before the operation runs.
    std::shared_ptr<JobShared> shared = d->shared;
    workerPool()->start([shared, operation = std::move(operation)]() {
        std::unique_lock gate = engineGate();
        Delivery delivery = operation(*shared->context);
        GpgME::Error logError;
        QString log;
        JobPrivate::fetchAuditLog(*shared->context, logError, log);
        // Released before the mutex below is taken, so the next operation does not wait for the
        // posting.
        gate = {};
        // Posting under the lock: the job cannot finish its destructor meanwhile, and once the
        // event is queued Qt drops it should the job die before it is delivered.
        std::lock_guard lock(shared->mutex);
        if (Job *receiver = shared->receiver) {
            QMetaObject::invokeMethod(
                receiver,
                [receiver, delivery, logError, log]() {
                    receiver->d->deliver(delivery, logError, log);
                },
                Qt::QueuedConnection);
        }
    });
    return GpgME::Error();
}

void Job::collectAuditLog()
{
    // For blocking calls, made in the caller's thread right after the operation, while the context
    // still holds that operation's log.
    if (d->shared->context) {
        JobPrivate::fetchAuditLog(*d->shared->context, d->auditLogError, d->auditLog);
    }
}
