/*
 * Runs a tree of MIME-building jobs one at a time. A started job starts its first sub-job; each
 * successful result moves that sub-job's node to the parent and starts the next one, and once none
 * is left process() builds the parent's own node. An error stops this sequence, so no later
 * sub-job starts and process() is not reached.
 */
#include "contentjobbase.h"
#include "contentjobbase_p.h"

#include "scrivel_debug.h"

using namespace Scrivel;

ContentJobBasePrivate::ContentJobBasePrivate(ContentJobBase *qq)
    : JobBasePrivate(qq)
{ }

ContentJobBasePrivate::~ContentJobBasePrivate() = default;

void ContentJobBasePrivate::attachToParent(QObject *parent)
{
    Q_Q(ContentJobBase);
    if (auto *parentJob = qobject_cast<ContentJobBase *>(parent)) {
        if (!parentJob->appendSubjob(q)) {
            qCWarning(SCRIVEL_LOG) << "Impossible to add subjob.";
        }
    }
}

void ContentJobBasePrivate::runNextSubjob()
{
    Q_Q(ContentJobBase);
    if (q->hasSubjobs()) {
        q->subjobs().first()->start();
    } else {
        qCDebug(SCRIVEL_LOG) << "Calling process.";
        q->process();
    }
}

ContentJobBase::ContentJobBase(QObject *parent)
    : ContentJobBase(*new ContentJobBasePrivate(this), parent)
{ }

ContentJobBase::ContentJobBase(ContentJobBasePrivate &dd, QObject *parent)
    : JobBase(dd, parent)
{
    // The base is still being constructed when a subclass's constructor calls this, but
    // appendSubjob() only needs the composite part, which exists by now.
    dd.attachToParent(parent);
}

ContentJobBase::~ContentJobBase() = default;

void ContentJobBase::start()
{
    doStart();
}

ZuvoMime::Content *ContentJobBase::content() const
{
    Q_D(const ContentJobBase);
    return d->producedContent.get();
}

std::unique_ptr<ZuvoMime::Content> ContentJobBase::takeContent()
{
    Q_D(ContentJobBase);
    return std::move(d->producedContent);
}

bool ContentJobBase::appendSubjob(ContentJobBase *job)
{
    // A null job gets no parent here and goes on to the base as it is.
    if (job) {
        job->setParent(this);
    }
    // Names the composite base outright, because this class's own addSubjob() refuses every job.
    return ZuvoCompositeJob::addSubjob(job);
}

bool ContentJobBase::addSubjob(ZuvoJob *job)
{
    Q_UNUSED(job)
    qCCritical(SCRIVEL_LOG) << "Use appendJob() instead.";
    return false;
}

void ContentJobBase::doStart()
{
    Q_D(ContentJobBase);
    d->runNextSubjob();
}

void ContentJobBase::slotResult(ZuvoJob *job)
{
    Q_D(ContentJobBase);
    // Must come first: it takes up the sub-job's error, which is tested below, and runNextSubjob()
    // counts on the finished job being off the list when it starts the first one.
    ZuvoCompositeJob::slotResult(job);
    qCDebug(SCRIVEL_LOG) << "A subjob finished." << subjobs().count() << "more to go.";
    if (error() != NoError) {
        return;
    }
    auto *contentJob = qobject_cast<ContentJobBase *>(job);
    // Pushes null for a sub-job without a node, so entries keep matching the order of the
    // sub-jobs.
    d->collectedContents.push_back(contentJob ? contentJob->takeContent() : nullptr);
    d->runNextSubjob();
}
