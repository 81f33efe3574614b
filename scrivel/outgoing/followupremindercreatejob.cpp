/*
 * Stores a follow-up reminder through a chain of callbacks. start() checks the input and, given a
 * valid folder, creates a to-do there; slotCreateNewTodo() keeps its id and writeReminderInfo()
 * sends everything to the agent. Without a folder the chain begins at the agent call. If the agent
 * step fails, finishWithError() first removes a to-do already made. The setters just store values,
 * so they must be called before start(), and nothing may touch the job after emitResult(), since
 * it deletes itself.
 */
#include "followupremindercreatejob.h"

#include "followupreminder.h"
#include "followupreminderagentinterface.h"

#include "olvenda/item.h"
#include "olvenda/itemcreatejob.h"
#include "olvenda/itemdeletejob.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "zuvocalendarcore/todo.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDBusPendingCallWatcher>

using namespace Scrivel;

class Scrivel::FollowupReminderCreateJobPrivate
{
public:
    Olvenda::Collection mCollection;
    QDate mFollowupDate;
    // Not required by start(): if it was never set, the agent receives -1.
    qint64 mOriginalMessageItemId = -1;
    // Stays negative until the to-do exists, which finishWithError() reads as "nothing to remove".
    qint64 mTodoId = -1;
    QString mMessageId;
    QString mSubject;
    QString mTo;
};

FollowupReminderCreateJob::FollowupReminderCreateJob(QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<FollowupReminderCreateJobPrivate>())
{ }

FollowupReminderCreateJob::~FollowupReminderCreateJob() = default;

void FollowupReminderCreateJob::setFollowUpReminderDate(const QDate &date)
{
    d->mFollowupDate = date;
}

void FollowupReminderCreateJob::setOriginalMessageItemId(qint64 value)
{
    d->mOriginalMessageItemId = value;
}

void FollowupReminderCreateJob::setMessageId(const QString &messageId)
{
    d->mMessageId = messageId;
}

void FollowupReminderCreateJob::setTo(const QString &to)
{
    d->mTo = to;
}

void FollowupReminderCreateJob::setSubject(const QString &subject)
{
    d->mSubject = subject;
}

void FollowupReminderCreateJob::setCollectionToDo(const Olvenda::Collection &collection)
{
    d->mCollection = collection;
}

void FollowupReminderCreateJob::start()
{
    // These three are mandatory; an empty subject or an unset item id passes.
    if (d->mMessageId.isEmpty() || !d->mFollowupDate.isValid() || d->mTo.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << "FollowupReminderCreateJob info not valid!";
        setError(InvalidReminder);
        setErrorText(
            zuvoi18n("Failed to store a new reminder: the message id, the follow-up date or the "
                     "recipients are missing."));
        emitResult();
        return;
    }
    if (!d->mCollection.isValid()) {
        writeReminderInfo();
        return;
    }
    auto todo = ZuvoCalendarCore::Todo::Ptr::create();
    todo->setSummary(zuvoi18n("Wait answer from \"%1\" send to \"%2\"", d->mSubject, d->mTo));
    // Due at the start of the chosen day in local time: a reminder for the 10th is due on the 10th
    // at 00:00.
    todo->setDtDue(QDateTime(d->mFollowupDate, QTime(0, 0, 0)), false);
    Olvenda::Item newTodoItem;
    newTodoItem.setMimeType(ZuvoCalendarCore::Todo::todoMimeType());
    newTodoItem.setPayload<ZuvoCalendarCore::Incidence::Ptr>(todo);
    auto createJob = new Olvenda::ItemCreateJob(newTodoItem, d->mCollection);
    connect(createJob, &ZuvoJob::result, this, &FollowupReminderCreateJob::slotCreateNewTodo);
}

void FollowupReminderCreateJob::slotCreateNewTodo(ZuvoJob *job)
{
    if (job->error()) {
        qCWarning(SCRIVEL_LOG) << "Error during create new Todo " << job->errorString();
        // The create job's own code is passed on, so callers can see errors that are not in the
        // Error enum.
        setError(job->error());
        setErrorText(zuvoi18n(
            "Failed to store a new reminder: an error occurred while trying to create a new "
            "to-do in your calendar: %1",
            job->errorString()));
        emitResult();
        return;
    }
    // The cast holds because this slot is connected to the ItemCreateJob alone. The id must be
    // kept before the next call, which sends it and needs it for the clean-up.
    d->mTodoId = static_cast<Olvenda::ItemCreateJob *>(job)->item().id();
    writeReminderInfo();
}

// With mTodoId 42, item 42 is deleted and the result follows later; with -1 the result is emitted
// at once.
void FollowupReminderCreateJob::finishWithError(int error, const QString &text)
{
    setError(error);
    setErrorText(text);
    if (d->mTodoId < 0) {
        emitResult();
        return;
    }
    // The to-do was made for a reminder that does not exist: do not leave it in the calendar.
    auto deleteJob = new Olvenda::ItemDeleteJob(Olvenda::Item(d->mTodoId), this);
    // The result waits for the deletion but does not depend on it: a failed removal is logged, and
    // the job still reports the error set above.
    connect(deleteJob, &ZuvoJob::result, this, [this](ZuvoJob *job) {
        if (job->error()) {
            qCWarning(SCRIVEL_LOG)
                << "The to-do of a failed reminder could not be removed:" << job->errorString();
        }
        emitResult();
    });
}

void FollowupReminderCreateJob::writeReminderInfo()
{
    auto iface = new OrgFreedesktopOlvendaFollowUpReminderAgentInterface(
        FollowUpReminder::agentServiceName(), FollowUpReminder::dbusPath(),
        QDBusConnection::sessionBus());
    if (!iface->isValid()) {
        qCWarning(SCRIVEL_LOG) << "The FollowUpReminder agent is not running!";
        delete iface;
        finishWithError(AgentNotRunning,
            zuvoi18n(
                "Failed to store a new reminder: the follow-up reminder agent is not running."));
        return;
    }
    auto wrapper
        = new QDBusPendingCallWatcher(iface->addReminder(d->mMessageId, d->mOriginalMessageItemId,
                                          d->mTo, d->mSubject, d->mFollowupDate, d->mTodoId),
            this);
    // The shared pointer in the lambda owns the proxy until the connection is gone. With `this` as
    // context, a reply that comes after the job's destruction is not handled.
    connect(wrapper, &QDBusPendingCallWatcher::finished, this,
        [this, wrapper,
            agent = std::shared_ptr<OrgFreedesktopOlvendaFollowUpReminderAgentInterface>(iface)] {
            // The watcher is still emitting its signal, so it must not be deleted directly here.
            wrapper->deleteLater();
            const QDBusPendingReply<> reply = *wrapper;
            if (reply.isError()) {
                qCWarning(SCRIVEL_LOG)
                    << "Failed to write the new reminder, agent replied" << reply.error().message();
                finishWithError(CallFailed,
                    zuvoi18n("Failed to store a new reminder: %1", reply.error().message()));
                return;
            }
            emitResult();
        });
}

#include "moc_followupremindercreatejob.cpp"
