// The composer's sending interface: how a finished message is sent and where a composed one is
// saved. OlvendaSender is the implementation over the storage service.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QObject>

#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class SCRIVEL_EXPORT MessageSender
{
    Q_GADGET
public:
    // SendLater is 0 and SendImmediate 1, so a "send now" bool converts to the matching value.
    enum SendMethod
    {
        // No explicit choice: the composer setting "Immediate" decides.
        SendDefault = -1,
        SendImmediate = 1,
        // Into the outbox, sent when the user sends queued mail.
        SendLater = 0,
    };
    Q_ENUM(SendMethod)

    enum SaveIn
    {
        // A real send.
        SaveInNone = 0,
        SaveInDrafts = 1,
        SaveInTemplates = 2,
        SaveInOutbox = 3,
    };
    Q_ENUM(SaveIn)

    virtual ~MessageSender();

    // Hands one finished message on; sendNow carries a SendMethod value. True when the message
    // was handed to the outbox.
    virtual bool doSend(const std::shared_ptr<ZuvoMime::Message> &message, short sendNow) = 0;
    // Sends what waits in the outbox through that transport, or with -1 through each message's
    // own.
    virtual bool doSendQueued(int customTransportId) = 0;
};
}

Q_DECLARE_INTERFACE(Scrivel::MessageSender, "MessageSender")
