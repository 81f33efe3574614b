/*
 * Tracks failed requests with a counter, a back-off flag and a single-shot timer. Each failure
 * goes through save(), which draws a new wait, stores its end and starts the timer; the timeout
 * clears the flag and the counter and then announces the end. A wait still running from an earlier
 * run is picked up by the constructor through load().
 */
#include "backoffmodemanager.h"

#include "checkphishingurlutil.h"
#include "prismar_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvoappsingleton.h"

#include <QDateTime>
#include <QTimer>

using namespace Prismar;

namespace Prismar
{
class BackOffModeManagerPrivate
{
public:
    QTimer *mTimer = nullptr;
    int mFailureCount = 0;
    bool mInBackOffMode = false;
};
}

namespace
{
ZuvoConfigGroup backOffGroup()
{
    return ZuvoConfigGroup(ZuvoSharedConfig::openConfig(CheckPhishingUrlUtil::configFileName()),
        QStringLiteral("BackOffMode"));
}
}

BackOffModeManager::BackOffModeManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<BackOffModeManagerPrivate>())
{
    d->mTimer = new QTimer(this);
    d->mTimer->setSingleShot(true);
    // The timer must exist before load(), which starts it when the stored wait is not over.
    connect(d->mTimer, &QTimer::timeout, this, &BackOffModeManager::leaveBackOffMode);
    load();
}

BackOffModeManager::~BackOffModeManager() = default;

BackOffModeManager *BackOffModeManager::self()
{
    return ZuvoAppSingleton<BackOffModeManager>::get(
        [] { return new BackOffModeManager; }, ZuvoAppSingletonAfterExit::Nothing);
}

void BackOffModeManager::load()
{
    const ZuvoConfigGroup group = backOffGroup();
    d->mInBackOffMode = group.readEntry(QStringLiteral("Enabled"), false);
    if (d->mInBackOffMode) {
        const qint64 delay = group.readEntry(QStringLiteral("Delay"), 0);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // "Delay" holds the end of the wait in seconds since the epoch, not its length: with an
        // end of 1000 and a current time of 940, the timer gets the remaining 60 seconds. A past
        // end only clears the flag, without a signal.
        if (now < delay) {
            restartTimer(int(delay - now));
        } else {
            d->mInBackOffMode = false;
        }
    }
}

void BackOffModeManager::save()
{
    ZuvoConfigGroup group = backOffGroup();
    group.writeEntry(QStringLiteral("Enabled"), d->mInBackOffMode);
    if (d->mInBackOffMode) {
        // Drawn once and used for both the stored end and the timer, as the value is random and
        // two draws would disagree.
        const int seconds = delayForFailures();
        group.writeEntry(QStringLiteral("Delay"), QDateTime::currentSecsSinceEpoch() + seconds);
        restartTimer(seconds);
    } else {
        group.deleteEntry(QStringLiteral("Delay"));
    }
    group.sync();
}

void BackOffModeManager::registerFailure()
{
    d->mFailureCount++;
    if (!d->mInBackOffMode) {
        qCWarning(PRISMAR_LOG) << "starting back of mode";
        d->mInBackOffMode = true;
    } else {
        qCWarning(PRISMAR_LOG) << "New failed" << d->mFailureCount;
    }
    save();
}

bool BackOffModeManager::inBackOffMode() const
{
    return d->mInBackOffMode;
}

int BackOffModeManager::failureCount() const
{
    return d->mFailureCount;
}

int BackOffModeManager::delayForFailures() const
{
    return CheckPhishingUrlUtil::generateRandomSecondValue(d->mFailureCount);
}

void BackOffModeManager::restartTimer(int seconds)
{
    d->mTimer->stop();
    // Widened before multiplying: from 2147484 seconds on, the product no longer fits in a 32-bit
    // int.
    d->mTimer->setInterval(std::chrono::milliseconds(qint64(seconds) * 1000));
    d->mTimer->start();
}

void BackOffModeManager::leaveBackOffMode()
{
    qCDebug(PRISMAR_LOG) << "Existing from BlackOffMode";
    // Cleared before save(), which would otherwise start another wait. The signal comes last, so
    // that a slot sees the mode ended and may register a new failure.
    d->mInBackOffMode = false;
    d->mFailureCount = 0;
    save();
    Q_EMIT backOffModeEnded();
}
