// The mail dispatcher of this process: it sends what waits in the outbox over SMTP, one message at
// a time, through each message's transport (Sendrix). A message queued for immediate dispatch goes
// as soon as it is stored while the dispatcher agent is online; messages queued for manual dispatch
// (and those that failed) go when the user sends the queue (DispatcherInterface). A sent message
// goes to the folder its sent-copy attribute names (or is removed), and the messages it answers or
// forwards are marked so. A failure leaves the message in the outbox, queued, with the reason as
// its ErrorAttribute, and is announced through messageFailed() for the host to show.
#pragma once

#include "olvenda/item.h"
#include "olvenda/olvenda_export.h"
#include "olvenda/outboxattributes.h"

#include <QObject>

#include <memory>

namespace Olvenda
{
class MailDispatcherPrivate;

class OLVENDA_EXPORT MailDispatcher : public QObject
{
    Q_OBJECT
public:
    static MailDispatcher *self();
    ~MailDispatcher() override;

    // Sends every queued message of the outbox: through its own transport with -1, otherwise
    // through the transport with that id.
    void dispatchQueued(int transportId = -1);
    // True while a message is being delivered or waits its turn.
    [[nodiscard]] bool isBusy() const;

Q_SIGNALS:
    // The server took the message; `id` is the outbox item it was (it may be in the sent-mail
    // folder now, or gone).
    void messageSent(Olvenda::Item::Id id);
    // The message stays in the outbox; `errorText` (also on the item) says why, for the user.
    void messageFailed(Olvenda::Item::Id id, const QString &errorText);
    // Nothing is being sent any more.
    void idle();

private:
    friend class MessageQueueJob;
    friend class MailDispatcherPrivate;
    friend void resetMailDispatcher();
    MailDispatcher();
    // A message was just queued: sends it now when it is for immediate dispatch.
    void messageQueued(Item::Id id, const DispatchModeAttribute &mode);
    std::unique_ptr<MailDispatcherPrivate> const d;
};
}
