// Puts a finished message into the outbox with what the dispatcher needs to send it: transport,
// dispatch mode, what becomes of the sent copy, the envelope and the sent actions. Reports once
// the outbox item is stored; a message for immediate dispatch then goes to the mail dispatcher
// (MailDispatcher). In a test process every queued message is recorded
// (Testing::Store::queuedMessages()).
#pragma once

#include "olvenda/job.h"
#include "olvenda/outboxattributes.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Olvenda
{
class MessageQueueJobPrivate;

class OLVENDA_EXPORT MessageQueueJob : public Job
{
    Q_OBJECT
public:
    explicit MessageQueueJob(QObject *parent = nullptr);
    ~MessageQueueJob() override;

    std::shared_ptr<ZuvoMime::Message> message() const;
    void setMessage(const std::shared_ptr<ZuvoMime::Message> &message);

    TransportAttribute &transportAttribute();
    DispatchModeAttribute &dispatchModeAttribute();
    SentBehaviourAttribute &sentBehaviourAttribute();
    AddressAttribute &addressAttribute();
    SentActionAttribute &sentActionAttribute();

    // The outbox item, once stored.
    Item item() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<MessageQueueJobPrivate> const d;
};
}
