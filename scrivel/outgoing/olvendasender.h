// Puts finished messages into the outbox with the storage service's queue job, everything the
// job needs read from the message's private headers and address headers, and has the mail
// dispatcher send the outbox.
#pragma once

#include "scrivel/outgoing/messagesender.h"
#include "scrivel/scrivel_export.h"

#include <QObject>

#include <memory>

class ZuvoJob;

namespace Scrivel
{
class OlvendaSenderPrivate;

class SCRIVEL_EXPORT OlvendaSender : public QObject, public MessageSender
{
    Q_OBJECT
    Q_INTERFACES(Scrivel::MessageSender)
public:
    explicit OlvendaSender(QObject *parent = nullptr);
    ~OlvendaSender() override;

    // True when a queue job was started for the message; false when nothing was queued (no
    // transport, the dispatcher not usable when sending now, no recipient at all), with the
    // reason in the log. The private headers are read into the queue job's attributes and
    // removed from the message, as are Bcc and Resent-Bcc, so none of them reaches a recipient.
    bool doSend(const std::shared_ptr<ZuvoMime::Message> &message, short sendNow) override;
    // False when the mail dispatcher is not usable; the transport then stays as it was for
    // later sends. Otherwise later doSend() calls use this transport (-1: the message's own).
    bool doSendQueued(int customTransportId = -1) override;

Q_SIGNALS:
    // A started queue job could not put the message into the outbox.
    void queueJobFailed(const QString &errorText);

private:
    void slotQueueJobResult(ZuvoJob *job);

    std::unique_ptr<OlvendaSenderPrivate> const d;
};
}
