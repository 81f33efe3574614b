// Private to Prismar: not installed, not part of its API (tests may include it).
// The state that every LocalDataBaseManager of the process shares: the database file, its client
// state, the refresh schedule and the download in progress.
#pragma once

#include "prismar/backoffmodemanager.h"
#include "prismar/downloadlocaldatabasethread.h"
#include "prismar/localdatabasefile.h"
#include "prismar/prismar_private_export.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace Prismar
{
class BackOffModeManager;

class PRISMAR_TESTS_EXPORT LocalDataBaseManagerPrivate : public QObject
{
    Q_OBJECT
public:
    LocalDataBaseManagerPrivate();
    ~LocalDataBaseManagerPrivate() override;

    // The shared object, created on first use; null after the process's exit clean-up.
    static LocalDataBaseManagerPrivate *instance();
    static QString databasePath();

    void initialize();
    virtual void downloadDataBase(const QString &clientState);

    LocalDataBaseFile file;
    QString clientState;
    QString minimumWaitDurationText;
    // Seconds since the epoch of the last successful update; the minimum wait counts from here.
    qint64 lastUpdateTime = 0;
    uint refreshTime = 0;
    bool dataBaseOk = false;
    bool downloadInProgress = false;
    QPointer<DownloadLocalDatabaseThread> thread;

Q_SIGNALS:
    // The database became ready, or a download ended without making it so.
    void downloadFinished(bool ready);

protected:
    // How long destruction waits for a running download before leaving it behind.
    static constexpr int threadStopTimeoutMsecs = 5000;
    void stopThread();

private:
    void readConfig();
    void saveConfig();
    void updateRefreshTime();
    void scheduleRefresh();
    void startUpdate();
    void slotDownloadDataBaseFailed();
    void slotDownloadDataBaseFinished(
        bool success, const QString &newClientState, const QString &minimumWaitDurationStr);
    void registerFailure();
    bool waitForBackOff();

    QTimer refreshTimer;
    QPointer<BackOffModeManager> backOffManager;
    bool downloadWasPartial = false;
    bool waitingForBackOff = false;
};
}
