/*
 * Works across two threads: run() makes the request job in the new thread and spins an event loop
 * there, while the slots run in the thread that owns this object, because the worker's signals
 * arrive queued. A valid answer is either reported at once, when the state is unchanged, or passed
 * to a file job whose end is then reported. Each reported outcome calls quit(), which ends the
 * loop in run(). Path and state must be set before start(), as no lock guards them.
 */
#include "downloadlocaldatabasethread.h"

#include "createdatabasefilejob.h"
#include "prismar_debug.h"

#include <QPointer>

using namespace Prismar;

DownloadLocalDatabaseThread::DownloadLocalDatabaseThread(QObject *parent)
    : QThread(parent)
{
    qCDebug(PRISMAR_LOG) << "DownloadLocalDatabaseThread::DownloadLocalDatabaseThread " << this;
}

DownloadLocalDatabaseThread::~DownloadLocalDatabaseThread()
{
    qCDebug(PRISMAR_LOG) << "DownloadLocalDatabaseThread::~DownloadLocalDatabaseThread " << this;
}

void DownloadLocalDatabaseThread::setDatabaseFullPath(const QString &databaseFullPath)
{
    mDatabaseFullPath = databaseFullPath;
}

void DownloadLocalDatabaseThread::setDataBaseState(const QString &dataBaseState)
{
    mDataBaseState = dataBaseState;
}

void DownloadLocalDatabaseThread::run()
{
    if (mDatabaseFullPath.isEmpty()) {
        qCWarning(PRISMAR_LOG) << "Database full path is empty";
        Q_EMIT createDataBaseFailed();
        return;
    }
    // Created here and not in the constructor, so that the job lives in the worker thread. The
    // QPointer turns null once the job has deleted itself, and the delete at the end then does
    // nothing.
    QPointer<CreatePhishingUrlDataBaseJob> job = new CreatePhishingUrlDataBaseJob;
    job->setDataBaseDownloadNeeded(mDataBaseState.isEmpty()
            ? CreatePhishingUrlDataBaseJob::FullDataBase
            : CreatePhishingUrlDataBaseJob::UpdateDataBase);
    job->setDataBaseState(mDataBaseState);
    connect(job.data(), &CreatePhishingUrlDataBaseJob::finished, this,
        &DownloadLocalDatabaseThread::slotDownloadDataBaseFinished);
    job->start();
    exec();
    // Asked to quit while the request was still under way: the job and its reply belong to this
    // thread and go with it.
    delete job.data();
}

void DownloadLocalDatabaseThread::fail()
{
    // Lets a single report through, whichever path gets there first; quit() is called regardless.
    if (!mReported) {
        mReported = true;
        Q_EMIT createDataBaseFailed();
    }
    quit();
}

void DownloadLocalDatabaseThread::slotDownloadDataBaseFinished(
    const UpdateDataBaseInfo &infoDataBase,
    CreatePhishingUrlDataBaseJob::DataBaseDownloadResult status)
{
    switch (status) {
    case CreatePhishingUrlDataBaseJob::InvalidData:
        qCWarning(PRISMAR_LOG) << "Invalid Data.";
        fail();
        return;
    case CreatePhishingUrlDataBaseJob::UnknownError:
        qCWarning(PRISMAR_LOG) << "Unknown data.";
        fail();
        return;
    case CreatePhishingUrlDataBaseJob::BrokenNetwork:
        qCWarning(PRISMAR_LOG) << "Broken Networks.";
        fail();
        return;
    case CreatePhishingUrlDataBaseJob::ValidData:
        break;
    }
    qCDebug(PRISMAR_LOG) << "Valid Data.";
    // If state "abc" was sent and "abc" comes back, the file is left as it is and success is
    // reported. An empty state never takes this way, so a full download goes on to the checks
    // below.
    if (!mDataBaseState.isEmpty() && mDataBaseState == infoDataBase.newClientState) {
        qCDebug(PRISMAR_LOG) << "No update necessary ";
        slotCreateDataBaseFileNameFinished(
            true, infoDataBase.newClientState, infoDataBase.minimumWaitDuration);
        return;
    }
    if (infoDataBase.responseType != UpdateDataBaseInfo::FullUpdate
        && infoDataBase.responseType != UpdateDataBaseInfo::PartialUpdate) {
        qCWarning(PRISMAR_LOG) << "Unknown response type, nothing to write";
        fail();
        return;
    }
    auto file = new CreateDatabaseFileJob;
    file->setFileName(mDatabaseFullPath);
    file->setUpdateDataBaseInfo(infoDataBase);
    connect(file, &CreateDatabaseFileJob::finished, this,
        &DownloadLocalDatabaseThread::slotCreateDataBaseFileNameFinished);
    file->start();
}

void DownloadLocalDatabaseThread::slotCreateDataBaseFileNameFinished(
    bool success, const QString &newClientState, const QString &minimumWaitDurationStr)
{
    // A failed write also comes through here, with success false, and not through
    // createDataBaseFailed().
    if (!mReported) {
        mReported = true;
        Q_EMIT createDataBaseFinished(success, newClientState, minimumWaitDurationStr);
    }
    quit();
}
