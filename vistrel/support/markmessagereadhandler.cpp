#include "markmessagereadhandler.h"

#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"

#include "olvenda/item.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/messageflags.h"
#include "olvenda/session.h"

#include <QPointer>
#include <QTimer>

namespace Vistrel
{
namespace
{
// Every item some handler has scheduled and not marked yet, so two viewers showing the same
// message mark it once.
Q_GLOBAL_STATIC(Olvenda::Item::List, sPendingList)

// Adds Seen to what the store holds now, not to the copy the viewer showed: flags changed during
// the delay (by the user, a filter, another client) stay as they are. A write that loses the race
// against another one reads the item again and tries once more. Lives in the session, so it
// finishes even when the handler that started it is gone.
class SeenMarker : public QObject
{
public:
    SeenMarker(const Olvenda::Item &item, Olvenda::Session *session)
        : QObject(session)
        , mItem(item)
        , mSession(session)
    { }

    void start() { fetch(); }

private:
    void fetch()
    {
        auto job = new Olvenda::ItemFetchJob(Olvenda::Item(mItem.id()), mSession.data());
        connect(job, &ZuvoJob::result, this, [this](ZuvoJob *j) {
            auto fetchJob = static_cast<Olvenda::ItemFetchJob *>(j);
            if (fetchJob->error() || fetchJob->items().isEmpty()) {
                qCWarning(VISTREL_LOG)
                    << "Cannot read the message to mark it as read:" << fetchJob->errorString();
                deleteLater();
                return;
            }
            modify(fetchJob->items().constFirst());
        });
    }

    void modify(Olvenda::Item current)
    {
        if (current.hasFlag(Olvenda::MessageFlags::Seen)) {
            deleteLater();
            return;
        }
        current.setFlag(Olvenda::MessageFlags::Seen);
        auto job = new Olvenda::ItemModifyJob(current, mSession.data());
        job->setIgnorePayload(true);
        connect(job, &ZuvoJob::result, this, [this](ZuvoJob *j) {
            if (j->error() == Olvenda::Job::RevisionConflict && !mRetried) {
                mRetried = true;
                fetch();
                return;
            }
            if (j->error()) {
                qCWarning(VISTREL_LOG) << "Cannot mark the message as read:" << j->errorString();
            }
            deleteLater();
        });
    }

    const Olvenda::Item mItem;
    QPointer<Olvenda::Session> mSession;
    bool mRetried = false;
};
}

class MarkMessageReadHandlerPrivate
{
public:
    explicit MarkMessageReadHandlerPrivate(MarkMessageReadHandler *qq)
        : q(qq)
    {
        mTimer.setSingleShot(true);
    }

    MarkMessageReadHandler *const q;
    Olvenda::Item mItemQueue;
    QTimer mTimer;
};

MarkMessageReadHandler::MarkMessageReadHandler(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<MarkMessageReadHandlerPrivate>(this))
{
    connect(&d->mTimer, &QTimer::timeout, this, &MarkMessageReadHandler::handleMessages);
}

MarkMessageReadHandler::~MarkMessageReadHandler()
{
    cancelPendingMessage();
}

void MarkMessageReadHandler::setItem(const Olvenda::Item &item)
{
    if (!VistrelSettings::self()->delayedMarkAsRead()) {
        return;
    }
    if (sPendingList->contains(item) || d->mItemQueue == item) {
        return;
    }
    // A message waiting to be sent is no message the user has read; the one shown before it
    // stays scheduled.
    if (item.hasFlag(Olvenda::MessageFlags::Queued)) {
        return;
    }
    cancelPendingMessage();
    if (item.hasFlag(Olvenda::MessageFlags::Seen)) {
        return;
    }
    d->mItemQueue = item;
    sPendingList->append(item);
    const uint delay = VistrelSettings::self()->delayedMarkTime();
    if (delay != 0) {
        d->mTimer.start(int(delay) * 1000);
    } else {
        handleMessages();
    }
}

void MarkMessageReadHandler::handleMessages()
{
    const Olvenda::Item item = d->mItemQueue;
    if (item.isValid()) {
        auto marker = new SeenMarker(item, session());
        marker->start();
    }
    sPendingList->removeAll(item);
}

void MarkMessageReadHandler::cancelPendingMessage()
{
    d->mTimer.stop();
    if (d->mItemQueue.isValid()) {
        if (sPendingList.exists()) {
            sPendingList->removeAll(d->mItemQueue);
        }
        d->mItemQueue = Olvenda::Item();
    }
}
}
