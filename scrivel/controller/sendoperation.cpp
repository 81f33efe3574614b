/*
 * Turns the results of the composer jobs into queued or stored messages and reports one result for
 * the whole send. Every job started here is counted: jobStarted() raises the counter and each
 * result handler lowers it through jobFinished(). A handler starts its follow-up jobs before it
 * lowers the counter for its own, so zero is reached only when the whole chain has ended: compose,
 * then queue and reminder, or compose, folder check, store and schedule. Failures on the way go to
 * noteFailure() and do not stop the other jobs. At zero, finished() is emitted and the object
 * schedules its own deletion.
 */
#include "encbccrecipients_p.h"
#include "sendoperation_p.h"

#include "commora/recentaddresses.h"
#include "olvenda/collectionfetchjob.h"
#include "olvenda/itemcreatejob.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/messageflags.h"
#include "olvenda/messagequeuejob.h"
#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/util.h"
#include "scrivel/outgoing/followupremindercreatejob.h"
#include "scrivel/outgoing/outboxqueuejob_p.h"
#include "scrivel/outgoing/sendlaterinfo.h"
#include "scrivel/outgoing/sendlaterjob.h"
#include "sendrix/transport.h"
#include "sendrix/transportmanager.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QDateTime>
#include <QDir>

using namespace Scrivel;

// The result starts out as the successful one, Sent or Saved, and changes only when noteFailure()
// is called. A send in which nothing goes wrong therefore needs no step that sets its result.
SendOperation::SendOperation(const Settings &settings)
    : m_settings(settings)
    , m_result(settings.saveIn == MessageSender::SaveInNone ? ComposerViewBase::Sent
                                                            : ComposerViewBase::Saved)
{ }

SendOperation::~SendOperation() = default;

// Connect to finished() before calling this: with an empty list the counter goes from 0 to 1 and
// back to 0, and the signal is emitted before start() returns. With two composers it goes to 3,
// and the last line brings it to 2, one for each composer.
void SendOperation::start(const QList<ComposerJob *> &jobs)
{
    m_composerJobs = jobs;
    // Held while the jobs start: one that reports at once must not end the send before the
    // others are running.
    jobStarted();
    // All composers are connected and counted before the first one starts, so a result that
    // arrives during start() finds its handler and a complete count.
    for (ComposerJob *composer : jobs) {
        connect(composer, &ZuvoJob::result, this, &SendOperation::slotComposeResult);
        jobStarted();
    }
    for (ComposerJob *composer : jobs) {
        composer->start();
        qCDebug(SCRIVEL_LOG) << "Started a composer for sending!";
    }
    jobFinished();
}

// Covers the compose stage only. It turns false once the last composer has been handled, while
// queue, store or reminder jobs may still be running.
bool SendOperation::isComposing() const
{
    return !m_composerJobs.isEmpty();
}

// Call this before the start() of the job it stands for, and pair it with exactly one
// jobFinished() in that job's result handler. A missing partner would keep the send from ever
// ending; an extra one would end it too early.
void SendOperation::jobStarted()
{
    ++m_pendingJobs;
}

// For one composer that makes one message with a reminder, the counter runs 1 after start(), 2
// when the message is queued, 1 when the composer is done, 2 with the reminder, 1 after the queue
// job, and 0 after the reminder. Only that last step passes the check below. Callers must not
// start further jobs after this call.
void SendOperation::jobFinished()
{
    --m_pendingJobs;
    qCDebug(SCRIVEL_LOG) << "pending jobs of this send:" << m_pendingJobs;
    if (m_pendingJobs > 0 || m_finished) {
        return;
    }
    // Set before the signal goes out, so that a slot which leads back here cannot cause a second
    // finished().
    m_finished = true;
    Q_EMIT finished(m_result, m_error, m_itemId);
    // Deletion waits for the event loop, because the slots of finished() and the handler that
    // called this function are still on the stack.
    deleteLater();
}

// Sent and Saved both mean that nothing has failed yet. The test looks at the result and not at
// the text, since a cancel may come with an empty text and must still hold its place against later
// failures.
void SendOperation::noteFailure(ComposerViewBase::SendResult result, const QString &text)
{
    if (m_result == ComposerViewBase::Sent || m_result == ComposerViewBase::Saved) {
        m_result = result;
        m_error = text;
    } else {
        qCWarning(SCRIVEL_LOG) << "Another failure of the same send:" << text;
    }
}

// The cast holds because start() connects this slot to composer jobs only. The three outcomes are
// a compose error, a refused question about unprotected attachments, and messages to pass on. All
// of them go through the clean-up at the end, which also lowers the counter.
void SendOperation::slotComposeResult(ZuvoJob *job)
{
    auto *composer = static_cast<ComposerJob *>(job);
    if (job->error()) {
        // A cancel by the user is kept apart from a failure, so that the receiver of finished()
        // can tell the two. An internal error differs from other errors only in its text.
        qCDebug(SCRIVEL_LOG) << "compose job might have error: " << job->error()
                             << " errorString: " << job->errorString();
        if (job->error() == JobBase::UserCancelledError) {
            noteFailure(ComposerViewBase::Cancelled, zuvoi18n("Job cancelled by the user"));
        } else if (job->error() == JobBase::InternalError) {
            noteFailure(ComposerViewBase::Failed,
                zuvoi18n("Could not compose message: %1 \n Please report this bug.",
                    job->errorString()));
        } else {
            noteFailure(ComposerViewBase::Failed,
                zuvoi18n("Could not compose message: %1", job->errorString()));
        }
    } else if (m_settings.saveIn == MessageSender::SaveInNone
        && !unprotectedAttachmentsAccepted(composer)) {
        // The user's own cancel, without a text. Nothing of this send goes out.
        noteFailure(ComposerViewBase::Cancelled, QString());
    } else {
        // One composer can yield several messages, and each gets a queue or store job of its own.
        // An empty list starts none, and the send then ends with the result it already has.
        const auto messages = composer->resultMessages();
        for (const auto &message : messages) {
            if (m_settings.saveIn == MessageSender::SaveInNone) {
                queueComposedMessage(message, composer);
            } else {
                storeComposedMessage(message, m_settings.saveIn);
            }
        }
        // Runs for saved messages as well as for queued ones, and reads the address headers of the
        // first message only.
        if (!messages.isEmpty()) {
            rememberRecipientAddresses(messages.constFirst());
        }
    }
    // The GnuPG home directory belongs to this one compose job and is deleted with its contents on
    // every path, errors included. The check for an empty path matters: QDir treats an empty path
    // as the current directory.
    if (!composer->gnupgHome().isEmpty()) {
        QDir(composer->gnupgHome()).removeRecursively();
    }
    // Must come before jobFinished(), which may emit finished(); a slot that then asks
    // isComposing() should no longer find this job.
    m_composerJobs.removeAll(composer);
    jobFinished();
}

// The answer is kept in m_unprotected and reused for later composers of the same send. A job
// without unprotected parts passes at once, whatever was answered before.
bool SendOperation::unprotectedAttachmentsAccepted(const ComposerJob *job)
{
    const auto parts = job->unprotectedAttachmentParts();
    if (parts.isEmpty() || m_unprotected == Unprotected::Accepted) {
        return true;
    }
    if (m_unprotected == Unprotected::Refused) {
        return false;
    }
    QStringList names;
    for (const auto &part : parts) {
        // The label falls back from the file name to the part's name and then to its MIME type, so
        // a nameless PDF shows up as application/pdf and not as an empty line.
        const QString name = !part->fileName().isEmpty() ? part->fileName()
            : !part->name().isEmpty()                    ? part->name()
                                                         : QString::fromLatin1(part->mimeType());
        // A file name is outside text: it must not become markup in the question.
        names << name.toHtmlEscaped();
    }
    const int answer = ZuvoMessageBox::warningContinueCancel(m_settings.parentWidget,
        zuvoi18n("<qt><p>Inline OpenPGP signs and encrypts the text only. These attachments would "
                 "be sent neither signed nor encrypted:</p><p>%1</p><p>Send them unprotected?</p>"
                 "</qt>",
            names.join(QStringLiteral("<br/>"))),
        zuvoi18n("Unprotected Attachments"), ZuvoGuiItem(zuvoi18n("Send &Unprotected")),
        ZuvoStandardGuiItem::cancel(), QString(),
        ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
    // Anything but Continue counts as a refusal, and the refusal is remembered like a consent.
    m_unprotected
        = answer == ZuvoMessageBox::Continue ? Unprotected::Accepted : Unprotected::Refused;
    return m_unprotected == Unprotected::Accepted;
}

// Sets up the outbox job in three parts: transport and dispatch mode, what happens to the message
// after sending, and the envelope addresses. The envelope comes from the composer's InfoPart, not
// from the visible headers, except for a copy that carries its own recipient list.
void SendOperation::queueComposedMessage(
    const std::shared_ptr<ZuvoMime::Message> &message, ComposerJob *job)
{
    const InfoPart *info = job->infoPart();
    // Bcc and the private headers are dropped when the job starts; the envelope keeps the
    // blind recipients.
    auto *qjob = new OutboxQueueJob;
    qjob->setMessage(message);
    qjob->transportAttribute().setTransportId(info->transportId());
    // Without this branch the job keeps its default dispatch mode; Manual is set for SendLater
    // alone.
    if (m_settings.sendMethod == MessageSender::SendLater) {
        qjob->dispatchModeAttribute().setDispatchMode(Olvenda::DispatchModeAttribute::Manual);
    }
    // The order of the tests decides: a message with the FccDisabled header is deleted after
    // sending even if a folder was chosen. Otherwise the chosen folder is used, whose id is held
    // as decimal text, so "17" becomes collection 17. With no folder chosen, the default sent
    // collection takes the message.
    if (message->headerByType("X-Pelorin-FccDisabled")) {
        qjob->sentBehaviourAttribute().setSentBehaviour(Olvenda::SentBehaviourAttribute::Delete);
    } else if (!info->fcc().isEmpty()) {
        qjob->sentBehaviourAttribute().setSentBehaviour(
            Olvenda::SentBehaviourAttribute::MoveToCollection);
        qjob->sentBehaviourAttribute().setMoveToCollection(
            Olvenda::Collection(info->fcc().toLongLong()));
    } else {
        qjob->sentBehaviourAttribute().setSentBehaviour(
            Olvenda::SentBehaviourAttribute::MoveToDefaultSentCollection);
    }
    const Sendrix::Transport *transport
        = Sendrix::TransportManager::self()->transportById(info->transportId(), true);
    // The transport can be null, hence the first test. Its overwrite address replaces the sender
    // in the envelope only; the From header of the message is not touched here.
    if (transport && transport->specifySenderOverwriteAddress()) {
        qjob->addressAttribute().setFrom(
            ZuvoEmailAddress::extractEmailAddress(transport->senderOverwriteAddress()));
    } else {
        // The envelope names the addresses as the header does: international domains in ACE.
        qjob->addressAttribute().setFrom(
            Util::cleanUpEmailListAndEncoding({ info->from() }).value(0));
    }
    // A copy encrypted for one group goes to the recipients named in its header and to nobody
    // else, so Cc and Bcc stay unset. Adding the InfoPart's lists here would send this copy to
    // people of other groups, who could not read it.
    if (auto encBcc = message->headerByType("X-Pelorin-EncBccRecipients")) {
        const QStringList to = EncBccRecipients::decode(encBcc->asUnicodeString());
        qjob->addressAttribute().setTo(to);
        qCDebug(SCRIVEL_LOG) << "sending with-bcc encr mail to a/n recipient:" << to;
    } else {
        qjob->addressAttribute().setTo(Util::cleanUpEmailListAndEncoding(info->to()));
        qjob->addressAttribute().setCc(Util::cleanUpEmailListAndEncoding(info->cc()));
        qjob->addressAttribute().setBcc(Util::cleanUpEmailListAndEncoding(info->bcc()));
    }
    if (m_settings.requestDeleveryConfirmation) {
        qjob->addressAttribute().setDeliveryStatusNotification(true);
    }
    // Header changes have to be made before assemble(), which builds the encoded message from
    // them, and all of it before the job starts.
    Util::addLinkedItemSentActions(message, qjob);
    Util::addCustomHeaders(message, m_settings.customHeader);
    message->assemble();
    connect(qjob, &ZuvoJob::result, this, &SendOperation::slotQueueResult);
    jobStarted();
    qjob->start();
    qCDebug(SCRIVEL_LOG) << "Queued a message.";
}

// A failed job leaves no message to follow up, so a reminder is requested only after success and
// only when the message has a Message-ID. The reminder job is counted before this job is counted
// off.
void SendOperation::slotQueueResult(ZuvoJob *job)
{
    auto *qjob = static_cast<Olvenda::MessageQueueJob *>(job);
    if (job->error()) {
        qCDebug(SCRIVEL_LOG) << "Failed to queue a message:" << job->errorString();
        noteFailure(ComposerViewBase::Failed,
            zuvoi18n("There were problems trying to queue the message for sending: %1",
                job->errorString()));
    } else if (auto messageId = qjob->message()->headerByType("Message-ID")) {
        scheduleFollowUpReminder(messageId->asUnicodeString());
    }
    jobFinished();
}

// An invalid date, which is what a default QDate is, means no reminder. The job gets the Reply-To
// addresses joined with commas if there are any, otherwise the To addresses.
void SendOperation::scheduleFollowUpReminder(const QString &messageId)
{
    if (messageId.isEmpty() || !m_settings.followUpDate.isValid()) {
        return;
    }
    auto *job = new FollowupReminderCreateJob;
    job->setSubject(m_settings.subject);
    job->setMessageId(messageId);
    job->setTo(!m_settings.expandedReplyTo.isEmpty() ? m_settings.expandedReplyTo.join(u',')
                                                     : m_settings.expandedTo.join(u','));
    job->setFollowUpReminderDate(m_settings.followUpDate);
    job->setCollectionToDo(m_settings.followUpCollection);
    connect(job, &ZuvoJob::result, this, [this](ZuvoJob *job) {
        if (job->error()) {
            // By now the message is in the outbox. The send is still reported as Failed, with a
            // text that names the reminder as the part that went wrong.
            noteFailure(ComposerViewBase::Failed,
                zuvoi18n("The follow-up reminder could not be created: %1", job->errorString()));
        }
        jobFinished();
    });
    jobStarted();
    job->start();
}

// Stores the message as an item in the folder the identity names for this kind of save, or in the
// default folder of that kind. The folder is looked up first, so the item is created only in the
// handler of that look-up.
void SendOperation::storeComposedMessage(
    const std::shared_ptr<ZuvoMime::Message> &message, MessageSender::SaveIn saveIn)
{
    const ZuvoIdentityManagementCore::Identity &identity = m_settings.identity;
    message->date()->setDateTime(QDateTime::currentDateTime());
    if (!identity.isNull()) {
        if (auto fcc = message->headerByType("X-Pelorin-Fcc")) {
            // The folder header is dropped when it names the identity's own sent folder: "42" in
            // both places removes it. The trip through a number also normalises the text, so " 42"
            // matches as well.
            if (identity.fcc() == QString::number(fcc->asUnicodeString().toInt())) {
                message->removeHeader("X-Pelorin-Fcc");
            }
        }
    }
    Util::addCustomHeaders(message, m_settings.customHeader);
    message->assemble();

    Olvenda::Item item;
    item.setMimeType(QStringLiteral("message/rfc822"));
    item.setPayload<std::shared_ptr<ZuvoMime::Message>>(message);
    Olvenda::MessageFlags::copyMessageFlags(*message, item);

    // Without an identity there is no configured folder to check, so the default one is used
    // directly.
    if (identity.isNull()) {
        createItem(item, fallbackStorageFolder());
        return;
    }
    // Stays an invalid collection when the identity names no folder. The fetch is started all the
    // same, and its handler then turns to the default folder.
    Olvenda::Collection target;
    switch (saveIn) {
    case MessageSender::SaveInDrafts:
        if (!identity.drafts().isEmpty()) {
            target = Olvenda::Collection(identity.drafts().toLongLong());
        }
        break;
    case MessageSender::SaveInTemplates:
        if (!identity.templates().isEmpty()) {
            target = Olvenda::Collection(identity.templates().toLongLong());
        }
        break;
    case MessageSender::SaveInOutbox:
        target = Olvenda::SpecialMailCollections::self()->defaultCollection(
            Olvenda::SpecialMailCollections::Outbox);
        break;
    case MessageSender::SaveInNone:
        break;
    }
    auto *fetch = new Olvenda::CollectionFetchJob(target, Olvenda::CollectionFetchJob::Base);
    // The item is captured by value, because this function has returned by the time the result
    // arrives. An error and an empty result are treated alike, so a configured folder that no
    // longer exists does not lose the message.
    connect(fetch, &ZuvoJob::result, this, [this, item](ZuvoJob *job) {
        const auto *fetched = static_cast<Olvenda::CollectionFetchJob *>(job);
        const Olvenda::Collection folder = (job->error() || fetched->collections().isEmpty())
            ? fallbackStorageFolder()
            : fetched->collections().constFirst();
        createItem(item, folder);
        jobFinished();
    });
    // Counted as well: the send is not over while its folder is being checked.
    jobStarted();
    fetch->start();
}

void SendOperation::createItem(const Olvenda::Item &item, const Olvenda::Collection &folder)
{
    auto *create = new Olvenda::ItemCreateJob(item, folder);
    connect(create, &ZuvoJob::result, this, &SendOperation::slotCreateItemResult);
    jobStarted();
    create->start();
}

// Chooses by the save mode in the settings, the same value that slotComposeResult() passes to
// storeComposedMessage(). The invalid collection at the end belongs to SaveInNone, for which
// nothing is stored.
Olvenda::Collection SendOperation::fallbackStorageFolder() const
{
    auto *special = Olvenda::SpecialMailCollections::self();
    switch (m_settings.saveIn) {
    case MessageSender::SaveInOutbox:
        return special->defaultCollection(Olvenda::SpecialMailCollections::Outbox);
    case MessageSender::SaveInTemplates:
        return special->defaultCollection(Olvenda::SpecialMailCollections::Templates);
    case MessageSender::SaveInDrafts:
        return special->defaultCollection(Olvenda::SpecialMailCollections::Drafts);
    case MessageSender::SaveInNone:
        break;
    }
    return {};
}

// The item is read back from the job because it carries the id given by the store. Without
// send-later settings m_itemId stays at -1, so finished() reports an id only for a message meant
// to be sent later.
void SendOperation::slotCreateItemResult(ZuvoJob *job)
{
    if (job->error()) {
        qCWarning(SCRIVEL_LOG) << "Failed to save a message:" << job->errorString();
        noteFailure(ComposerViewBase::Failed,
            zuvoi18n("Failed to save the message: %1", job->errorString()));
    } else {
        const Olvenda::Item item = static_cast<Olvenda::ItemCreateJob *>(job)->item();
        if (m_settings.sendLaterInfo && item.isValid()) {
            // Set before the schedule job runs, so finished() carries the id even if the
            // scheduling then fails.
            m_itemId = item.id();
            scheduleSendLater(item);
        }
    }
    jobFinished();
}

void SendOperation::scheduleSendLater(const Olvenda::Item &storedItem)
{
    // The id must be in place before the job is built from this object. Although m_settings is
    // const, the object behind the shared pointer is not, and the controller sees the new id too.
    m_settings.sendLaterInfo->setItemId(storedItem.id());
    auto *job = new SendLaterCreateJob(*m_settings.sendLaterInfo);
    connect(job, &ZuvoJob::result, this, [this](ZuvoJob *job) {
        if (job->error()) {
            noteFailure(ComposerViewBase::Failed,
                zuvoi18n(
                    "The message was stored but could not be scheduled: %1", job->errorString()));
        }
        jobFinished();
    });
    jobStarted();
    job->start();
}

// Called with false, the header getters do not create a missing header but return null, which the
// loop skips. The names are added without quotes.
void SendOperation::rememberRecipientAddresses(const std::shared_ptr<ZuvoMime::Message> &message)
{
    auto *recent = Commora::RecentAddresses::self(ScrivelSettings::self()->config());
    const ZuvoMime::Headers::Generics::AddressList *lists[]
        = { message->to(false), message->cc(false), message->bcc(false) };
    for (const auto *list : lists) {
        if (!list) {
            continue;
        }
        for (const auto &mailbox : list->mailboxes()) {
            recent->add(mailbox.prettyAddress(ZuvoMime::Types::Mailbox::QuoteNever));
        }
    }
}

#include "moc_sendoperation_p.cpp"
