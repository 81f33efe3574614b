// Jobs that schedule a stored message with the send-later agent or take it off the schedule.
// They report once through result() (at once, from inside start(), when the agent is not on the
// bus) and delete themselves.
#pragma once

#include "scrivel/outgoing/sendlaterinfo.h"
#include "scrivel/scrivel_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QDBusPendingReply>

class OrgFreedesktopOlvendaSendLaterAgentInterface;

namespace Scrivel
{
class SCRIVEL_EXPORT SendLaterJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Error
    {
        AgentNotRunning = ZuvoJob::UserDefinedError,
        CallFailed,
    };

    explicit SendLaterJob(QObject *parent = nullptr);
    ~SendLaterJob() override;

    void start() override;

protected:
    virtual QDBusPendingReply<> doCall(OrgFreedesktopOlvendaSendLaterAgentInterface *agent) = 0;
    [[nodiscard]] virtual QString getErrorString(Error error, const QString &detail) const = 0;
};

class SCRIVEL_EXPORT SendLaterCreateJob : public SendLaterJob
{
    Q_OBJECT
public:
    explicit SendLaterCreateJob(const SendLaterInfo &info, QObject *parent = nullptr);

protected:
    QDBusPendingReply<> doCall(OrgFreedesktopOlvendaSendLaterAgentInterface *agent) override;
    QString getErrorString(Error error, const QString &detail) const override;

private:
    const SendLaterInfo mInfo;
};

class SCRIVEL_EXPORT SendLaterRemoveJob : public SendLaterJob
{
    Q_OBJECT
public:
    explicit SendLaterRemoveJob(qint64 itemId, QObject *parent = nullptr);

protected:
    QDBusPendingReply<> doCall(OrgFreedesktopOlvendaSendLaterAgentInterface *agent) override;
    QString getErrorString(Error error, const QString &detail) const override;

private:
    const qint64 mItemId;
};
}
