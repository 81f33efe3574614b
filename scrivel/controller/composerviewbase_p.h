// Private to Scrivel: not installed, not part of its API (tests may include it).
#pragma once

#include "composerviewbase.h"
#include "sendoperation_p.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QTimer;

namespace Scrivel
{
class ComposerViewBasePrivate
{
public:
    explicit ComposerViewBasePrivate(ComposerViewBase *qq);

    // How the current send ends: failures and cancels before composing are noted here, the rest
    // of the road runs in the send operation.
    void beginSend();
    // The first failure or cancel is the one reported; later ones of the same send are only
    // logged.
    void noteFailure(const QString &text);
    void noteCancel();
    void noteEnd(ComposerViewBase::SendResult result, const QString &text);
    void finishSendIfDone();
    void abortSend(const QString &text);
    void cancelSend();
    // What the send operation needs of this window, read now.
    SendOperation::Settings sendSettings() const;
    void startSendOperation(const QList<ComposerJob *> &jobs);
    void sendOperationFinished(
        ComposerViewBase::SendResult result, const QString &error, Olvenda::Item::Id id);

    void readyForSending();
    QStringList recipientStrings(int type) const;
    QString recipientText(int type) const;
    void attachOwnVcardOnce();
    void populateInfoPart(InfoPart *info, ComposerViewBase::RecipientExpansion expansion);
    void populateGlobalPart(GlobalPart *global);
    bool inlineCryptoSelected() const;

    void prepareAutoSave();
    QString autoSaveDirectory() const;
    void writeAutoSaveToDisk(const std::shared_ptr<ZuvoMime::Message> &message);
    void autoSaveFinished();

    void loadEmbeddedImages(ZuvoMime::Content *root);
    void applySignFlagToAttachments(bool sign);
    void applyEncryptFlagToAttachments(bool encrypt);

    ComposerViewBase *const q;
    std::shared_ptr<ZuvoMime::Message> m_msg;
    QPointer<AttachmentControllerBase> attachmentController;
    QPointer<AttachmentModel> attachmentModel;
    QPointer<SignatureController> signatureController;
    QPointer<RecipientsEditor> recipientsEditor;
    QPointer<ZuvoIdentityManagementWidgets::IdentityCombo> identityCombo;
    ZuvoIdentityManagementCore::IdentityManager *identityManager = nullptr;
    QPointer<RichTextComposerNg> editor;
    QPointer<Sendrix::TransportComboBox> transportCombo;
    QPointer<Spelvin::DictionaryComboBox> dictionary;
    QPointer<Olvenda::CollectionComboBox> fccCombo;
    Olvenda::Collection fccCollection;
    QPointer<QWidget> parentWidget;
    // The running send's operation; it outlives this controller when the window closes.
    QPointer<SendOperation> sendOperation;
    bool sign = false;
    bool encrypt = false;
    bool neverEncrypt = false;
    bool mdnRequested = false;
    bool urgent = false;
    bool requestDeleveryConfirmation = false;
    bool olvendaLookupEnabled = true;
    Sigvard::CryptoMessageFormat cryptoMessageFormat = Sigvard::FormatAny;
    QString expandedFrom;
    QString from;
    QString subject;
    QString to;
    QString cc;
    QString bcc;
    QString replyTo;
    QStringList expandedTo;
    QStringList expandedCc;
    QStringList expandedBcc;
    QStringList expandedReplyTo;
    QMap<QByteArray, QString> customHeader;
    QTimer *autoSaveTimer = nullptr;
    QString m_autoSaveUUID;
    bool autoSaveErrorShown = false;
    int autoSaveInterval = 60000;
    QList<ComposerJob *> autoSaveJobs;
    MessageSender::SendMethod sendMethod = MessageSender::SendDefault;
    MessageSender::SaveIn saveIn = MessageSender::SaveInNone;
    std::shared_ptr<Sigvard::ExpiryChecker> expiryChecker;
    QDate followUpDate;
    Olvenda::Collection followUpCollection;
    // Shared with a running send operation, which writes the stored item's id into it.
    std::shared_ptr<SendLaterInfo> sendLaterInfo;

    // One send at a time: set from the Send until its closing signal.
    bool sending = false;
    // A send that arrived while an autosave was being composed: it runs once that is done.
    struct PendingSend
    {
        MessageSender::SendMethod method;
        MessageSender::SaveIn saveIn;
        bool dispatcherCheck;
    };
    std::optional<PendingSend> sendAfterAutoSave;
    // Unset until the send's end is known; its text when it failed.
    std::optional<ComposerViewBase::SendResult> sendResult;
    QString sendError;
    Olvenda::Item::Id sentItemId = -1;
    // Recipients of the loaded message that the recipients editor did not take (it was full),
    // and all that the message named. While some were not kept, the message is not sent or
    // saved from this composer: it would go without them.
    int recipientsNotKept = 0;
    int recipientsInMessage = 0;
    // False, after the send's end is noted, when recipients were not kept.
    bool refuseUnkeptRecipients();
    // The vCard file already in the attachment list, so a second send does not add it again.
    QString attachedVcardFile;
};
}
