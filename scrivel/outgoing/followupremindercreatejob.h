// Creates the to-do that goes with a follow-up reminder in a calendar folder, then registers the
// reminder with the follow-up-reminder agent. Reports once through result() and deletes itself;
// when the agent cannot take the reminder, the to-do made for it is removed again.
#pragma once

#include "scrivel/scrivel_export.h"

#include "olvenda/collection.h"
#include "zuvocoreaddons/zuvojob.h"

#include <QDate>

#include <memory>

namespace Scrivel
{
class FollowupReminderCreateJobPrivate;

class SCRIVEL_EXPORT FollowupReminderCreateJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Error
    {
        AgentNotRunning = ZuvoJob::UserDefinedError,
        CallFailed,
        // No message id, no valid date or no recipients.
        InvalidReminder,
    };

    explicit FollowupReminderCreateJob(QObject *parent = nullptr);
    ~FollowupReminderCreateJob() override;

    void setFollowUpReminderDate(const QDate &date);
    void setOriginalMessageItemId(qint64 value);
    void setMessageId(const QString &messageId);
    void setTo(const QString &to);
    void setSubject(const QString &subject);
    // Without a valid folder no to-do is made and the agent gets the to-do id -1.
    void setCollectionToDo(const Olvenda::Collection &collection);

    void start() override;

private:
    void slotCreateNewTodo(ZuvoJob *job);
    void writeReminderInfo();
    void finishWithError(int error, const QString &text);
    friend class FollowupReminderCreateJobPrivate;
    std::unique_ptr<FollowupReminderCreateJobPrivate> const d;
};
}
