/*
 * Checks a message and its sending details, then stores them together as one outbox item and tells
 * the mail dispatcher about it. Callers fill in the message and the attributes first; doStart()
 * reads them all in one pass. Any failed check or store error ends that pass before the dispatcher
 * hears of the message. The list of queue records, which is filled only in Qt's test mode, also
 * lives here.
 */
#include "messagequeuejob.h"

#include "olvenda/job_p.h"
#include "olvenda/maildispatcher.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/messageflags.h"
#include "olvenda/queuerecord_p.h"
#include "olvenda/storebackend_p.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QStandardPaths>

using namespace Olvenda;

bool QueueRecord::isRecording()
{
    return QStandardPaths::isTestModeEnabled();
}

// The list is created on the first call and lasts until the process ends. It is returned by
// reference, so whoever changes it changes what later callers see.
QList<QueueRecord> &QueueRecord::all()
{
    static QList<QueueRecord> records;
    return records;
}

class Olvenda::MessageQueueJobPrivate
{
public:
    std::shared_ptr<ZuvoMime::Message> message;
    // This attribute and the four after it are changed in place through the accessors, which
    // return references. What counts is their content when doStart() runs.
    TransportAttribute transport;
    DispatchModeAttribute dispatchMode;
    SentBehaviourAttribute sentBehaviour;
    AddressAttribute address;
    SentActionAttribute sentActions;
    // Written by createItem() in doStart(); before that it is a default-constructed Item.
    Item item;
};

MessageQueueJob::MessageQueueJob(QObject *parent)
    : Job(parent)
    , d(std::make_unique<MessageQueueJobPrivate>())
{ }

MessageQueueJob::~MessageQueueJob() = default;

std::shared_ptr<ZuvoMime::Message> MessageQueueJob::message() const
{
    return d->message;
}

void MessageQueueJob::setMessage(const std::shared_ptr<ZuvoMime::Message> &message)
{
    d->message = message;
}

TransportAttribute &MessageQueueJob::transportAttribute()
{
    return d->transport;
}

DispatchModeAttribute &MessageQueueJob::dispatchModeAttribute()
{
    return d->dispatchMode;
}

SentBehaviourAttribute &MessageQueueJob::sentBehaviourAttribute()
{
    return d->sentBehaviour;
}

AddressAttribute &MessageQueueJob::addressAttribute()
{
    return d->address;
}

SentActionAttribute &MessageQueueJob::sentActionAttribute()
{
    return d->sentActions;
}

Item MessageQueueJob::item() const
{
    return d->item;
}

void MessageQueueJob::doStart()
{
    // This only notes the error. Each caller has to return right after it, or the later steps
    // would still run; without a message, for example, copyMessageFlags() would dereference a null
    // pointer.
    auto failWith = [this](int code, const QString &text) {
        setError(code);
        setErrorText(text);
    };
    if (!d->message) {
        failWith(InvalidArgument, zuvoi18n("There is no message to queue"));
        return;
    }
    // One filled list is enough, so a message with only Bcc recipients passes. The lists come from
    // the address attribute; the message's own headers are not consulted.
    if (d->address.to().isEmpty() && d->address.cc().isEmpty() && d->address.bcc().isEmpty()) {
        failWith(InvalidArgument, zuvoi18n("The message has no recipients"));
        return;
    }
    if (d->address.from().isEmpty()) {
        failWith(InvalidArgument, zuvoi18n("The message has no sender"));
        return;
    }
    // Only MoveToCollection needs a folder; the other behaviours pass without one.
    if (d->sentBehaviour.sentBehaviour() == SentBehaviourAttribute::MoveToCollection
        && !d->sentBehaviour.moveToCollection().isValid()) {
        failWith(InvalidArgument, zuvoi18n("No folder was given for the sent copy"));
        return;
    }
    const Collection outbox
        = SpecialMailCollections::self()->defaultCollection(SpecialMailCollections::Outbox);
    if (!outbox.isValid()) {
        failWith(NotFound, zuvoi18n("There is no outbox folder"));
        return;
    }
    Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
    // The payload goes in as the shared pointer, the type under which MessagePayloadSerializer
    // looks for it.
    item.setPayload(d->message);
    MessageFlags::copyMessageFlags(*d->message, item);
    item.setFlag(MessageFlags::Queued);
    // The item gets clones because the originals are members of this job and are read again below
    // for the record.
    item.addAttribute(d->transport.clone());
    item.addAttribute(d->dispatchMode.clone());
    item.addAttribute(d->sentBehaviour.clone());
    item.addAttribute(d->address.clone());
    item.addAttribute(d->sentActions.clone());
    // Fills d->item, whose id the record and the dispatcher need. On failure the store's error
    // becomes the job's, and nothing is recorded or dispatched.
    const StoreResult result = StoreBackend::self()->createItem(item, outbox, &d->item);
    if (!result.ok()) {
        JobPrivate::apply(this, result);
        return;
    }
    QueueRecord record;
    record.itemId = d->item.id();
    // As the outbox stores it: a line that ends in a CR keeps it when the record is read back.
    record.message = ZuvoMime::losslessContent(*d->message);
    record.transportId = d->transport.transportId();
    record.dispatchMode = d->dispatchMode.dispatchMode();
    record.sentBehaviour = d->sentBehaviour.sentBehaviour();
    record.moveToCollection = d->sentBehaviour.moveToCollection().id();
    record.from = d->address.from();
    record.to = d->address.to();
    record.cc = d->address.cc();
    record.bcc = d->address.bcc();
    record.deliveryStatusNotification = d->address.deliveryStatusNotification();
    // Each action is reduced to its type number and value, in the order in which it was added to
    // the attribute's list.
    for (const SentActionAttribute::Action &action : d->sentActions.actions()) {
        record.sentActions.append({ int(action.type()), action.value() });
    }
    // Kept for the testing store only: a client that sends for hours must not hold each message.
    if (QueueRecord::isRecording()) {
        QueueRecord::all().append(record);
    }
    // Comes last, so that the item is already in the outbox when the dispatcher gets its id. The
    // call is made for every dispatch mode, with the mode passed along.
    MailDispatcher::self()->messageQueued(d->item.id(), d->dispatchMode);
}
