#pragma once

#include "composerviewbase.h"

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

    // What the current send has left to do, and how it ends.
    void beginSend();
    void jobStarted();
    void jobFinished();
    // The first failure is the one reported; later ones of the same send are only logged.
    void noteFailure(const QString &text);
    void finishSendIfDone();
    void abortSend(const QString &text);

    void readyForSending();
    QStringList recipientStrings(int type) const;
    QString recipientText(int type) const;
    void attachOwnVcardOnce();
    void queueComposedMessage(const std::shared_ptr<ZuvoMime::Message> &message, ComposerJob *job);
    void storeComposedMessage(const std::shared_ptr<ZuvoMime::Message> &message, MessageSender::SaveIn saveIn);
    void createItem(const Olvenda::Item &item, const Olvenda::Collection &folder);
    void rememberRecipientAddresses(const std::shared_ptr<ZuvoMime::Message> &message);
    void populateInfoPart(InfoPart *info, ComposerViewBase::RecipientExpansion expansion);
    void populateGlobalPart(GlobalPart *global);
    Olvenda::Collection fallbackStorageFolder() const;
    void scheduleFollowUpReminder(const QString &messageId);
    void scheduleSendLater(const Olvenda::Item &storedItem);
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
    QList<ComposerJob *> composerJobs;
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
    int pendingJobs = 0;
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
    std::unique_ptr<SendLaterInfo> sendLaterInfo;

    // One send at a time: set from the Send until its closing signal.
    bool sending = false;
    // A send that arrived while an autosave was being composed: it runs once that is done.
    struct PendingSend {
        MessageSender::SendMethod method;
        MessageSender::SaveIn saveIn;
        bool dispatcherCheck;
    };
    std::optional<PendingSend> sendAfterAutoSave;
    QString sendError;
    Olvenda::Item::Id sentItemId = -1;
    // The vCard file already in the attachment list, so a second send does not add it again.
    QString attachedVcardFile;
};
}
