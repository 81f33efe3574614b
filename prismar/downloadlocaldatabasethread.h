// Carries out one update of the local malware database: the update request runs and is parsed
// in a thread of its own; the answer is written to the file in the thread that created this
// object. Every run ends with exactly one of the two signals.
#pragma once

#include "prismar/createphishingurldatabasejob.h"
#include "prismar/prismar_private_export.h"

#include <QThread>

namespace Prismar
{
class PRISMAR_TESTS_EXPORT DownloadLocalDatabaseThread : public QThread
{
    Q_OBJECT
public:
    explicit DownloadLocalDatabaseThread(QObject *parent = nullptr);
    ~DownloadLocalDatabaseThread() override;

    void setDatabaseFullPath(const QString &databaseFullPath);
    void setDataBaseState(const QString &dataBaseState);

Q_SIGNALS:
    // success is true only when the file was written and matches the service's checksum, or when
    // the service had nothing new for the given state.
    void createDataBaseFinished(
        bool success, const QString &newClientState, const QString &minimumWaitDurationStr);
    void createDataBaseFailed();

protected:
    void run() override;

private:
    void slotDownloadDataBaseFinished(const Prismar::UpdateDataBaseInfo &infoDataBase,
        Prismar::CreatePhishingUrlDataBaseJob::DataBaseDownloadResult status);
    void slotCreateDataBaseFileNameFinished(
        bool success, const QString &newClientState, const QString &minimumWaitDurationStr);
    void fail();

    QString mDataBaseState;
    QString mDatabaseFullPath;
    bool mReported = false;
};
}
