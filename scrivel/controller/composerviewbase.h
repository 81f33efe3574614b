// The non-widget controller of one composer window. The host hands it the window's widgets; it
// loads a message into them, expands the addresses, decides signing and encryption, composes,
// queues or stores the result and autosaves. One send runs at a time and ends once: sendFinished
// says how (SendResult), then exactly one of sentSuccessfully (sent or saved) and failed (failed,
// or cancelled by the user; a cancel at a question has no text). A controller destroyed during a
// send loses no message: see ClosedComposerNotifier.
#pragma once

#include "scrivel/scrivel_export.h"

#include "olvenda/collection.h"
#include "olvenda/item.h"
#include "scrivel/outgoing/messagesender.h"
#include "sigvard/enum.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QUrl;
class QWidget;
class ZuvoJob;

namespace GpgME
{
class Key;
}
namespace Olvenda
{
class CollectionComboBox;
}
namespace Sendrix
{
class TransportComboBox;
}
namespace Sigvard
{
class ExpiryChecker;
}
namespace Spelvin
{
class DictionaryComboBox;
}
namespace ZuvoIdentityManagementCore
{
class Identity;
class IdentityManager;
}
namespace ZuvoIdentityManagementWidgets
{
class IdentityCombo;
}
namespace ZuvoMime
{
class Content;
class Message;
}

namespace Scrivel
{
class AttachmentControllerBase;
class AttachmentModel;
class ComposerJob;
class ComposerViewBasePrivate;
class GlobalPart;
class InfoPart;
class KeyResolver;
class RecipientsEditor;
class RichTextComposerNg;
class SendLaterInfo;
class SignatureController;

class SCRIVEL_EXPORT ComposerViewBase : public QObject
{
    Q_OBJECT
public:
    enum FailedType : quint8
    {
        SendFailure = 0,
        AutoSaveFailure = 1,
    };
    Q_ENUM(FailedType)
    // How a send ended.
    enum SendResult : quint8
    {
        // Queued in the outbox for the transport.
        Sent = 0,
        // Stored in the drafts, templates or outbox folder.
        Saved = 1,
        Failed = 2,
        // The user stopped it at a question on the way; nothing of it went out.
        Cancelled = 3,
    };
    Q_ENUM(SendResult)
    enum Confirmation : quint8
    {
        ConfirmFirst = 0,
        AlreadyConfirmed = 1,
    };
    Q_ENUM(Confirmation)
    enum RecipientExpansion
    {
        ExpandedRecipients = 0,
        EditorRecipients = 1,
    };
    Q_ENUM(RecipientExpansion)

    explicit ComposerViewBase(QObject *parent = nullptr, QWidget *parentWidget = nullptr);
    ~ComposerViewBase() override;

    // The widgets; none is owned.
    void setAttachmentController(AttachmentControllerBase *controller);
    [[nodiscard]] AttachmentControllerBase *attachmentController() const;
    void setAttachmentModel(AttachmentModel *model);
    [[nodiscard]] AttachmentModel *attachmentModel() const;
    void setSignatureController(SignatureController *controller);
    [[nodiscard]] SignatureController *signatureController() const;
    void setRecipientsEditor(RecipientsEditor *editor);
    [[nodiscard]] RecipientsEditor *recipientsEditor() const;
    void setIdentityCombo(ZuvoIdentityManagementWidgets::IdentityCombo *combo);
    [[nodiscard]] ZuvoIdentityManagementWidgets::IdentityCombo *identityCombo() const;
    void setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *manager);
    [[nodiscard]] ZuvoIdentityManagementCore::IdentityManager *identityManager() const;
    // Clears the document's modified flag.
    void setEditor(RichTextComposerNg *editor);
    [[nodiscard]] RichTextComposerNg *editor() const;
    void setTransportCombo(Sendrix::TransportComboBox *combo);
    [[nodiscard]] Sendrix::TransportComboBox *transportComboBox() const;
    void setDictionary(Spelvin::DictionaryComboBox *dictionary);
    [[nodiscard]] Spelvin::DictionaryComboBox *dictionary() const;
    void setFccCombo(Olvenda::CollectionComboBox *combo);
    [[nodiscard]] Olvenda::CollectionComboBox *fccCombo() const;
    void setFcc(const Olvenda::Collection &fccCollection);

    [[nodiscard]] QWidget *parentWidgetForGui() const;
    void setParentWidgetForGui(QWidget *widget);

    // The message being edited, and loading one into the widgets.
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> msg() const;
    void setMessage(const std::shared_ptr<ZuvoMime::Message> &msg, bool allowDecryption);
    // Reloads only the text and the cursor.
    void updateTemplate(const std::shared_ptr<ZuvoMime::Message> &msg);
    void addAttachmentPart(const ZuvoMime::Content *part);
    // Writes the current choices into the message as private headers.
    void saveMailSettings();

    void setFrom(const QString &from);
    // The From text cleaned up as a header string.
    [[nodiscard]] QString from() const;
    void setSubject(const QString &subject);
    [[nodiscard]] QString subject() const;

    // The recipient fields as text, used when no recipients editor is set.
    void setTo(const QString &to);
    void setCc(const QString &cc);
    void setBcc(const QString &bcc);
    void setReplyTo(const QString &replyTo);
    [[nodiscard]] QString to() const;
    [[nodiscard]] QString cc() const;
    [[nodiscard]] QString bcc() const;
    [[nodiscard]] QString replyTo() const;

    void setCryptoOptions(bool sign, bool encrypt, Sigvard::CryptoMessageFormat format,
        bool neverEncryptDrafts = false);
    void setMDNRequested(bool mdnRequested);
    void setUrgent(bool urgent);
    void setRequestDeleveryConfirmation(bool requestDeleveryConfirmation);
    [[nodiscard]] bool requestDeleveryConfirmation() const;
    void setOlvendaLookupEnabled(bool enabled);
    void setCustomHeader(const QMap<QByteArray, QString> &customHeader);
    // Takes ownership.
    void setSendLaterInfo(SendLaterInfo *info);
    [[nodiscard]] SendLaterInfo *sendLaterInfo() const;
    void setFollowUpDate(const QDate &followUpDate);
    void setFollowUpCollection(const Olvenda::Collection &collection);
    [[nodiscard]] QDate followUpDate() const;
    [[nodiscard]] Olvenda::Collection followUpCollection() const;
    void clearFollowUp();

    [[nodiscard]] ZuvoIdentityManagementCore::Identity currentIdentity() const;
    [[nodiscard]] bool isComposing() const;
    // Whether a send was started and has not yet ended with its signal.
    [[nodiscard]] bool isSending() const;

    void send(MessageSender::SendMethod method, MessageSender::SaveIn saveIn,
        bool dispatcherCheck = true);

    void fillComposer(ComposerJob *job);
    void fillComposer(ComposerJob *job, RecipientExpansion expansion, bool autoresize);
    QList<ComposerJob *> generateCryptoMessages(bool &wasCanceled);
    [[nodiscard]] std::shared_ptr<Sigvard::ExpiryChecker> expiryChecker();

    // Autosave: the interval in milliseconds (0 switches it off) and the file of this composer.
    void setAutoSaveInterval(int interval);
    [[nodiscard]] int autoSaveInterval() const;
    void setAutoSaveFileName(const QString &fileName);
    [[nodiscard]] QString autoSaveFileName() const;
    // Removes this composer's autosave files.
    void cleanupAutoSave();
    void updateAutoSave();
    // Whether an autosave is being composed.
    [[nodiscard]] bool isAutoSaving() const;

    // Adds the file at the URL; with synchronous set it is loaded before the call returns.
    void addAttachment(const QUrl &url, const QString &name, bool synchronous);
    // Adds an attachment made from the data; empty data adds nothing.
    void addAttachment(const QString &name, const QString &fileName, const QString &charset,
        const QByteArray &data, const QByteArray &mimeType);

    enum AttachmentReminderAnswer
    {
        NothingMissing = 0,
        SendWithoutAttachment = 1,
        AttachmentDialogOpened = 2,
        SendingCancelled = 3,
    };
    Q_ENUM(AttachmentReminderAnswer)
    // Whether the text speaks of an attachment the message does not have.
    [[nodiscard]] bool hasMissingAttachments(const QStringList &keywords);
    // Asks the user when hasMissingAttachments() holds.
    [[nodiscard]] AttachmentReminderAnswer checkForMissingAttachments(const QStringList &keywords);

    [[nodiscard]] bool determineWhetherToSign(bool doSignCompletely, KeyResolver *resolver,
        bool signSomething, bool &result, bool &canceled);
    [[nodiscard]] bool determineWhetherToEncrypt(bool doEncryptCompletely, KeyResolver *resolver,
        bool encryptSomething, bool signSomething, bool &result, bool &canceled);

public Q_SLOTS:
    // Swaps the identity's own Cc, Bcc and Reply-To addresses and its signature, and follows its
    // vCard and auto-correction choices.
    void identityChanged(const ZuvoIdentityManagementCore::Identity &ident,
        const ZuvoIdentityManagementCore::Identity &oldIdent, bool msgCleared = false);
    void autoSaveMessage();

Q_SIGNALS:
    // Once per send, first: errorMessage tells why it failed (a cancel may say what was
    // cancelled); id is the stored item's when the send-later agent got it, else -1.
    void sendFinished(Scrivel::ComposerViewBase::SendResult result, const QString &errorMessage,
        Olvenda::Item::Id id);
    void sentSuccessfully(Olvenda::Item::Id id);
    void failed(const QString &errorMessage, Scrivel::ComposerViewBase::FailedType type);
    void failed(const QString &errorMessage);
    void modified(bool isModified);
    void disableHtml(Scrivel::ComposerViewBase::Confirmation);
    void enableHtml();
    void tooManyRecipient(bool);

private Q_SLOTS:
    void slotEmailAddressResolved(ZuvoJob *job);
    void slotFccCollectionCheckResult(ZuvoJob *job);
    void slotAutoSaveComposeResult(ZuvoJob *job);

private:
    friend class ComposerViewBasePrivate;
    std::unique_ptr<ComposerViewBasePrivate> const d;
};
}
