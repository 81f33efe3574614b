/*
 * Sends one asynchronous D-Bus call to the send-later agent and turns the outcome into the job's
 * result. The base start() makes the proxy and watches the reply, while the subclasses supply the
 * call and the error text. Both failure paths set the error before emitResult(), since that is
 * when listeners read it.
 */
#include "sendlaterjob.h"

#include "sendlateragentinterface.h"
#include "sendlaterutil.h"

#include "scrivel/assembly/scrivel_debug.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDBusPendingCallWatcher>

using namespace Scrivel;

SendLaterJob::SendLaterJob(QObject *parent)
    : ZuvoJob(parent)
{ }

SendLaterJob::~SendLaterJob() = default;

void SendLaterJob::start()
{
    // Created without a parent: the reply handler's shared_ptr takes it over below, or the failure
    // branch deletes it.
    auto iface = new OrgFreedesktopOlvendaSendLaterAgentInterface(SendLaterUtil::agentServiceName(),
        SendLaterUtil::dbusPath(), QDBusConnection::sessionBus());
    if (iface->isValid()) {
        // Owned by the job: a job destroyed first takes the watcher, its handler and with it the
        // proxy along.
        auto watcher = new QDBusPendingCallWatcher(doCall(iface), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher,
                agent = std::shared_ptr<OrgFreedesktopOlvendaSendLaterAgentInterface>(iface)] {
                // The watcher is still emitting finished() here, so it is deleted later and not on
                // the spot.
                watcher->deleteLater();
                const QDBusPendingReply<> reply = *watcher;
                if (reply.isError()) {
                    qCWarning(SCRIVEL_LOG)
                        << "SendLater agent DBus call failed:" << reply.error().message();
                    setError(CallFailed);
                    setErrorText(getErrorString(CallFailed, reply.error().message()));
                }
                emitResult();
            });
    } else {
        qCWarning(SCRIVEL_LOG) << "The SendLater agent is not running!";
        setError(AgentNotRunning);
        setErrorText(
            getErrorString(AgentNotRunning, zuvoi18n("The Send Later agent is not running.")));
        emitResult();
        delete iface;
    }
}

// The job keeps its own copy, so later changes to the caller's record do not alter what is
// scheduled.
SendLaterCreateJob::SendLaterCreateJob(const SendLaterInfo &info, QObject *parent)
    : SendLaterJob(parent)
    , mInfo(info)
{ }

QDBusPendingReply<> SendLaterCreateJob::doCall(OrgFreedesktopOlvendaSendLaterAgentInterface *agent)
{
    // The time goes out as whole seconds since the epoch, so one minute past it in UTC is 60. The
    // interval and unit are sent even when the message does not repeat.
    return agent->addItem(mInfo.dateTime().toSecsSinceEpoch(), mInfo.isRecurrence(),
        mInfo.recurrenceEachValue(), static_cast<int>(mInfo.recurrenceUnit()), mInfo.itemId(),
        mInfo.subject(), mInfo.to());
}

QString SendLaterCreateJob::getErrorString(Error error, const QString &detail) const
{
    // Both error codes share one sentence; only the detail tells them apart.
    Q_UNUSED(error)
    return zuvoi18n("Failed to schedule message for sending later: %1", detail);
}

SendLaterRemoveJob::SendLaterRemoveJob(qint64 itemId, QObject *parent)
    : SendLaterJob(parent)
    , mItemId(itemId)
{ }

QDBusPendingReply<> SendLaterRemoveJob::doCall(OrgFreedesktopOlvendaSendLaterAgentInterface *agent)
{
    return agent->removeItem(mItemId);
}

QString SendLaterRemoveJob::getErrorString(Error error, const QString &detail) const
{
    Q_UNUSED(error)
    return zuvoi18n("Failed to removed message from send later schedule: %1", detail);
}

#include "moc_sendlaterjob.cpp"
