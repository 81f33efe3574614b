/*
 * Turns a finished message into an outbox job: doSend settles when to send, what becomes of the
 * sent copy, the transport and the envelope, and hands all of it to an OutboxQueueJob. Every check
 * that can refuse the message comes before the job is created, so false means that nothing was
 * queued. True means only that the job was started; a later failure is reported through
 * queueJobFailed. doSendQueued triggers the dispatcher for waiting mail, and the transport given
 * to it also applies to later doSend calls.
 */
#include "olvendasender.h"

#include "messagehelper.h"
#include "outboxqueuejob_p.h"

#include "olvenda/agentmanager.h"
#include "olvenda/collection.h"
#include "olvenda/messagequeuejob.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/util.h"
#include "sendrix/transportmanager.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/message.h"

#include <QSet>

using namespace Scrivel;

class Scrivel::OlvendaSenderPrivate
{
public:
    // Jobs started by doSend whose result has not come in yet.
    QSet<ZuvoJob *> mPendingJobs;
    // -1 means no override, so the message's own transport header decides.
    int mCustomTransportId = -1;
};

namespace
{
// A missing header and an empty one both give an empty string, so callers that must tell them
// apart check hasHeader first.
QString headerText(const ZuvoMime::Message *msg, const char *name)
{
    const ZuvoMime::Headers::Base *h = msg->headerByType(name);
    return h ? h->asUnicodeString() : QString();
}

// Empty addresses are skipped so that a malformed header cannot get past the check for a message
// without recipients.
QStringList addrSpecTexts(const std::shared_ptr<ZuvoMime::Message> &msg, const char *name)
{
    QStringList result;
    for (const auto &spec : MessageHelper::extractAddrSpecs(msg, name)) {
        const QString text = spec.asString();
        if (!text.isEmpty()) {
            result << text;
        }
    }
    return result;
}

// Who redirects a message: it leaves as them, since with the author's address the submission
// server refuses it and SPF and DMARC fail at the recipient.
QStringList redirectingAddresses(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    const QStringList sender = addrSpecTexts(msg, "Resent-Sender");
    return sender.isEmpty() ? addrSpecTexts(msg, "Resent-From") : sender;
}

// The sent-mail folder an identity names; invalid when it names none that can exist.
Olvenda::Collection identityFcc(const ZuvoIdentityManagementCore::Identity &identity)
{
    bool ok = false;
    // The folder is stored as text: "42" gives folder 42, while "0" and "abc" give an invalid
    // collection.
    const qint64 id = identity.fcc().toLongLong(&ok);
    return ok && id > 0 ? Olvenda::Collection(id) : Olvenda::Collection();
}

// The identity number takes precedence. Once that header is present the name is not consulted,
// even if the number cannot be read and 0 is looked up instead.
Olvenda::Collection fccOfIdentityHeaders(const ZuvoMime::Message *msg)
{
    auto manager = ZuvoIdentityManagementCore::IdentityManager::self();
    if (msg->hasHeader("X-Pelorin-Identity")) {
        bool ok = false;
        const uint uoid = headerText(msg, "X-Pelorin-Identity").trimmed().toUInt(&ok);
        return identityFcc(manager->modifyIdentityForUoid(ok ? uoid : 0));
    }
    if (msg->hasHeader("X-Pelorin-Identity-Name")) {
        return identityFcc(
            manager->modifyIdentityForName(headerText(msg, "X-Pelorin-Identity-Name")));
    }
    return {};
}

// The first match wins: copy disabled, folder named in the message, folder of the identity,
// default sent folder. With "0" as the message's folder and an identity that names folder 42, the
// first folder is rejected with a warning and the copy goes to 42.
void chooseSentBehaviour(const ZuvoMime::Message *msg, Olvenda::SentBehaviourAttribute &attr)
{
    if (msg->hasHeader("X-Pelorin-FccDisabled")) {
        attr.setSentBehaviour(Olvenda::SentBehaviourAttribute::Delete);
        return;
    }
    if (msg->hasHeader("X-Pelorin-Fcc")) {
        const QString text = headerText(msg, "X-Pelorin-Fcc").trimmed();
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (ok && id > 0) {
            attr.setSentBehaviour(Olvenda::SentBehaviourAttribute::MoveToCollection);
            attr.setMoveToCollection(Olvenda::Collection(id));
            return;
        }
        // A folder that cannot exist would lose the sent copy.
        qCWarning(SCRIVEL_LOG) << "Invalid sent-mail folder" << text
                               << "in the message; using the identity's or the default one";
    }
    const Olvenda::Collection identityFolder = fccOfIdentityHeaders(msg);
    if (identityFolder.isValid()) {
        attr.setSentBehaviour(Olvenda::SentBehaviourAttribute::MoveToCollection);
        attr.setMoveToCollection(identityFolder);
        return;
    }
    attr.setSentBehaviour(Olvenda::SentBehaviourAttribute::MoveToDefaultSentCollection);
}
}

OlvendaSender::OlvendaSender(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<OlvendaSenderPrivate>())
{ }

OlvendaSender::~OlvendaSender() = default;

bool OlvendaSender::doSend(const std::shared_ptr<ZuvoMime::Message> &message, short sendNow)
{
    // SendDefault must be resolved first: it is -1, and the test below treats every value other
    // than SendLater (0) as "send now".
    if (sendNow == SendDefault) {
        sendNow = ScrivelSettings::sendImmediate() ? SendImmediate : SendLater;
    }
    const bool now = sendNow != SendLater;
    // The guard spares encoding the whole message when debug output is off.
    if (SCRIVEL_LOG().isDebugEnabled()) {
        qCDebug(SCRIVEL_LOG) << "[\n" << message->encodedContent().left(1000) << "\n]";
    }

    Olvenda::SentBehaviourAttribute sentBehaviour;
    chooseSentBehaviour(message.get(), sentBehaviour);

    // An override from doSendQueued beats the message's header: with override 3 a header of "5" is
    // ignored, with -1 it gives 5. Text that is not a number becomes 0.
    int transportId = d->mCustomTransportId;
    if (transportId == -1 && message->hasHeader("X-Pelorin-Transport")) {
        bool ok = false;
        transportId = headerText(message.get(), "X-Pelorin-Transport").trimmed().toInt(&ok);
        if (!ok) {
            transportId = 0;
        }
    }
    const Sendrix::Transport *transport
        = Sendrix::TransportManager::self()->transportById(transportId, true);
    if (!transport) {
        qCDebug(SCRIVEL_LOG) << " No transport defined. Need to create it";
        qCWarning(SCRIVEL_LOG) << "No mail transport is set up: the message was not queued";
        return false;
    }
    // Only immediate sending needs the dispatcher. A message for later can be queued while it is
    // offline.
    if (now && !Util::sendMailDispatcherIsOnline(nullptr)) {
        qCWarning(SCRIVEL_LOG) << "The mail dispatcher is not usable: the message was not queued";
        return false;
    }
    qCDebug(SCRIVEL_LOG) << "Using transport (" << transport->name() << "," << transport->id()
                         << ")";

    const auto senderHeader = message->sender(false);
    const QString senderText = senderHeader ? senderHeader->asUnicodeString() : QString();
    QStringList to;
    QStringList cc;
    QStringList bcc;
    bool redirect = false;
    // This list replaces the whole envelope: everyone in it becomes an envelope To recipient,
    // while the visible To, Cc and Bcc headers are neither read nor changed. The header is taken
    // off the caller's message itself.
    if (message->hasHeader("X-Pelorin-Recipients")) {
        to = addrSpecTexts(message, "X-Pelorin-Recipients");
        message->removeHeader("X-Pelorin-Recipients");
    } else if (message->hasHeader("Resent-To")) {
        // The original To, Cc and Bcc belong to the first delivery and are ignored, or those
        // people would get the message again. The flag also lets the redirecting person become the
        // envelope sender below.
        redirect = true;
        to = addrSpecTexts(message, "Resent-To");
        cc = addrSpecTexts(message, "Resent-Cc");
        bcc = addrSpecTexts(message, "Resent-Bcc");
    } else {
        to = addrSpecTexts(message, "To");
        cc = addrSpecTexts(message, "Cc");
        bcc = addrSpecTexts(message, "Bcc");
    }
    // A message to Bcc recipients alone is sent; one without any recipient cannot be.
    if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty()) {
        qCWarning(SCRIVEL_LOG) << "The message has no recipient: it was not queued";
        return false;
    }

    // The Sender header is the last resort. It stays only when the transport forces no address, no
    // redirecting address was found and there is no From header.
    QString from = senderText;
    if (transport->specifySenderOverwriteAddress()) {
        from = ZuvoEmailAddress::extractEmailAddress(transport->senderOverwriteAddress());
    } else if (const QStringList resender
               = redirect ? redirectingAddresses(message) : QStringList();
               !resender.isEmpty()) {
        from = resender.first();
    } else if (const auto fromHeader = message->from(false)) {
        from = ZuvoEmailAddress::extractEmailAddress(fromHeader->asUnicodeString());
    }

    // Bcc, Resent-Bcc and the private headers stay behind when the job starts: the envelope
    // above is all that is left of them.
    auto qjob = new OutboxQueueJob(this);
    qjob->sentBehaviourAttribute() = sentBehaviour;
    qjob->setMessage(message);
    // The id comes from the transport that was found, not from the number asked for, which can be
    // -1.
    qjob->transportAttribute().setTransportId(transport->id());
    if (!now) {
        // Manual keeps the message waiting in the outbox until queued mail is dispatched.
        qjob->dispatchModeAttribute().setDispatchMode(Olvenda::DispatchModeAttribute::Manual);
    }
    qjob->addressAttribute().setFrom(from);
    qjob->addressAttribute().setTo(to);
    qjob->addressAttribute().setCc(cc);
    qjob->addressAttribute().setBcc(bcc);

    Util::addLinkedItemSentActions(message, qjob);

    // Connected and recorded before start(), so that even a result that arrives at once finds the
    // slot and the set entry in place.
    connect(qjob, &ZuvoJob::result, this, &OlvendaSender::slotQueueJobResult);
    d->mPendingJobs.insert(qjob);
    qjob->start();
    qCDebug(SCRIVEL_LOG) << "QueueJob started.";
    return true;
}

void OlvendaSender::slotQueueJobResult(ZuvoJob *job)
{
    d->mPendingJobs.remove(job);
    // Success here means that the message reached the outbox, not that it was delivered. Only
    // failure emits a signal.
    if (job->error()) {
        qCDebug(SCRIVEL_LOG) << "QueueJob failed with error" << job->errorString();
        qCWarning(SCRIVEL_LOG) << "The message could not be put into the outbox:"
                               << job->errorString();
        Q_EMIT queueJobFailed(job->errorString());
    } else {
        qCDebug(SCRIVEL_LOG) << "QueueJob success.";
    }
}

bool OlvendaSender::doSendQueued(int customTransportId)
{
    qCDebug(SCRIVEL_LOG) << "Sending queued message with custom transport:" << customTransportId;
    // Returning before the override is stored leaves the previous one in force when the dispatcher
    // cannot be used.
    if (!Util::sendMailDispatcherIsOnline(nullptr)) {
        return false;
    }
    // Stays set after this call; a later call with -1 clears it.
    d->mCustomTransportId = customTransportId;
    Olvenda::DispatcherInterface dispatcher;
    if (customTransportId == -1) {
        dispatcher.dispatchManually();
    } else {
        dispatcher.dispatchManualTransport(customTransportId);
    }
    return true;
}

#include "moc_olvendasender.cpp"
