/*
 * Runs the life cycle of an asynchronous job: a subclass works from start() and reports through
 * emitResult(), while kill() ends the job from outside. Both paths meet in finishJob(), which
 * marks the job finished, stops a waiting exec() and sends the signals. exec() turns this flow
 * into a blocking call with a local event loop, whose address sits in the private data so that
 * finishJob() and the destructor can stop it.
 */
#include "zuvojob.h"

#include "zuvocoreaddons_debug.h"
#include "zuvojobuidelegate.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QEventLoop>
#include <QPointer>

class ZuvoJobPrivate
{
public:
    ZuvoJobUiDelegate *uiDelegate = nullptr;
    QString errorText;
    // Points at the local loop of exec() while that call waits and is null otherwise; not owned.
    QEventLoop *eventLoop = nullptr;
    int error = ZuvoJob::NoError;
    bool autoDelete = true;
    bool finished = false;
    bool suspended = false;
};

ZuvoJob::ZuvoJob(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZuvoJobPrivate>())
{ }

ZuvoJob::~ZuvoJob()
{
    // A job destroyed inside exec() must not leave the nested loop running forever.
    if (d->eventLoop) {
        d->eventLoop->quit();
    }
    delete d->uiDelegate;
}

void ZuvoJob::setUiDelegate(ZuvoJobUiDelegate *delegate)
{
    if (delegate == d->uiDelegate) {
        return;
    }
    // The new delegate is claimed before the old one is deleted, so a refusal leaves the current
    // delegate in place.
    if (delegate && !delegate->setJob(this)) {
        qCWarning(ZUVOCOREADDONS_LOG) << "UI delegate already belongs to another job";
        return;
    }
    delete d->uiDelegate;
    d->uiDelegate = delegate;
    if (delegate) {
        delegate->connectJob(this);
    }
}

ZuvoJobUiDelegate *ZuvoJob::uiDelegate() const
{
    return d->uiDelegate;
}

int ZuvoJob::error() const
{
    return d->error;
}

QString ZuvoJob::errorText() const
{
    return d->errorText;
}

QString ZuvoJob::errorString() const
{
    // A text that was set wins whatever the code is. Error 100 without a text gives "Unknown error
    // code 100."
    if (!d->errorText.isEmpty() || d->error == NoError) {
        return d->errorText;
    }
    if (d->error == KilledJobError) {
        return zuvoi18nd(TRANSLATION_DOMAIN, "The operation was canceled.");
    }
    return zuvoi18nd(TRANSLATION_DOMAIN, "Unknown error code %1.", d->error);
}

void ZuvoJob::setError(int errorCode)
{
    d->error = errorCode;
}

void ZuvoJob::setErrorText(const QString &errorText)
{
    d->errorText = errorText;
}

bool ZuvoJob::kill(KillVerbosity verbosity)
{
    if (d->finished) {
        return false;
    }
    if (!doKill()) {
        return false;
    }
    // Set before finishing, and for both verbosities, so that receivers of finished() can tell a
    // kill from a success.
    setError(KilledJobError);
    finishJob(verbosity == EmitResult);
    return true;
}

bool ZuvoJob::suspend()
{
    if (d->suspended || d->finished || !doSuspend()) {
        return false;
    }
    d->suspended = true;
    return true;
}

bool ZuvoJob::resume()
{
    if (!d->suspended || !doResume()) {
        return false;
    }
    d->suspended = false;
    return true;
}

bool ZuvoJob::isSuspended() const
{
    return d->suspended;
}

bool ZuvoJob::exec()
{
    if (d->finished) {
        return d->error == NoError;
    }
    if (d->eventLoop) {
        qCWarning(ZUVOCOREADDONS_LOG) << "exec() called on a job that is already being executed";
        return false;
    }
    QPointer<ZuvoJob> guard(this);
    const bool wasAutoDelete = d->autoDelete;
    // Keeps finishJob() from scheduling the deletion while the caller still needs the job.
    d->autoDelete = false;

    QEventLoop loop;
    d->eventLoop = &loop;
    start();
    // start() may report or delete the job at once. quit() has no effect on a loop that is not
    // running yet, so entering it then would wait forever.
    if (guard && !d->finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The job was deleted while waiting: d is gone and no member may be touched.
    if (!guard) {
        return false;
    }
    d->eventLoop = nullptr;
    d->autoDelete = wasAutoDelete;
    if (wasAutoDelete) {
        deleteLater();
    }
    return d->error == NoError;
}

bool ZuvoJob::isFinished() const
{
    return d->finished;
}

bool ZuvoJob::isAutoDeleted() const
{
    return d->autoDelete;
}

void ZuvoJob::setAutoDelete(bool autoDelete)
{
    d->autoDelete = autoDelete;
}

bool ZuvoJob::doKill()
{
    return false;
}

bool ZuvoJob::doSuspend()
{
    return false;
}

bool ZuvoJob::doResume()
{
    return false;
}

void ZuvoJob::emitResult()
{
    if (d->finished) {
        qCWarning(ZUVOCOREADDONS_LOG) << "Job" << this << "reported more than once; ignoring";
        return;
    }
    finishJob(true);
}

void ZuvoJob::finishJob(bool withResult)
{
    // Set before any signal goes out, so a slot that calls kill() or emitResult() cannot cause a
    // second report.
    d->finished = true;
    if (d->eventLoop) {
        d->eventLoop->quit();
    }
    // A receiver may delete the job outright instead of waiting for deleteLater().
    QPointer<ZuvoJob> guard(this);
    Q_EMIT finished(this);
    if (!guard) {
        return;
    }
    if (withResult) {
        Q_EMIT result(this);
        if (!guard) {
            return;
        }
    }
    if (d->autoDelete) {
        deleteLater();
    }
}
