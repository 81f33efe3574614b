/*
 * Answers from the metadata of the local file behind a URL. The constructor queues start() on the
 * event loop, so a caller can connect to the job first. start() checks the URL, maps it to a path
 * and fills the private fields before emitResult(); until then the result getters return their
 * defaults.
 */
#include "statjob.h"

#include "zuvoiotesting.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QFileInfo>
#include <QTimer>

namespace ZuvoIO
{
class StatJobPrivate
{
public:
    QUrl url;
    StatJob::StatSide side = StatJob::DestinationSide;
    // Set by the first start(), so the queued call that follows an early start() by hand does not
    // report a second time.
    bool started = false;
    bool isDir = false;
    qint64 size = 0;
    QDateTime modificationTime;
};

StatJob::StatJob(const QUrl &url, StatSide side, JobFlags flags)
    : Job(flags)
    , d(std::make_unique<StatJobPrivate>())
{
    d->url = url;
    d->side = side;
    QTimer::singleShot(0, this, &StatJob::start);
}

StatJob::~StatJob() = default;

QUrl StatJob::url() const
{
    return d->url;
}

StatJob::StatSide StatJob::side() const
{
    return d->side;
}

bool StatJob::isDir() const
{
    return d->isDir;
}

qint64 StatJob::size() const
{
    return d->size;
}

QDateTime StatJob::modificationTime() const
{
    return d->modificationTime;
}

void StatJob::start()
{
    if (d->started) {
        return;
    }
    d->started = true;
    if (!d->url.isValid() || d->url.isEmpty()) {
        setError(ERR_MALFORMED_URL);
        setErrorText(zuvoi18n("Malformed URL %1.", d->url.toDisplayString()));
        emitResult();
        return;
    }
    const QString path = Internal::backingFile(d->url);
    if (path.isEmpty()) {
        setError(ERR_UNSUPPORTED_PROTOCOL);
        setErrorText(zuvoi18n("The protocol %1 is not supported.", d->url.scheme()));
        emitResult();
        return;
    }
    // QFileInfo follows links: a link to a folder counts as a folder, and a dangling one succeeds
    // with isDir false and size 0.
    const QFileInfo info(path);
    // A dangling symbolic link still occupies the name.
    if (!info.exists() && !info.isSymLink()) {
        setError(ERR_DOES_NOT_EXIST);
        setErrorText(zuvoi18n("The file or folder %1 does not exist.", d->url.toDisplayString()));
        emitResult();
        return;
    }
    d->isDir = info.isDir();
    d->size = info.size();
    d->modificationTime = info.lastModified();
    emitResult();
}

StatJob *stat(const QUrl &url, StatJob::StatSide side, int details, JobFlags flags)
{
    Q_UNUSED(details)
    return new StatJob(url, side, flags);
}
}
