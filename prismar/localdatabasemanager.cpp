#include "localdatabasemanager.h"
#include "localdatabasemanager_p.h"

#include "backoffmodemanager.h"
#include "createphishingurldatabasejob.h"
#include "prismar_debug.h"
#include "searchfullhashjob.h"
#include "updatedatabaseinfo.h"
#include "urlhashing.h"

#include "commora/networkmanager.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvoappsingleton.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <cmath>

using namespace Prismar;

namespace
{
// Timers take milliseconds as an int; a later refresh waits for the next start instead.
constexpr qint64 maximumTimerSeconds = 24 * 24 * 3600;

ZuvoConfigGroup generalGroup()
{
    return ZuvoConfigGroup(ZuvoSharedConfig::openConfig(CheckPhishingUrlUtil::configFileName()),
        QStringLiteral("General"));
}
}

LocalDataBaseManagerPrivate *LocalDataBaseManagerPrivate::instance()
{
    return ZuvoAppSingleton<LocalDataBaseManagerPrivate>::get(
        [] { return new LocalDataBaseManagerPrivate; }, ZuvoAppSingletonAfterExit::Nothing);
}

QString LocalDataBaseManagerPrivate::databasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/phishingurl/") + CheckPhishingUrlUtil::localDataBaseFileName();
}

LocalDataBaseManagerPrivate::LocalDataBaseManagerPrivate()
    : file(databasePath())
{
    // The online state object must belong to this thread, not to the download thread that asks
    // it first otherwise.
    Commora::NetworkManager::self();
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/phishingurl/"));
    refreshTimer.setSingleShot(true);
    connect(&refreshTimer, &QTimer::timeout, this, [this]() {
        if (!downloadInProgress) {
            startUpdate();
        }
    });
    readConfig();
}

LocalDataBaseManagerPrivate::~LocalDataBaseManagerPrivate()
{
    stopThread();
}

void LocalDataBaseManagerPrivate::stopThread()
{
    if (!thread) {
        return;
    }
    disconnect(thread.data(), nullptr, this, nullptr);
    thread->quit();
    // The request is abandoned with the thread's event loop, so this is quick; a thread that still
    // does not stop is left behind rather than blocking the exit.
    if (thread->wait(QDeadlineTimer(threadStopTimeoutMsecs))) {
        delete thread.data();
    } else {
        qCWarning(PRISMAR_LOG) << "Database download thread did not stop in time";
    }
}

void LocalDataBaseManagerPrivate::readConfig()
{
    const ZuvoConfigGroup group = generalGroup();
    clientState = group.readEntry(QStringLiteral("DataBaseState"), QString());
    minimumWaitDurationText = group.readEntry(QStringLiteral("RefreshDataBase"), QString());
    lastUpdateTime = group.readEntry(QStringLiteral("LastUpdateTime"), qint64(0));
    updateRefreshTime();
}

void LocalDataBaseManagerPrivate::saveConfig()
{
    ZuvoConfigGroup group = generalGroup();
    group.writeEntry(QStringLiteral("DataBaseState"), clientState);
    group.writeEntry(QStringLiteral("RefreshDataBase"), minimumWaitDurationText);
    group.writeEntry(QStringLiteral("LastUpdateTime"), lastUpdateTime);
    group.sync();
}

// The wait counts from the last successful update, so that every start and the running program
// refresh the database once it has passed.
void LocalDataBaseManagerPrivate::updateRefreshTime()
{
    const double seconds = CheckPhishingUrlUtil::convertToSecond(minimumWaitDurationText);
    if (seconds > 0 && lastUpdateTime > 0) {
        refreshTime = static_cast<uint>(lastUpdateTime + static_cast<qint64>(std::ceil(seconds)));
    } else {
        refreshTime = 0;
    }
}

void LocalDataBaseManagerPrivate::scheduleRefresh()
{
    refreshTimer.stop();
    if (refreshTime == 0) {
        return;
    }
    const qint64 seconds
        = std::max<qint64>(0, qint64(refreshTime) - QDateTime::currentSecsSinceEpoch());
    if (seconds > maximumTimerSeconds) {
        return;
    }
    refreshTimer.start(std::chrono::milliseconds(seconds * 1000));
}

void LocalDataBaseManagerPrivate::initialize()
{
    if (downloadInProgress || dataBaseOk) {
        return;
    }
    qCDebug(PRISMAR_LOG) << "Start to create database";
    if (!file.isValid() && file.exists()) {
        file.reopen();
    }
    if (file.isValid() && refreshTime != 0
        && refreshTime > uint(QDateTime::currentSecsSinceEpoch())) {
        qCDebug(PRISMAR_LOG) << " It's not necessary to check database now";
        dataBaseOk = true;
        scheduleRefresh();
        return;
    }
    if (waitingForBackOff
        || (BackOffModeManager::self() && BackOffModeManager::self()->inBackOffMode()
            && waitForBackOff())) {
        // The service asked for a pause; the update starts when it is over, and a database from an
        // earlier update serves meanwhile.
        dataBaseOk = file.isValid() && !clientState.isEmpty();
        return;
    }
    if (!file.exists()) {
        downloadDataBase(QString());
        return;
    }
    startUpdate();
}

void LocalDataBaseManagerPrivate::startUpdate()
{
    // A file of another version or a damaged one cannot be updated in part.
    downloadDataBase(file.isValid() ? clientState : QString());
}

void LocalDataBaseManagerPrivate::downloadDataBase(const QString &state)
{
    downloadInProgress = true;
    dataBaseOk = false;
    downloadWasPartial = !state.isEmpty();
    refreshTimer.stop();
    auto downloadThread = new DownloadLocalDatabaseThread;
    thread = downloadThread;
    downloadThread->setDatabaseFullPath(databasePath());
    downloadThread->setDataBaseState(state);
    connect(downloadThread, &DownloadLocalDatabaseThread::createDataBaseFailed, this,
        &LocalDataBaseManagerPrivate::slotDownloadDataBaseFailed);
    connect(downloadThread, &DownloadLocalDatabaseThread::createDataBaseFinished, this,
        &LocalDataBaseManagerPrivate::slotDownloadDataBaseFinished);
    connect(downloadThread, &QThread::finished, downloadThread, &QObject::deleteLater);
    downloadThread->start(QThread::InheritPriority);
}

bool LocalDataBaseManagerPrivate::waitForBackOff()
{
    BackOffModeManager *backOff = BackOffModeManager::self();
    if (!backOff) {
        return false;
    }
    if (backOffManager != backOff) {
        backOffManager = backOff;
        connect(backOff, &BackOffModeManager::backOffModeEnded, this, [this]() {
            if (waitingForBackOff && !downloadInProgress) {
                waitingForBackOff = false;
                startUpdate();
            }
        });
    }
    waitingForBackOff = true;
    return true;
}

void LocalDataBaseManagerPrivate::registerFailure()
{
    if (waitForBackOff()) {
        backOffManager->registerFailure();
    }
}

void LocalDataBaseManagerPrivate::slotDownloadDataBaseFailed()
{
    dataBaseOk = false;
    downloadInProgress = false;
    registerFailure();
    Q_EMIT downloadFinished(false);
}

void LocalDataBaseManagerPrivate::slotDownloadDataBaseFinished(
    bool success, const QString &newClientState, const QString &minimumWaitDurationStr)
{
    dataBaseOk = success;
    downloadInProgress = false;
    clientState = success ? newClientState : QString();
    minimumWaitDurationText = minimumWaitDurationStr;
    lastUpdateTime = success ? QDateTime::currentSecsSinceEpoch() : 0;
    saveConfig();
    updateRefreshTime();
    if (success) {
        waitingForBackOff = false;
        // Look-ups go to the new prefixes from now on; a listed URL must not pass once more.
        file.reopenIfChanged();
        scheduleRefresh();
        Q_EMIT downloadFinished(true);
        return;
    }
    qCWarning(PRISMAR_LOG) << "We need to redownload full database";
    if (downloadWasPartial) {
        // A partial update that does not add up is answered by the full list; a full list that does
        // not add up waits for the back-off instead of asking again at once.
        downloadDataBase(QString());
        return;
    }
    registerFailure();
    Q_EMIT downloadFinished(false);
}

LocalDataBaseManager::LocalDataBaseManager(QObject *parent)
    : LocalDataBaseManager(LocalDataBaseManagerPrivate::instance(), parent)
{ }

LocalDataBaseManager::LocalDataBaseManager(LocalDataBaseManagerPrivate *d, QObject *parent)
    : QObject(parent)
    , d(d)
{
    qRegisterMetaType<UpdateDataBaseInfo>();
    qRegisterMetaType<CreatePhishingUrlDataBaseJob::DataBaseDownloadResult>();
    qRegisterMetaType<CreatePhishingUrlDataBaseJob::ContraintsCompressionType>();
}

LocalDataBaseManager::~LocalDataBaseManager() = default;

void LocalDataBaseManager::initialize()
{
    if (d) {
        d->initialize();
    }
}

void LocalDataBaseManager::checkUrl(const QUrl &url)
{
    if (!d || !d->dataBaseOk) {
        qCWarning(PRISMAR_LOG) << "Database not ok";
        Q_EMIT checkUrlFinished(url, CheckPhishingUrlUtil::Unknown);
        if (d) {
            d->file.reopenIfChanged();
        }
        return;
    }
    // A reader opened before the first download holds no mapping yet.
    if (!d->file.isValid() && !d->file.reopen()) {
        qCWarning(PRISMAR_LOG) << "Database not ok";
        Q_EMIT checkUrlFinished(url, CheckPhishingUrlUtil::Unknown);
        return;
    }
    const QHash<QByteArray, QByteArray> hashes = UrlHashing(url).fullHashes();
    if (hashes.isEmpty()) {
        // No expression to look up: the URL could not be checked, which is not "not listed".
        qCWarning(PRISMAR_LOG) << "URL could not be checked";
        Q_EMIT checkUrlFinished(url, CheckPhishingUrlUtil::Unknown);
        return;
    }
    QHash<QByteArray, QByteArray> searchHashs;
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) {
        const QByteArray prefix = d->file.findPrefix(it.key());
        if (!prefix.isEmpty()) {
            searchHashs.insert(it.key().toBase64(), prefix.toBase64());
        }
    }
    if (searchHashs.isEmpty()) {
        Q_EMIT checkUrlFinished(url, CheckPhishingUrlUtil::Ok);
    } else if (d->clientState.isEmpty()) {
        qCWarning(PRISMAR_LOG) << "Database client state is unknown";
        Q_EMIT checkUrlFinished(url, CheckPhishingUrlUtil::Unknown);
    } else {
        auto job = new SearchFullHashJob(this);
        job->setDatabaseState(QStringList { d->clientState });
        job->setSearchHashs(searchHashs);
        job->setSearchFullHashForUrl(url);
        connect(job, &SearchFullHashJob::result, this,
            [this](CheckPhishingUrlUtil::UrlStatus status, const QUrl &checkedUrl) {
                Q_EMIT checkUrlFinished(checkedUrl, status);
            });
        job->start();
    }
    // A file replaced by a finished download is picked up after the look-up that notices it.
    if (!d->file.reopenIfChanged() && !d->file.isValid()) {
        qCWarning(PRISMAR_LOG) << "Impossible to reload file";
    }
}
