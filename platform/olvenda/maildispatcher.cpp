/*
 * Delivers outbox items one after another. enqueue() puts an item id on a waiting list, a zero
 * timer leads to next(), and deliver() reads the item from the store and starts an SMTP job, whose
 * result handler runs delivered() or failed() and then next() again. Ids come in when a message is
 * queued, when the whole queue is sent, or when the agent comes online. The waiting list lives in
 * memory only; what lasts is the Queued flag and the attributes on the stored item.
 */
#include "maildispatcher.h"

#include "olvenda/agentmanager.h"
#include "olvenda/errorattribute.h"
#include "olvenda/itemfetchscope.h"
#include "olvenda/maildispatcher_p.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/messageflags.h"
#include "olvenda/olvenda_debug.h"
#include "olvenda/outboxattributes.h"
#include "olvenda/storebackend_p.h"

#include "sendrix/smtpjob.h"
#include "sendrix/transportmanager.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

using namespace Olvenda;

namespace
{
const QString MailDispatcherAgent = QStringLiteral("olvenda_maildispatcher_agent");

// The attributes hold the envelope, the transport, the dispatch mode and any earlier error. No
// payload is asked for, which is why the items read with this scope are written back with the
// payload ignored.
ItemFetchScope dispatchScope()
{
    ItemFetchScope scope;
    scope.fetchAllAttributes();
    scope.setAncestorRetrieval(ItemFetchScope::Parent);
    return scope;
}

// A store error and an empty answer both give an invalid Item, so callers only need to check
// isValid().
Item fetchItem(Item::Id id)
{
    Item::List items;
    if (const StoreResult result
        = StoreBackend::self()->fetchItems({ Item(id) }, dispatchScope(), &items);
        !result.ok()) {
        qCWarning(OLVENDA_LOG) << "Outbox item" << id << "cannot be read:" << result.text;
        return Item();
    }
    return items.isEmpty() ? Item() : items.constFirst();
}

// Asked anew on each call, since the outbox role can be given to another folder while messages
// wait.
Collection::Id outboxId()
{
    return SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Outbox).id();
}

bool dispatcherOnline()
{
    return AgentManager::self()->isOnline(MailDispatcherAgent);
}

// The envelope's recipients: To, Cc and Bcc, each address once.
QStringList envelopeRecipients(const AddressAttribute &address)
{
    QStringList out;
    // Bcc has to be included, because SMTP delivers to the envelope's recipients and not to those
    // in the message headers. A recipient in To that comes again in Cc with other letter case or
    // extra spaces is kept once, in its To spelling.
    for (const QString &recipient : address.to() + address.cc() + address.bcc()) {
        const QString trimmed = recipient.trimmed();
        if (!trimmed.isEmpty() && !out.contains(trimmed, Qt::CaseInsensitive)) {
            out.append(trimmed);
        }
    }
    return out;
}
}

class Olvenda::MailDispatcherPrivate
{
public:
    // A transportId of -1 leaves the choice to the item's own transport attribute.
    struct Request
    {
        Item::Id id;
        int transportId;
    };

    explicit MailDispatcherPrivate(MailDispatcher *dispatcher)
        : q(dispatcher)
    { }

    MailDispatcher *const q;
    QList<Request> waiting;
    QPointer<Sendrix::SmtpJob> current;
    // Stays set until the result handler has finished with delivered() or failed(), although
    // `current` is cleared before them.
    Item::Id currentId = -1;
    bool nextScheduled = false;
    // Counts resets, so that the answer of a delivery dropped by one is ignored.
    quint64 generation = 0;

    void enqueue(Item::Id id, int transportId);
    void scheduleNext();
    void next();
    // Starts the delivery of the item; false (the failure recorded) when it cannot even start.
    bool deliver(const Request &request);
    void delivered(Item::Id id);
    void failed(Item::Id id, const QString &text);
    void queueWaitingAutomatic();
};

// An item being sent or already waiting is not added again, and its first request stands: if item
// 5 waits with -1, a later request to send it through transport 3 changes nothing.
void MailDispatcherPrivate::enqueue(Item::Id id, int transportId)
{
    if (id == currentId) {
        return;
    }
    for (const Request &request : std::as_const(waiting)) {
        if (request.id == id) {
            return;
        }
    }
    waiting.append({ id, transportId });
    scheduleNext();
}

void MailDispatcherPrivate::scheduleNext()
{
    // One pending timer serves any number of new requests, and during a delivery the result
    // handler calls next() itself.
    if (nextScheduled || current) {
        return;
    }
    // Never inside the caller: a queue job reports before its message starts going.
    nextScheduled = true;
    QTimer::singleShot(0, q, [this] {
        nextScheduled = false;
        next();
    });
}

void MailDispatcherPrivate::next()
{
    // A slot of messageSent() or messageFailed() may enqueue an item while `current` is empty. The
    // timer this sets then fires after the result handler has already started the next delivery.
    if (current) {
        return;
    }
    while (!waiting.isEmpty()) {
        // Checked before each message, so that the rest stay in `waiting` when the agent goes
        // offline. idle() is not emitted on this path; the instanceOnline handler takes the list
        // up again.
        if (!dispatcherOnline()) {
            qCDebug(OLVENDA_LOG) << "The mail dispatcher is offline;" << waiting.size()
                                 << "messages wait";
            return;
        }
        // The request leaves the list before the attempt, so one that cannot start does not block
        // those behind it. With 4 and 5 waiting and no envelope on 4, item 4 is recorded as failed
        // and 5 starts in the same pass.
        if (deliver(waiting.takeFirst())) {
            return;
        }
    }
    currentId = -1;
    Q_EMIT q->idle();
}

bool MailDispatcherPrivate::deliver(const Request &request)
{
    // The request holds only an id, so the decision to send rests on what the store says now, not
    // on the state at the time of queuing.
    const Item item = fetchItem(request.id);
    // Sent, removed or taken out of the outbox since it was asked for.
    if (!item.isValid() || item.parentCollection().id() != outboxId()
        || !item.hasFlag(MessageFlags::Queued)) {
        return false;
    }
    const auto *transportAttribute = item.attribute<TransportAttribute>();
    // The request wins over the item: with 8 on the item, a request for 3 uses 3 and a request of
    // -1 uses 8. Without the attribute, -1 is passed on.
    const int transportId = request.transportId != -1 ? request.transportId
        : transportAttribute                          ? transportAttribute->transportId()
                                                      : -1;
    const Sendrix::Transport *transport
        = Sendrix::TransportManager::self()->transportById(transportId, true);
    if (!transport) {
        failed(item.id(), zuvoi18n("There is no transport to send the message with."));
        return false;
    }
    const auto *address = item.attribute<AddressAttribute>();
    if (!address) {
        failed(item.id(), zuvoi18n("The message has no envelope to send it with."));
        return false;
    }
    QByteArray bytes;
    const StoreResult read = StoreBackend::self()->storedPayloadBytes(item.id(), &bytes);
    // A successful read of nothing also counts as a failure; the store has no error text for that
    // case, so one is supplied.
    if (!read.ok() || bytes.isEmpty()) {
        failed(item.id(), read.ok() ? zuvoi18n("The message has no content.") : read.text);
        return false;
    }

    auto *job = new Sendrix::SmtpJob(*transport, q);
    job->setSender(address->from());
    job->setRecipients(envelopeRecipients(*address));
    job->setData(bytes);
    // Both are set before start(), so that from then on enqueue() and next() see a delivery under
    // way.
    current = job;
    currentId = item.id();
    qCDebug(OLVENDA_LOG) << "Sending outbox item" << item.id() << "through transport"
                         << transport->id();
    // The id and the generation are captured by value, since `item` is gone when the answer comes.
    // A delivery started at generation 0 and dropped by a reset compares 0 with 1 and returns,
    // leaving the state of any newer delivery alone.
    QObject::connect(job, &ZuvoJob::result, q,
        [this, id = item.id(), generation = generation](ZuvoJob *finished) {
            if (generation != this->generation) {
                return;
            }
            // Has to come before next() below, which returns at once while `current` is set; the
            // queue would then stop after one message.
            current = nullptr;
            if (finished->error()) {
                failed(id, finished->errorText());
            } else {
                delivered(id);
            }
            // Until here enqueue() turns this item away, so a slot of messageFailed() cannot put
            // it straight back on the list.
            currentId = -1;
            next();
        });
    job->start();
    return true;
}

void MailDispatcherPrivate::failed(Item::Id id, const QString &text)
{
    qCWarning(OLVENDA_LOG) << "Outbox item" << id << "was not sent:" << text;
    // Read again because the item may have changed or gone during the delivery. If it is gone, the
    // failure is only logged and announced.
    Item item = fetchItem(id);
    if (item.isValid()) {
        item.addAttribute(new ErrorAttribute(text));
        Item written;
        // No revision check, so a change made elsewhere in the meantime cannot keep the reason
        // from being stored. The Queued flag is left alone; it is the ErrorAttribute that makes
        // queueWaitingAutomatic() pass the item over.
        const StoreResult result = StoreBackend::self()->modifyItem(item, false, true, &written);
        if (!result.ok()) {
            qCWarning(OLVENDA_LOG)
                << "The failure could not be recorded on the item:" << result.text;
        }
    }
    Q_EMIT q->messageFailed(id, text);
}

void MailDispatcherPrivate::delivered(Item::Id id)
{
    StoreBackend *store = StoreBackend::self();
    Item item = fetchItem(id);
    // The server has taken the message even if its item was removed meanwhile, so it is still
    // announced as sent.
    if (!item.isValid()) {
        Q_EMIT q->messageSent(id);
        return;
    }
    // No longer queued, whatever happens to the copy below: it must never go out twice.
    item.clearFlag(MessageFlags::Queued);
    item.setFlag(MessageFlags::Sent);
    item.setFlag(MessageFlags::Seen);
    // Clears the reason an earlier failed attempt may have left.
    item.removeAttribute<ErrorAttribute>();
    Item written;
    // Written before the copy is moved or deleted, because deliver() looks at the Queued flag in
    // the store, not at this local item.
    StoreResult result = store->modifyItem(item, false, true, &written);
    if (!result.ok()) {
        qCWarning(OLVENDA_LOG) << "Sent outbox item" << id
                               << "could not be marked sent:" << result.text;
    }

    if (const auto *actions = item.attribute<SentActionAttribute>()) {
        for (const SentActionAttribute::Action &action : actions->actions()) {
            // The action's value is the id of the message that was answered or forwarded. One that
            // no longer exists is skipped, and the remaining actions still run.
            Item original = fetchItem(action.value().toLongLong());
            if (!original.isValid() || action.type() == SentActionAttribute::Action::Invalid) {
                continue;
            }
            // MarkAsReplied gives Answered; each other valid type gives Forwarded.
            original.setFlag(action.type() == SentActionAttribute::Action::MarkAsReplied
                    ? MessageFlags::Answered
                    : MessageFlags::Forwarded);
            Item changed;
            if (const StoreResult marked = store->modifyItem(original, false, true, &changed);
                !marked.ok()) {
                qCWarning(OLVENDA_LOG)
                    << "Item" << original.id() << "could not be marked:" << marked.text;
            }
        }
    }

    const auto *behaviour = item.attribute<SentBehaviourAttribute>();
    const Collection sentMail
        = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::SentMail);
    Item::List out;
    if (behaviour && behaviour->sentBehaviour() == SentBehaviourAttribute::Delete) {
        result = store->deleteItems({ item }, &out);
    } else {
        // Starts out as a failure so that the sent-mail step below runs in both cases: when no
        // folder was named, and when the move to the named folder failed.
        result = StoreResult { StoreError::NotFound, QString() };
        if (behaviour && behaviour->sentBehaviour() == SentBehaviourAttribute::MoveToCollection) {
            result = store->moveItems({ item }, behaviour->moveToCollection(), &out);
            if (!result.ok()) {
                qCWarning(OLVENDA_LOG)
                    << "The sent copy cannot go to folder" << behaviour->moveToCollection().id()
                    << result.text << "- trying the sent-mail folder";
            }
        }
        // If the named folder 12 is gone but the sent-mail folder takes the copy, `result` ends up
        // ok and the first failure appears only in the log.
        if (!result.ok() && sentMail.isValid()) {
            result = store->moveItems({ item }, sentMail, &out);
        } else if (!result.ok()) {
            // Replaces the earlier text, so the note left on the item gives the missing sent-mail
            // folder as the reason.
            result.text = zuvoi18n("There is no sent-mail folder");
        }
    }
    if (!result.ok()) {
        // Sent all the same: the copy stays in the outbox, no longer queued, and says why.
        Item stay = fetchItem(id);
        // A copy that has vanished by now has nothing to carry the note, and the message still
        // counts as sent.
        if (stay.isValid()) {
            stay.addAttribute(new ErrorAttribute(zuvoi18n(
                "The message was sent, but its copy could not be moved to the sent-mail folder: %1",
                result.text)));
            if (const StoreResult noted = store->modifyItem(stay, false, true, &written);
                !noted.ok()) {
                qCWarning(OLVENDA_LOG) << "Sent outbox item" << id
                                       << "stays in the outbox, and why could not be recorded on "
                                          "it:"
                                       << noted.text;
            }
        }
    }
    qCDebug(OLVENDA_LOG) << "Outbox item" << id << "sent";
    // Emitted even when marking the originals or filing the copy failed, since neither changes
    // that the server accepted the message.
    Q_EMIT q->messageSent(id);
}

void MailDispatcherPrivate::queueWaitingAutomatic()
{
    const Collection outbox
        = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Outbox);
    if (!outbox.isValid()) {
        return;
    }
    Item::List items;
    if (const StoreResult read
        = StoreBackend::self()->fetchCollectionItems(outbox, dispatchScope(), &items);
        !read.ok()) {
        qCWarning(OLVENDA_LOG) << "The outbox cannot be read:" << read.text;
        return;
    }
    for (const Item &item : std::as_const(items)) {
        // An item without this attribute counts as automatic.
        const auto *mode = item.attribute<DispatchModeAttribute>();
        // Failed ones wait for the user to send the queue again.
        if (item.hasFlag(MessageFlags::Queued) && !item.hasAttribute<ErrorAttribute>()
            && (!mode || mode->dispatchMode() == DispatchModeAttribute::Automatic)) {
            enqueue(item.id(), -1);
        }
    }
}

MailDispatcher::MailDispatcher()
    : d(std::make_unique<MailDispatcherPrivate>(this))
{
    // Messages that were queued while the agent was offline go once it is back.
    connect(AgentManager::self(), &AgentManager::instanceOnline, this,
        [this](const AgentInstance &instance, bool online) {
            // Other agents, and this one going offline, need no action here: next() checks the
            // online state itself.
            if (online && instance.identifier() == MailDispatcherAgent) {
                d->queueWaitingAutomatic();
                // Needed besides the line above: items that next() left in `waiting` while offline
                // are refused by enqueue() as duplicates, so they would not restart the queue.
                d->scheduleNext();
            }
        });
}

MailDispatcher::~MailDispatcher() = default;

MailDispatcher *MailDispatcher::self()
{
    // Made on first use and never deleted. The link to the agent's online signal exists only from
    // that first call on.
    static MailDispatcher *instance = new MailDispatcher;
    return instance;
}

void MailDispatcher::dispatchQueued(int transportId)
{
    const Collection outbox
        = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Outbox);
    if (!outbox.isValid()) {
        return;
    }
    Item::List items;
    if (const StoreResult read
        = StoreBackend::self()->fetchCollectionItems(outbox, dispatchScope(), &items);
        !read.ok()) {
        qCWarning(OLVENDA_LOG) << "The outbox cannot be read:" << read.text;
        return;
    }
    for (const Item &item : std::as_const(items)) {
        // Unlike queueWaitingAutomatic(), this also takes manual messages and those carrying an
        // ErrorAttribute, so it is the way to retry a failed one.
        if (item.hasFlag(MessageFlags::Queued)) {
            d->enqueue(item.id(), transportId);
        }
    }
}

bool MailDispatcher::isBusy() const
{
    // Also true while messages only wait for the agent to come online.
    return d->current || !d->waiting.isEmpty();
}

void MailDispatcher::messageQueued(Item::Id id, const DispatchModeAttribute &mode)
{
    if (mode.dispatchMode() == DispatchModeAttribute::Manual) {
        return;
    }
    // An invalid time means no delay was asked for. With a time one hour ahead the message is left
    // in the outbox and not put on the waiting list.
    if (mode.sendAfter().isValid() && mode.sendAfter() > QDateTime::currentDateTimeUtc()) {
        // Not before its time; it goes with the next sending of the queue after that.
        return;
    }
    d->enqueue(id, -1);
}

void Olvenda::resetMailDispatcher()
{
    MailDispatcherPrivate *d = MailDispatcher::self()->d.get();
    // Raised before kill(), so that if the job still reports, its handler sees an old generation
    // and neither records a failure nor starts another message.
    ++d->generation;
    // A timer already pending still fires, but then finds an empty list.
    d->waiting.clear();
    if (d->current) {
        d->current->kill();
    }
    d->current = nullptr;
    d->currentId = -1;
}
