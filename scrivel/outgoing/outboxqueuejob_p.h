// Private to Scrivel: not installed, not part of its API (tests may include it).
// The one way the composer puts a message into the outbox. Whatever road built the message (the
// sender object, a composer window, a resend), the queue job has read the envelope and the
// private headers into its attributes by the time it starts; starting it removes from the message
// everything that must not reach a recipient, so no road can forget a header.
#pragma once

#include "olvenda/messagequeuejob.h"

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
// Without a meta object of its own: to the store, its job plans and qobject_cast it is the queue
// job it extends.
class OutboxQueueJob : public Olvenda::MessageQueueJob
{
public:
    explicit OutboxQueueJob(QObject *parent = nullptr);
    ~OutboxQueueJob() override;

    // Removes the mail client's private headers (every "X-Pelorin-" one and the status fields),
    // Bcc and Resent-Bcc, and assembles the message again. The blind recipients live on only in
    // the envelope.
    static void removeUnsendableHeaders(const std::shared_ptr<ZuvoMime::Message> &message);

protected:
    void doStart() override;
};
}
