/*
 * Ties a delegate to one job and logs that job's error when the job reports a result. The job
 * first claims the delegate through setJob() and then calls connectJob(), which does the
 * listening.
 */
#include "zuvojobuidelegate.h"

#include "zuvocoreaddons_debug.h"
#include "zuvojob.h"

#include <QPointer>

class ZuvoJobUiDelegatePrivate
{
public:
    QPointer<ZuvoJob> job;
    bool autoError = false;
    bool autoWarning = false;
};

ZuvoJobUiDelegate::ZuvoJobUiDelegate(Flags flags)
    : d(std::make_unique<ZuvoJobUiDelegatePrivate>())
{
    d->autoError = flags & AutoErrorHandlingEnabled;
    d->autoWarning = flags & AutoWarningHandlingEnabled;
}

ZuvoJobUiDelegate::~ZuvoJobUiDelegate() = default;

ZuvoJob *ZuvoJobUiDelegate::job() const
{
    return d->job;
}

bool ZuvoJobUiDelegate::isAutoErrorHandlingEnabled() const
{
    return d->autoError;
}

void ZuvoJobUiDelegate::setAutoErrorHandlingEnabled(bool enable)
{
    d->autoError = enable;
}

bool ZuvoJobUiDelegate::isAutoWarningHandlingEnabled() const
{
    return d->autoWarning;
}

void ZuvoJobUiDelegate::setAutoWarningHandlingEnabled(bool enable)
{
    d->autoWarning = enable;
}

void ZuvoJobUiDelegate::showErrorMessage()
{
    if (d->job && d->job->error() != ZuvoJob::NoError) {
        qCWarning(ZUVOCOREADDONS_LOG).noquote() << d->job->errorString();
    }
}

bool ZuvoJobUiDelegate::setJob(ZuvoJob *job)
{
    // A delegate serves one job: while that job lives, a second claim is refused.
    if (d->job) {
        return false;
    }
    d->job = job;
    // The job deletes its delegate itself, so a QObject parent must not own it as well.
    setParent(nullptr);
    return true;
}

void ZuvoJobUiDelegate::connectJob(ZuvoJob *job)
{
    // Quiet kills send no result() and never get here. The flag is read when the signal arrives,
    // so it can still be changed after connecting.
    connect(job, &ZuvoJob::result, this, [this](ZuvoJob *j) {
        // A killed job was cancelled on purpose: nothing to tell the user.
        if (d->autoError && j->error() != ZuvoJob::NoError
            && j->error() != ZuvoJob::KilledJobError) {
            showErrorMessage();
        }
    });
}
