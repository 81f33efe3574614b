// Private to Scrivel: not installed, not part of its API (tests may include it).
// The second half of one send: the composer jobs, then the queue or store jobs for what they
// made, the follow-up reminder and the send-later schedule. It has no parent and deletes itself
// once the last of its jobs has reported, so a window closed in the meantime loses no message:
// the controller, while it lives, only listens to finished().
#pragma once

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "scrivel/controller/composerviewbase.h"
#include "scrivel/outgoing/messagesender.h"
#include "zuvoidentitymanagement/identity.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class ZuvoJob;

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class ComposerJob;
class SendLaterInfo;

class SendOperation : public QObject
{
    Q_OBJECT
public:
    // What the controller knew when the send started; read from here on, never from the window.
    struct Settings
    {
        MessageSender::SendMethod sendMethod = MessageSender::SendDefault;
        MessageSender::SaveIn saveIn = MessageSender::SaveInNone;
        QMap<QByteArray, QString> customHeader;
        bool requestDeleveryConfirmation = false;
        ZuvoIdentityManagementCore::Identity identity;
        QString subject;
        QStringList expandedTo;
        QStringList expandedReplyTo;
        QDate followUpDate;
        Olvenda::Collection followUpCollection;
        // Shared with the controller, which shows the stored item's id in it.
        std::shared_ptr<SendLaterInfo> sendLaterInfo;
        // Parent of the questions asked on the way; gone with the window.
        QPointer<QWidget> parentWidget;
    };

    explicit SendOperation(const Settings &settings);
    ~SendOperation() override;

    // Starts the filled composer jobs; the operation follows them to the end. With no jobs it
    // reports at once.
    void start(const QList<ComposerJob *> &jobs);

    // Whether a composer job of this send is still running.
    [[nodiscard]] bool isComposing() const;

Q_SIGNALS:
    // Once, after the last job: Sent or Saved, else the first failure or cancel with its text.
    // The id is the stored item's when the send-later agent got it.
    void finished(
        Scrivel::ComposerViewBase::SendResult result, const QString &error, Olvenda::Item::Id id);

private:
    void queueComposedMessage(const std::shared_ptr<ZuvoMime::Message> &message, ComposerJob *job);
    void storeComposedMessage(
        const std::shared_ptr<ZuvoMime::Message> &message, MessageSender::SaveIn saveIn);
    void slotComposeResult(ZuvoJob *job);
    // Whether the user lets attachments go out that inline OpenPGP left unprotected; asked once
    // per send, before the first such message is queued.
    bool unprotectedAttachmentsAccepted(const ComposerJob *job);
    void slotQueueResult(ZuvoJob *job);
    void slotCreateItemResult(ZuvoJob *job);

    void jobStarted();
    void jobFinished();
    // The first failure or cancel is the one reported; later ones are only logged.
    void noteFailure(ComposerViewBase::SendResult result, const QString &text);
    void createItem(const Olvenda::Item &item, const Olvenda::Collection &folder);
    Olvenda::Collection fallbackStorageFolder() const;
    void scheduleFollowUpReminder(const QString &messageId);
    void scheduleSendLater(const Olvenda::Item &storedItem);
    void rememberRecipientAddresses(const std::shared_ptr<ZuvoMime::Message> &message);

    const Settings m_settings;
    QList<ComposerJob *> m_composerJobs;
    int m_pendingJobs = 0;
    ComposerViewBase::SendResult m_result;
    QString m_error;
    Olvenda::Item::Id m_itemId = -1;
    bool m_finished = false;
    enum class Unprotected
    {
        NotAsked,
        Accepted,
        Refused
    };
    Unprotected m_unprotected = Unprotected::NotAsked;
};
}
