/*
 * Gathers what a composer window holds and turns a request to send or save into ComposerJobs for a
 * SendOperation. send() checks the state and asks the user, readyForSending() starts resolving the
 * addresses, and slotEmailAddressResolved() builds, fills and starts the jobs. A send ends by
 * noting its result and calling finishSendIfDone(), which emits the closing signals. If the
 * controller is deleted while addresses are being resolved, storeAfterClosedWindow() stores a copy
 * prepared beforehand. The editor, recipients editor, combos and attachment model are optional.
 */
#include "composerviewbase.h"
#include "closedcomposernotifier.h"
#include "composerviewbase_p.h"
#include "draftstatus.h"

#include "olvenda/collectioncombobox.h"
#include "olvenda/collectionfetchjob.h"
#include "olvenda/mailfolderroles.h"
#include "qgpgme/keylistjob.h"
#include "qgpgme/protocol.h"
#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/globalpart.h"
#include "scrivel/assembly/imageresizepolicy.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/util.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/editor/signaturecontroller.h"
#include "scrivel/outgoing/sendlaterinfo.h"
#include "scrivel/recipients/emailaddressresolvejob_p.h"
#include "scrivel/recipients/recipientseditor.h"
#include "sendrix/transportcombobox.h"
#include "spelvin/dictionarycombobox.h"
#include "vexatextedit/richtextcomposercontroler.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/identitycombo.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvocursorsaver.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <gpgme++/key.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

using namespace Scrivel;

namespace
{
// Kept in the order To, CC, BCC, Reply-To. writeUnexpandedHeaders() uses one index for this table
// and for the lists given to it, so the order must be the same everywhere.
const char *const unexpandedHeaders[] = {
    "X-Pelorin-UnExpanded-To",
    "X-Pelorin-UnExpanded-CC",
    "X-Pelorin-UnExpanded-BCC",
    "X-Pelorin-UnExpanded-Reply-To",
};

// The loaded message's headers that the composer job copies into what it makes.
QList<ZuvoMime::Headers::Base *> extraHeadersOf(const std::shared_ptr<ZuvoMime::Message> &msg)
{
    // The list borrows pointers to headers owned by the message. Once a header has been replaced
    // the list must be built again, or it would hold a pointer to the old object.
    QList<ZuvoMime::Headers::Base *> extras;
    for (const char *name : { "X-Pelorin-SignatureActionEnabled", "X-Pelorin-EncryptActionEnabled",
             "X-Pelorin-CryptoMessageFormat", "X-Pelorin-UnExpanded-To", "X-Pelorin-UnExpanded-CC",
             "X-Pelorin-UnExpanded-BCC", "X-Pelorin-UnExpanded-Reply-To", "Organization",
             "X-Pelorin-Identity", "X-Pelorin-Transport", "X-Pelorin-Fcc", "X-Pelorin-Drafts",
             "X-Pelorin-Templates", "X-Pelorin-Link-Message", "X-Pelorin-Link-Type", "X-Face",
             "Face", "X-Pelorin-FccDisabled", "X-Pelorin-Identity-Name",
             "X-Pelorin-Transport-Name" }) {
        // Headers the message does not have are skipped, so the result may be shorter than the
        // table or empty.
        if (auto header = msg->headerByType(name)) {
            extras << header;
        }
    }
    return extras;
}

// A saved draft keeps the recipients as typed; what their names expanded to is remembered in
// the unexpanded headers, one per field, each written even when empty.
void writeUnexpandedHeaders(const std::shared_ptr<ZuvoMime::Message> &msg,
    const QStringList (&typed)[4], const QStringList (&resolved)[4])
{
    for (int i = 0; i < 4; ++i) {
        QStringList unexpanded;
        for (const QString &address : resolved[i]) {
            if (!typed[i].contains(address)) {
                unexpanded << address;
            }
        }
        auto header = new ZuvoMime::Headers::Generic(unexpandedHeaders[i]);
        // Encoded words keep names and international addresses of any script intact.
        header->fromUnicodeString(unexpanded.join(QStringLiteral(", ")), "utf-8");
        // Takes the place of the header from an earlier save of the same message. That is why an
        // empty list is written too: leaving it out would keep outdated addresses.
        msg->setHeader(header);
    }
}

// The type is a Recipient::Type value. Everything other than To, CC and BCC gives the Reply-To
// list, so a wrong value is not noticed here.
QStringList resolvedLists(const EmailAddressResolveJob *job, int type)
{
    switch (type) {
    case Recipient::To:
        return job->expandedTo();
    case Recipient::CC:
        return job->expandedCc();
    case Recipient::BCC:
        return job->expandedBcc();
    default:
        return job->expandedReplyTo();
    }
}

// The user's own OpenPGP key for the encryption to self of a stored draft; null when the identity
// names none that can encrypt.
GpgME::Key ownEncryptionKey(const ZuvoIdentityManagementCore::Identity &identity)
{
    // Without a configured key there is nothing to look up. An empty pattern must not reach the
    // key listing, where it would not narrow the search to one key.
    if (identity.pgpEncryptionKey().isEmpty()) {
        return {};
    }
    // Lists the local key ring with validation, without signatures. The job is run by exec(),
    // which blocks until the listing is done, and so it is owned and deleted here.
    std::unique_ptr<QGpgME::KeyListJob> job(QGpgME::openpgp()->keyListJob(false, false, true));
    std::vector<GpgME::Key> keys;
    job->exec({ QString::fromLatin1(identity.pgpEncryptionKey()) }, false, keys);
    // The first usable key wins. A revoked, expired or disabled key counts as no key at all, and
    // the caller then stores the message in the clear and says so.
    for (const GpgME::Key &key : keys) {
        if (key.canEncrypt() && !key.isRevoked() && !key.isExpired() && !key.isDisabled()) {
            return key;
        }
    }
    return {};
}

// The window of this send closed while its addresses were being resolved: nobody is left to
// decide on signing and encryption or to ask the user, so the message as the window held it when
// the user pressed the button goes to the drafts folder (a template to the templates folder),
// with the crypto choices remembered, and the host is told.
void storeAfterClosedWindow(ComposerJob *job, const EmailAddressResolveJob *resolved,
    const std::shared_ptr<ZuvoMime::Message> &msg, SendOperation::Settings settings, bool sign,
    bool encrypt, bool neverEncrypt, Sigvard::CryptoMessageFormat format)
{
    // Both flags are taken before saveIn is overwritten below; afterwards they decide only how the
    // notice is worded.
    const bool wasTemplate = settings.saveIn == MessageSender::SaveInTemplates;
    const bool wasSend = settings.saveIn == MessageSender::SaveInNone
        || settings.saveIn == MessageSender::SaveInOutbox;
    // A message meant for sending or for the outbox becomes a draft here. Only a template keeps
    // its destination.
    settings.saveIn = wasTemplate ? MessageSender::SaveInTemplates : MessageSender::SaveInDrafts;
    // Nothing is scheduled or reminded of a message that did not go out.
    settings.sendLaterInfo.reset();
    settings.followUpDate = QDate();
    // A failed lookup does not stop the storing: the job already holds the recipients as typed,
    // and the headers take whatever the lookup did find.
    if (resolved->error()) {
        qCWarning(SCRIVEL_LOG) << "Addresses of a closed composer could not be resolved:"
                               << resolved->errorString();
    }
    const InfoPart *info = job->infoPart();
    // The typed recipients come from the prepared job, because the controller and its recipients
    // editor no longer exist.
    const QStringList typed[4] = { info->to(), info->cc(), info->bcc(), info->replyTo() };
    QStringList expanded[4];
    for (int i = 0; i < 4; ++i) {
        // The loop index doubles as the recipient type, so this relies on To, CC, BCC and Reply-To
        // being numbered 0 to 3 in that order.
        expanded[i] = resolvedLists(resolved, i);
    }
    writeUnexpandedHeaders(msg, typed, expanded);
    // The choices are remembered in the headers whether or not the stored message itself ends up
    // encrypted, since the encryption below is to the user's own key and not the one that was
    // asked for.
    DraftSignatureState(msg).setState(sign);
    DraftEncryptionState(msg).setState(encrypt);
    DraftCryptoMessageFormatState(msg).setState(format);
    // The headers written above replaced older objects of the same names.
    job->infoPart()->setExtraHeaders(extraHeadersOf(msg));
    // Becomes true only when encryption was wanted and allowed but no key was found. With
    // neverEncrypt set, a draft in the clear is what the settings ask for, and the notice does not
    // mention it.
    bool storedInClear = false;
    if (encrypt && !neverEncrypt) {
        // A message meant to be encrypted does not lie in a folder in the clear: it is
        // encrypted to the user's own key, which needs no question.
        const GpgME::Key own = ownEncryptionKey(settings.identity);
        if (own.isNull()) {
            storedInClear = true;
        } else {
            // Undoes the setNoCrypto(true) that readyForSending() put on the prepared job.
            job->setNoCrypto(false);
            // The stored copy uses OpenPGP/MIME whatever format was chosen, because the key found
            // above is an OpenPGP key. The chosen format stays in the header written before.
            job->setCryptoMessageFormat(Sigvard::FormatOpenPgpMime);
            job->setSignAndEncrypt(false, true);
            // A single group with the user's own address and key: the recipients cannot read this
            // copy, only the user can.
            job->setEncryptionKeys(
                { { QStringList { settings.identity.primaryEmailAddress() }, { own } } });
            // Attachments carry their own sign and encrypt flags, which may still reflect the
            // window's settings. They are brought into line with the job, so that no attachment is
            // left out of the encryption.
            const auto parts = job->attachmentParts();
            for (const auto &part : parts) {
                part->setSigned(false);
                part->setEncrypted(true);
            }
        }
    }

    auto *operation = new SendOperation(settings);
    // The notifier is the context object because it lives as long as the program, while the
    // controller is already gone. The lambda holds copies of the flags and nothing that belongs to
    // the window.
    QObject::connect(operation, &SendOperation::finished, ClosedComposerNotifier::self(),
        [wasSend, wasTemplate, storedInClear](
            ComposerViewBase::SendResult result, const QString &error) {
            // For this road either result means that the message now lies in a folder; any other
            // result is reported as not stored.
            const bool stored
                = result == ComposerViewBase::Sent || result == ComposerViewBase::Saved;
            QString text;
            if (!stored) {
                text = zuvoi18n("The composer window was closed before the recipients' addresses "
                                "were resolved, and the message could not be saved: %1",
                    error);
            } else if (wasSend) {
                text = zuvoi18n("The composer window was closed before the recipients' addresses "
                                "were resolved: the message was not sent. It waits in the drafts "
                                "folder.");
            } else if (wasTemplate) {
                text = zuvoi18n("The composer window was closed before the recipients' addresses "
                                "were resolved; the template was saved.");
            } else {
                text = zuvoi18n("The composer window was closed before the recipients' addresses "
                                "were resolved; the draft was saved.");
            }
            // The remark on missing encryption makes sense only for a message that was stored;
            // after a failure there is no copy to warn about.
            if (stored && storedInClear) {
                text += u' '
                    + zuvoi18n("It was stored unencrypted: no encryption key of your own is set "
                               "up for this identity.");
            }
            qCWarning(SCRIVEL_LOG) << text;
            Q_EMIT ClosedComposerNotifier::self()->notice(text, !stored);
        });
    operation->start({ job });
}
}

// The message is never null at the start, so headers can be read and written before a real message
// has been loaded.
ComposerViewBasePrivate::ComposerViewBasePrivate(ComposerViewBase *qq)
    : q(qq)
    , m_msg(std::make_shared<ZuvoMime::Message>())
{ }

ComposerViewBase::ComposerViewBase(QObject *parent, QWidget *parentWidget)
    : QObject(parent)
    , d(new ComposerViewBasePrivate(this))
{
    d->parentWidget = parentWidget;
    d->prepareAutoSave();
}

ComposerViewBase::~ComposerViewBase()
{
    // A running send goes on in its operation, which no longer reports to anyone; one still
    // resolving addresses stores its message in the drafts folder and reports through
    // ClosedComposerNotifier. A running autosave has no parent; its result must not reach a dead
    // controller.
    for (ComposerJob *job : std::as_const(d->autoSaveJobs)) {
        // The QObject destructor would cut these connections as well, but only after the members
        // of this class are gone.
        disconnect(job, nullptr, this, nullptr);
    }
}

// --- plain stores ---------------------------------------------------------------------------

void ComposerViewBase::setAttachmentController(AttachmentControllerBase *controller)
{
    d->attachmentController = controller;
}

AttachmentControllerBase *ComposerViewBase::attachmentController() const
{
    return d->attachmentController;
}

void ComposerViewBase::setAttachmentModel(AttachmentModel *model)
{
    d->attachmentModel = model;
}

AttachmentModel *ComposerViewBase::attachmentModel() const
{
    return d->attachmentModel;
}

void ComposerViewBase::setSignatureController(SignatureController *controller)
{
    d->signatureController = controller;
}

SignatureController *ComposerViewBase::signatureController() const
{
    return d->signatureController;
}

void ComposerViewBase::setRecipientsEditor(RecipientsEditor *editor)
{
    d->recipientsEditor = editor;
}

RecipientsEditor *ComposerViewBase::recipientsEditor() const
{
    return d->recipientsEditor;
}

void ComposerViewBase::setIdentityCombo(ZuvoIdentityManagementWidgets::IdentityCombo *combo)
{
    d->identityCombo = combo;
}

ZuvoIdentityManagementWidgets::IdentityCombo *ComposerViewBase::identityCombo() const
{
    return d->identityCombo;
}

void ComposerViewBase::setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *manager)
{
    d->identityManager = manager;
}

ZuvoIdentityManagementCore::IdentityManager *ComposerViewBase::identityManager() const
{
    return d->identityManager;
}

void ComposerViewBase::setEditor(RichTextComposerNg *editor)
{
    if (d->editor) {
        // Without this an editor that was replaced would go on adding its removed images to this
        // message.
        disconnect(
            d->editor, &VexaTextEdit::RichTextComposer::embeddedImagesRemoved, this, nullptr);
    }
    d->editor = editor;
    if (editor) {
        // A newly set editor counts as unchanged, whatever was put into it before.
        editor->document()->setModified(false);
        // Images the switch to plain text takes out of the text are sent as attachments, so
        // nothing the user put in is lost.
        connect(editor, &VexaTextEdit::RichTextComposer::embeddedImagesRemoved, this,
            [this](const VexaTextEdit::ImageList &images) {
                const QMimeDatabase db;
                for (const auto &image : images) {
                    // The image is held as base64 text, while the attachment needs the raw bytes.
                    // Its MIME type is then worked out from those bytes and not from the image's
                    // name.
                    const QByteArray data = QByteArray::fromBase64(image->image);
                    addAttachment(image->imageName, image->imageName, QString(), data,
                        db.mimeTypeForData(data).name().toLatin1());
                }
            });
    }
}

RichTextComposerNg *ComposerViewBase::editor() const
{
    return d->editor;
}

void ComposerViewBase::setTransportCombo(Sendrix::TransportComboBox *combo)
{
    d->transportCombo = combo;
}

Sendrix::TransportComboBox *ComposerViewBase::transportComboBox() const
{
    return d->transportCombo;
}

void ComposerViewBase::setDictionary(Spelvin::DictionaryComboBox *dictionary)
{
    d->dictionary = dictionary;
}

Spelvin::DictionaryComboBox *ComposerViewBase::dictionary() const
{
    return d->dictionary;
}

void ComposerViewBase::setFccCombo(Olvenda::CollectionComboBox *combo)
{
    d->fccCombo = combo;
}

Olvenda::CollectionComboBox *ComposerViewBase::fccCombo() const
{
    return d->fccCombo;
}

void ComposerViewBase::setFcc(const Olvenda::Collection &fccCollection)
{
    // When there is a combo, it holds the folder and fccCollection is left as it was.
    // populateInfoPart() asks in the same order, so both places must agree on who comes first.
    if (d->fccCombo) {
        d->fccCombo->setDefaultCollection(fccCollection);
    } else {
        d->fccCollection = fccCollection;
    }
    // Checks that the folder can still be fetched. The answer arrives later, so until then the
    // folder passed in is the one in use.
    auto *job = new Olvenda::CollectionFetchJob(fccCollection, Olvenda::CollectionFetchJob::Base);
    connect(job, &ZuvoJob::result, this, &ComposerViewBase::slotFccCollectionCheckResult);
    job->start();
}

void ComposerViewBase::slotFccCollectionCheckResult(ZuvoJob *job)
{
    if (!job->error()) {
        return;
    }
    qCWarning(SCRIVEL_LOG) << "The sent-mail folder is gone:" << job->errorString();
    // Any error of the fetch leads here, not just a deleted folder. The default sent-mail folder
    // then takes its place, so that a sent message still has somewhere to go.
    const auto sent = Olvenda::SpecialMailCollections::self()->defaultCollection(
        Olvenda::SpecialMailCollections::SentMail);
    if (d->fccCombo) {
        d->fccCombo->setDefaultCollection(sent);
    } else {
        d->fccCollection = sent;
    }
}

QWidget *ComposerViewBase::parentWidgetForGui() const
{
    return d->parentWidget;
}

void ComposerViewBase::setParentWidgetForGui(QWidget *widget)
{
    d->parentWidget = widget;
}

std::shared_ptr<ZuvoMime::Message> ComposerViewBase::msg() const
{
    return d->m_msg;
}

void ComposerViewBase::setFrom(const QString &from)
{
    d->from = from;
}

QString ComposerViewBase::from() const
{
    // The text is stored as it was given and cleaned on each reading; the same holds for the
    // subject. Code that reads d->from directly must do the cleaning itself.
    return Util::cleanedUpHeaderString(d->from);
}

void ComposerViewBase::setSubject(const QString &subject)
{
    d->subject = subject;
    // The send-later info keeps its own copies of subject and recipients. They are refreshed here,
    // with the recipients as they stand at this moment.
    if (d->sendLaterInfo) {
        d->sendLaterInfo->setSubject(subject);
        d->sendLaterInfo->setTo(to());
    }
}

QString ComposerViewBase::subject() const
{
    return Util::cleanedUpHeaderString(d->subject);
}

void ComposerViewBase::setTo(const QString &to)
{
    // This text counts only while there is no recipients editor. With one set, to() and the
    // sending code read the editor instead, and the same goes for Cc, Bcc and Reply-To.
    d->to = to;
}

void ComposerViewBase::setCc(const QString &cc)
{
    d->cc = cc;
}

void ComposerViewBase::setBcc(const QString &bcc)
{
    d->bcc = bcc;
}

void ComposerViewBase::setReplyTo(const QString &replyTo)
{
    d->replyTo = replyTo;
}

QString ComposerViewBase::to() const
{
    return d->recipientText(Recipient::To);
}

QString ComposerViewBase::cc() const
{
    return d->recipientText(Recipient::CC);
}

QString ComposerViewBase::bcc() const
{
    return d->recipientText(Recipient::BCC);
}

QString ComposerViewBase::replyTo() const
{
    return d->recipientText(Recipient::ReplyTo);
}

QString ComposerViewBasePrivate::recipientText(int type) const
{
    if (recipientsEditor) {
        return Util::cleanedUpHeaderString(
            recipientsEditor->recipientString(Recipient::Type(type)));
    }
    return recipientStrings(type).join(QStringLiteral(", "));
}

QStringList ComposerViewBasePrivate::recipientStrings(int type) const
{
    if (recipientsEditor) {
        return recipientsEditor->recipientStringList(Recipient::Type(type));
    }
    // The type is used directly as an index, so the order here must follow the numbering of
    // Recipient::Type. There is no range check: only the four kinds may be passed.
    const QString *texts[] = { &to, &cc, &bcc, &replyTo };
    const QString text = Util::cleanedUpHeaderString(*texts[type]);
    if (text.isEmpty()) {
        return {};
    }
    QStringList result;
    const QStringList entries = ZuvoEmailAddress::splitAddressList(text);
    for (const QString &entry : entries) {
        if (!entry.trimmed().isEmpty()) {
            result.append(entry.trimmed());
        }
    }
    return result;
}

// With neverEncryptDrafts set, a message that is saved without a send-later info is written in the
// clear, and send() records the sign and encrypt choices in its headers instead.
void ComposerViewBase::setCryptoOptions(
    bool sign, bool encrypt, Sigvard::CryptoMessageFormat format, bool neverEncryptDrafts)
{
    d->sign = sign;
    d->encrypt = encrypt;
    d->cryptoMessageFormat = format;
    d->neverEncrypt = neverEncryptDrafts;
}

void ComposerViewBase::setMDNRequested(bool mdnRequested)
{
    d->mdnRequested = mdnRequested;
}

void ComposerViewBase::setUrgent(bool urgent)
{
    d->urgent = urgent;
}

void ComposerViewBase::setRequestDeleveryConfirmation(bool requestDeleveryConfirmation)
{
    d->requestDeleveryConfirmation = requestDeleveryConfirmation;
}

bool ComposerViewBase::requestDeleveryConfirmation() const
{
    return d->requestDeleveryConfirmation;
}

void ComposerViewBase::setOlvendaLookupEnabled(bool enabled)
{
    d->olvendaLookupEnabled = enabled;
}

void ComposerViewBase::setCustomHeader(const QMap<QByteArray, QString> &customHeader)
{
    d->customHeader = customHeader;
}

void ComposerViewBase::setSendLaterInfo(SendLaterInfo *info)
{
    // Takes ownership of the info, and null removes it. The settings of a send already started
    // share the former object, which therefore lives on until that send is done.
    d->sendLaterInfo.reset(info);
}

SendLaterInfo *ComposerViewBase::sendLaterInfo() const
{
    return d->sendLaterInfo.get();
}

void ComposerViewBase::setFollowUpDate(const QDate &followUpDate)
{
    d->followUpDate = followUpDate;
}

void ComposerViewBase::setFollowUpCollection(const Olvenda::Collection &collection)
{
    d->followUpCollection = collection;
}

QDate ComposerViewBase::followUpDate() const
{
    return d->followUpDate;
}

Olvenda::Collection ComposerViewBase::followUpCollection() const
{
    return d->followUpCollection;
}

void ComposerViewBase::clearFollowUp()
{
    // An invalid date stands for no follow-up, so the folder is cleared together with it.
    d->followUpDate = QDate();
    d->followUpCollection = Olvenda::Collection();
}

ZuvoIdentityManagementCore::Identity ComposerViewBase::currentIdentity() const
{
    auto *manager = d->identityManager ? d->identityManager
                                       : ZuvoIdentityManagementCore::IdentityManager::self();
    // Without a combo the id 0 is asked for, and the manager answers with the default identity
    // when it knows none of that id.
    const uint uoid = d->identityCombo ? d->identityCombo->currentIdentity() : 0;
    return manager->identityForUoidOrDefault(uoid);
}

// False while the addresses are still being resolved, since the operation does not exist yet;
// isSending() is already true in that time.
bool ComposerViewBase::isComposing() const
{
    return d->sendOperation && d->sendOperation->isComposing();
}

// Covers the whole span from beginSend() to finishSendIfDone(). A request that waits for a running
// autosave has not begun and does not count.
bool ComposerViewBase::isSending() const
{
    return d->sending;
}

// --- the end of a send ----------------------------------------------------------------------

void ComposerViewBasePrivate::beginSend()
{
    // Results left from an earlier send are cleared, because noteEnd() keeps the first result it
    // finds. The id -1 means that no item was stored.
    sending = true;
    sendResult.reset();
    sendError.clear();
    sentItemId = -1;
}

void ComposerViewBasePrivate::noteFailure(const QString &text)
{
    noteEnd(ComposerViewBase::Failed, text);
}

void ComposerViewBasePrivate::noteCancel()
{
    noteEnd(ComposerViewBase::Cancelled, QString());
}

// The first result of a send wins and later ones are only logged, so the user sees the original
// cause and not what followed from it. Nothing is emitted here: finishSendIfDone() has to follow.
void ComposerViewBasePrivate::noteEnd(ComposerViewBase::SendResult result, const QString &text)
{
    if (!sendResult) {
        sendResult = result;
        sendError = text;
    } else {
        qCWarning(SCRIVEL_LOG) << "Another end of the same send:" << result << text;
    }
}

void ComposerViewBasePrivate::finishSendIfDone()
{
    // While an operation runs, its own finished signal will lead here again. A second call after
    // the end finds sending already false, so the signals cannot go out twice.
    if (!sending || sendOperation) {
        return;
    }
    sending = false;
    // Every road to here noted how the send ended; a missing note would be a fault of this
    // class, and is no success.
    Q_ASSERT(sendResult);
    // The notes are moved into local variables and cleared before the first signal. A slot that
    // starts the next send right away is then not turned down, and its notes are not wiped
    // afterwards.
    const ComposerViewBase::SendResult result = sendResult.value_or(ComposerViewBase::Failed);
    const QString text = sendError;
    const Olvenda::Item::Id id = sentItemId;
    sendResult.reset();
    sendError.clear();
    // A host may close the window, and so delete this controller, on the first signal.
    const QPointer<ComposerViewBase> guard(q);
    ComposerViewBase *const controller = q;
    Q_EMIT controller->sendFinished(result, text, id);
    // This private object is gone together with the controller, so no member may be touched after
    // this point.
    if (!guard) {
        return;
    }
    if (result == ComposerViewBase::Sent || result == ComposerViewBase::Saved) {
        Q_EMIT controller->sentSuccessfully(id);
    } else {
        // A cancelled send arrives here too, with an empty text: a receiver can tell it from a
        // real failure by the result in sendFinished().
        Q_EMIT controller->failed(text, ComposerViewBase::SendFailure);
    }
}

void ComposerViewBasePrivate::abortSend(const QString &text)
{
    noteFailure(text);
    finishSendIfDone();
}

void ComposerViewBasePrivate::cancelSend()
{
    noteCancel();
    finishSendIfDone();
}

SendOperation::Settings ComposerViewBasePrivate::sendSettings() const
{
    // The operation gets its own copy of what it needs, with the identity looked up now, because
    // it may outlive the controller. Only the send-later info is shared rather than copied.
    SendOperation::Settings settings;
    settings.sendMethod = sendMethod;
    settings.saveIn = saveIn;
    settings.customHeader = customHeader;
    settings.requestDeleveryConfirmation = requestDeleveryConfirmation;
    settings.identity = q->currentIdentity();
    settings.subject = subject;
    settings.expandedTo = expandedTo;
    settings.expandedReplyTo = expandedReplyTo;
    settings.followUpDate = followUpDate;
    settings.followUpCollection = followUpCollection;
    settings.sendLaterInfo = sendLaterInfo;
    settings.parentWidget = parentWidget;
    return settings;
}

void ComposerViewBasePrivate::startSendOperation(const QList<ComposerJob *> &jobs)
{
    auto *operation = new SendOperation(sendSettings());
    // Has to be set before start(): sendOperationFinished() clears it, and finishSendIfDone()
    // waits as long as it is set. The connection has the controller as context, so deleting the
    // window cuts the report but not the operation.
    sendOperation = operation;
    QObject::connect(operation, &SendOperation::finished, q,
        [this](ComposerViewBase::SendResult result, const QString &error, Olvenda::Item::Id id) {
            sendOperationFinished(result, error, id);
        });
    operation->start(jobs);
}

void ComposerViewBasePrivate::sendOperationFinished(
    ComposerViewBase::SendResult result, const QString &error, Olvenda::Item::Id id)
{
    // Cleared first, because finishSendIfDone() does nothing while an operation is set and the
    // send would then never end.
    sendOperation = nullptr;
    noteEnd(result, error);
    sentItemId = id;
    finishSendIfDone();
}

// Returns true when the send may go on. On false the failure is noted but not yet reported, so the
// caller must call finishSendIfDone(). With 210 recipients in the message and 10 not kept, the
// text names 210 - 10 = 200 as the most the composer holds.
bool ComposerViewBasePrivate::refuseUnkeptRecipients()
{
    if (recipientsNotKept <= 0) {
        return true;
    }
    // Sent or saved now, the message would lose them for good, and a saved draft would replace
    // the one that still holds them.
    noteFailure(zuvoi18np("1 of the %2 recipients of this message was not kept: the composer "
                          "holds at most %3. The message was neither sent nor saved.",
        "%1 of the %2 recipients of this message were not kept: the composer holds at most %3. "
        "The message was neither sent nor saved.",
        recipientsNotKept, recipientsInMessage, recipientsInMessage - recipientsNotKept));
    return false;
}

// --- the send road --------------------------------------------------------------------------

bool ComposerViewBasePrivate::inlineCryptoSelected() const
{
    // The format alone says nothing: with neither signing nor encrypting chosen, inline OpenPGP
    // has no effect on the message and its markup can stay.
    return (sign || encrypt) && cryptoMessageFormat == Sigvard::FormatInlineOpenPgp;
}

void ComposerViewBasePrivate::attachOwnVcardOnce()
{
    const auto identity = q->currentIdentity();
    if (!attachmentController || !identity.attachVcard()
        || !attachmentController->attachOwnVcard()) {
        return;
    }
    const QString file = identity.vCardFile();
    if (file.isEmpty()) {
        return;
    }
    // Sending and saving several times must not pile up copies. The file is skipped only if it was
    // attached before and an attachment of that name is still listed; if the user removed it, or
    // the identity now names another file, it is attached again.
    if (file == attachedVcardFile && attachmentModel) {
        // Still in the list from an earlier send or save of this window.
        const QString name = QFileInfo(file).fileName();
        const auto parts = attachmentModel->attachments();
        for (const auto &part : parts) {
            if (part->fileName() == name || part->name() == name) {
                return;
            }
        }
    }
    // Added synchronously, so that the card is already in the attachment model when the jobs are
    // filled from it.
    attachmentController->addAttachmentUrlSync(QUrl::fromLocalFile(file));
    attachedVcardFile = file;
}

void ComposerViewBase::send(
    MessageSender::SendMethod method, MessageSender::SaveIn saveIn, bool dispatcherCheck)
{
    if (d->sending) {
        // The message could otherwise go twice; the running send ends with its own signal.
        qCDebug(SCRIVEL_LOG) << "send: a send of this composer is still running; ignoring";
        return;
    }
    if (isAutoSaving()) {
        qCDebug(SCRIVEL_LOG) << "send: waiting for the running autosave";
        // Nothing has begun yet, so no signal is owed for this call. Another call during the
        // autosave replaces the waiting request, which means that the last one counts.
        d->sendAfterAutoSave
            = ComposerViewBasePrivate::PendingSend { method, saveIn, dispatcherCheck };
        return;
    }
    // Must come before the first check that can fail: finishSendIfDone() reports nothing unless a
    // send has begun.
    d->beginSend();
    d->sendMethod = method;
    d->saveIn = saveIn;
    if (!d->refuseUnkeptRecipients()) {
        d->finishSendIfDone();
        return;
    }
    const ZuvoCursorSaver saver(Qt::WaitCursor);

    d->attachOwnVcardOnce();
    saveMailSettings();

    // The question comes up only when both hold: the text uses formatting, and inline OpenPGP is
    // to sign or encrypt it.
    if (d->editor && d->editor->composerControler()->isFormattingUsed()
        && d->inlineCryptoSelected()) {
        QString primary;
        QString secondary;
        // At least one of the two flags is set here, so not encrypting means that the message is
        // only to be signed.
        if (!d->encrypt) {
            primary = zuvoi18n("Sign (delete markup)");
            secondary = zuvoi18n("&Keep markup, do not sign");
        } else if (d->sign) {
            primary = zuvoi18n("Sign/Encrypt (delete markup)");
            secondary = zuvoi18n("&Keep markup, do not sign/encrypt");
        } else {
            primary = zuvoi18n("Encrypt (delete markup)");
            secondary = zuvoi18n("&Keep markup, do not encrypt");
        }
        const int answer = ZuvoMessageBox::warningTwoActionsCancel(d->parentWidget,
            zuvoi18n("<qt><p>Inline signing/encrypting of HTML messages is not possible;</p>"
                     "<p>do you want to delete your markup?</p></qt>"),
            zuvoi18n("Sign/Encrypt Message?"), ZuvoGuiItem(primary), ZuvoGuiItem(secondary),
            ZuvoStandardGuiItem::cancel(), QString(),
            ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
        if (answer == ZuvoMessageBox::Cancel) {
            // The user's own cancel: no error text, but the send still ends with its signals.
            d->cancelSend();
            return;
        }
        if (answer == ZuvoMessageBox::SecondaryAction) {
            // The flags are cleared in the controller itself and not just for this send, so they
            // stay off until setCryptoOptions() is called again.
            d->sign = false;
            d->encrypt = false;
        } else {
            // The argument tells the receiver that the user has already agreed to lose the markup,
            // so it need not ask again.
            Q_EMIT disableHtml(AlreadyConfirmed);
        }
    }

    // Has to follow the question above, which may have cleared both flags; the headers would
    // otherwise record choices that no longer hold.
    if (saveIn != MessageSender::SaveInNone && d->neverEncrypt) {
        DraftSignatureState(d->m_msg).setState(d->sign);
        DraftEncryptionState(d->m_msg).setState(d->encrypt);
        DraftCryptoMessageFormatState(d->m_msg).setState(d->cryptoMessageFormat);
    } else {
        // Headers left from an earlier draft would be copied by extraHeadersOf() into the outgoing
        // message, so they are taken out first.
        removeDraftCryptoHeaders(d->m_msg);
    }

    // Only an immediate send depends on the dispatcher being online now, so other methods go on
    // without this check.
    if (dispatcherCheck && method == MessageSender::SendImmediate
        && !Util::sendMailDispatcherIsOnline(d->parentWidget)) {
        qCWarning(SCRIVEL_LOG) << "Impossible to set sendmaildispatcher online. Please verify it";
        d->abortSend(zuvoi18n("The mail dispatcher is offline; the message was not sent."));
        return;
    }
    d->readyForSending();
}

void ComposerViewBasePrivate::readyForSending()
{
    qCDebug(SCRIVEL_LOG) << "Entering readyForSending";
    if (!m_msg) {
        qCDebug(SCRIVEL_LOG) << "m_msg == 0!";
        abortSend(zuvoi18n("There is no message to send."));
        return;
    }
    // Returns without ending the send, because the operation that is running will report the end
    // itself.
    if (sendOperation) {
        qCDebug(SCRIVEL_LOG) << "ready for sending: Called while a send is running; ignoring.";
        return;
    }
    // No parent: a window closed while the addresses are resolved must not take the send along.
    auto *job = new EmailAddressResolveJob;
    const auto identity = q->currentIdentity();
    if (!identity.isNull()) {
        job->setDefaultDomainName(identity.defaultDomainName());
    }
    job->setFrom(Util::cleanedUpHeaderString(from));
    // The recipients to resolve are read now. On the usual road the text and the attachments are
    // read only when the result is in, by slotEmailAddressResolved().
    job->setTo(recipientStrings(Recipient::To));
    job->setCc(recipientStrings(Recipient::CC));
    job->setBcc(recipientStrings(Recipient::BCC));
    job->setReplyTo(recipientStrings(Recipient::ReplyTo));

    // The message as the window holds it now, for the case that the window is gone when the
    // addresses are known. It goes with the resolve job unless it is needed.
    auto *fallback = new ComposerJob(job);
    // Uses the recipients as typed, since nothing is resolved yet, and leaves the images at their
    // size.
    q->fillComposer(fallback, ComposerViewBase::EditorRecipients, false);
    // No keys have been chosen at this point. storeAfterClosedWindow() switches the crypto on
    // again if it can encrypt to the user's own key.
    fallback->setNoCrypto(true);
    // The context object is the job and not the controller, so the lambda runs even when the
    // window is gone. It captures everything by value; the shared pointer keeps the message alive,
    // and the QPointer tells whether the controller still exists.
    QObject::connect(job, &ZuvoJob::result, job,
        [controller = QPointer<ComposerViewBase>(q), fallback, msg = m_msg,
            settings = sendSettings(), sign = sign, encrypt = encrypt, neverEncrypt = neverEncrypt,
            format = cryptoMessageFormat](ZuvoJob *finished) {
            if (controller) {
                controller->slotEmailAddressResolved(finished);
                return;
            }
            // Taken away from the resolve job, which would otherwise delete it along with itself
            // while the send operation is still using it.
            fallback->setParent(nullptr);
            storeAfterClosedWindow(fallback, static_cast<EmailAddressResolveJob *>(finished), msg,
                settings, sign, encrypt, neverEncrypt, format);
        });
    job->start();
}

void ComposerViewBase::slotEmailAddressResolved(ZuvoJob *job)
{
    auto *resolveJob = qobject_cast<EmailAddressResolveJob *>(job);
    if (job->error()) {
        qCWarning(SCRIVEL_LOG) << "An error occurred while resolving the email addresses:"
                               << job->errorString();
        if (d->saveIn == MessageSender::SaveInNone) {
            // Sending to what could be resolved would drop or misaddress the rest: stop here.
            d->abortSend(zuvoi18n("The addresses could not be resolved: %1", job->errorString()));
            return;
        }
        // A draft or a template keeps the names as typed, to be resolved when it is sent.
    }
    const bool autoResize = ScrivelSettings::self()->autoResizeImageEnabled();
    // Stays false for every saveIn other than SaveInNone, so a saved message keeps its images at
    // full size and the resize question is not asked.
    bool resizeAllowed = false;
    if (d->saveIn != MessageSender::SaveInNone) {
        d->expandedFrom = Util::cleanedUpHeaderString(d->from);
        // Despite their names, these lists take the recipients as typed when the message is saved.
        // They are emptied first because the loop below appends, and an earlier save would
        // otherwise leave every recipient in twice.
        d->expandedTo.clear();
        d->expandedCc.clear();
        d->expandedBcc.clear();
        d->expandedReplyTo.clear();
        if (d->recipientsEditor) {
            const auto recipients = d->recipientsEditor->recipients();
            for (const auto &recipient : recipients) {
                switch (recipient->type()) {
                case Recipient::To:
                    d->expandedTo << recipient->email();
                    break;
                case Recipient::CC:
                    d->expandedCc << recipient->email();
                    break;
                case Recipient::BCC:
                    d->expandedBcc << recipient->email();
                    break;
                case Recipient::ReplyTo:
                    d->expandedReplyTo << recipient->email();
                    break;
                default:
                    break;
                }
            }
        } else {
            d->expandedTo = d->recipientStrings(Recipient::To);
            d->expandedCc = d->recipientStrings(Recipient::CC);
            d->expandedBcc = d->recipientStrings(Recipient::BCC);
            d->expandedReplyTo = d->recipientStrings(Recipient::ReplyTo);
        }
        // The order To, CC, BCC, Reply-To must match that of the typed lists below and of the
        // header table.
        const QStringList resolved[4] = { resolveJob->expandedTo(), resolveJob->expandedCc(),
            resolveJob->expandedBcc(), resolveJob->expandedReplyTo() };
        const QStringList typed[4]
            = { d->expandedTo, d->expandedCc, d->expandedBcc, d->expandedReplyTo };
        // Must run before fillComposer(), which copies the headers of the message into each job.
        writeUnexpandedHeaders(d->m_msg, typed, resolved);
    } else {
        d->expandedFrom = resolveJob->expandedFrom();
        d->expandedTo = resolveJob->expandedTo();
        d->expandedCc = resolveJob->expandedCc();
        d->expandedBcc = resolveJob->expandedBcc();
        d->expandedReplyTo = resolveJob->expandedReplyTo();
        if (autoResize) {
            // The sender is checked along with all recipients, Bcc included, so an address in any
            // field can influence whether images may be resized.
            const QStringList all = QStringList(d->expandedFrom) + d->expandedTo + d->expandedCc
                + d->expandedBcc + d->expandedReplyTo;
            resizeAllowed = ImageResizePolicy().recipientsAllowResize(all);
        }
    }

    QList<ComposerJob *> jobs;
    // A draft that must not be encrypted needs no decision about keys, so one plain job will do.
    // With a send-later info set, the message takes the crypto road like one that is sent now.
    if (d->neverEncrypt && d->saveIn != MessageSender::SaveInNone && !d->sendLaterInfo) {
        auto *composer = new ComposerJob;
        composer->setNoCrypto(true);
        jobs = { composer };
    } else {
        bool wasCanceled = false;
        // The flag is set through a reference and tells a cancelled decision from a list that is
        // merely empty. The latter has reported nothing yet and is handled as a failure below.
        jobs = generateCryptoMessages(wasCanceled);
        if (wasCanceled) {
            // Already reported once by the crypto decision.
            d->finishSendIfDone();
            return;
        }
    }
    if (jobs.isEmpty()) {
        d->abortSend(zuvoi18n("It was not possible to create a message composer."));
        return;
    }

    bool resize = false;
    if (resizeAllowed) {
        // Without the ask setting, or without a model to look into, the resize goes ahead unasked.
        // Otherwise the question appears only if an image is attached, and with none attached
        // resize stays false.
        if (!ScrivelSettings::self()->askBeforeResizing() || !d->attachmentModel) {
            resize = true;
        } else if (ImageResizePolicy().containsImage(d->attachmentModel->attachments())) {
            resize
                = ZuvoMessageBox::warningTwoActions(d->parentWidget,
                      zuvoi18n("Do you want to resize images?"), zuvoi18n("Auto Resize Images"),
                      ZuvoGuiItem(zuvoi18n("Auto Resize")), ZuvoGuiItem(zuvoi18n("Do Not Resize")),
                      QString(),
                      ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous))
                == ZuvoMessageBox::PrimaryAction;
        }
    }

    // Every job gets the same text, recipients and attachments; what generateCryptoMessages() set
    // on them is left as it is.
    for (ComposerJob *composer : std::as_const(jobs)) {
        fillComposer(composer, ExpandedRecipients, resize);
    }
    d->startSendOperation(jobs);
}

// Takes the recipients as typed and resizes nothing, so it can be used at a time when no addresses
// have been resolved.
void ComposerViewBase::fillComposer(ComposerJob *job)
{
    fillComposer(job, EditorRecipients, false);
}

void ComposerViewBase::fillComposer(ComposerJob *job, RecipientExpansion expansion, bool autoresize)
{
    d->populateGlobalPart(job->globalPart());
    // Without an editor the text part is left as the job made it, and without a model no
    // attachments are added; neither is an error.
    if (d->editor) {
        d->editor->fillComposerTextPart(job->textPart());
    }
    d->populateInfoPart(job->infoPart(), expansion);
    if (d->attachmentModel) {
        job->addAttachmentParts(d->attachmentModel->attachments(), autoresize);
    }
}

// --- queueing and storing -------------------------------------------------------------------

void ComposerViewBasePrivate::populateInfoPart(
    InfoPart *info, ComposerViewBase::RecipientExpansion expansion)
{
    // The combo wins over the stored folder, as in setFcc(). The folder is passed as its id in
    // decimal, 42 as "42", and nothing is set when there is neither a combo nor a valid folder.
    if (fccCombo) {
        info->setFcc(QString::number(fccCombo->currentCollection().id()));
    } else if (fccCollection.isValid()) {
        info->setFcc(QString::number(fccCollection.id()));
    }
    if (transportCombo) {
        info->setTransportId(transportCombo->currentTransportId());
    }
    if (expansion == ComposerViewBase::EditorRecipients) {
        info->setFrom(Util::cleanedUpHeaderString(from));
        info->setTo(recipientStrings(Recipient::To));
        info->setCc(recipientStrings(Recipient::CC));
        info->setBcc(recipientStrings(Recipient::BCC));
        info->setReplyTo(recipientStrings(Recipient::ReplyTo));
    } else {
        // These fields are filled by slotEmailAddressResolved(), so this choice is valid only
        // after it has run; before that they would be empty or left from an earlier send.
        info->setFrom(expandedFrom);
        info->setTo(expandedTo);
        info->setCc(expandedCc);
        info->setBcc(expandedBcc);
        info->setReplyTo(expandedReplyTo);
    }
    info->setSubject(Util::cleanedUpHeaderString(subject));
    info->setUserAgent(QStringLiteral("Pelorin"));
    info->setUrgent(urgent);
    // A reply keeps its place in the thread through these two headers. They are passed on only if
    // the message has them, so a new message gets none.
    if (auto inReplyTo = m_msg->headerByType("In-Reply-To")) {
        info->setInReplyTo(inReplyTo->asUnicodeString());
    }
    if (auto references = m_msg->headerByType("References")) {
        info->setReferences(references->asUnicodeString());
    }
    // The info part receives pointers into m_msg, so headers that are to change must be replaced
    // before this call and not after it.
    info->setExtraHeaders(extraHeadersOf(m_msg));
}

void ComposerViewBasePrivate::populateGlobalPart(GlobalPart *global)
{
    global->setParentWidgetForGui(parentWidget);
    global->setMDNRequested(mdnRequested);
    global->setRequestDeleveryConfirmation(requestDeleveryConfirmation);
}

void ComposerViewBasePrivate::applySignFlagToAttachments(bool sign)
{
    if (!attachmentModel) {
        return;
    }
    const auto parts = attachmentModel->attachments();
    for (const auto &part : parts) {
        // Overrides whatever was set on the single attachment. The parts are the model's own and
        // not copies, so a job filled from the model afterwards sees the new flag.
        part->setSigned(sign);
    }
}

void ComposerViewBasePrivate::applyEncryptFlagToAttachments(bool encrypt)
{
    if (!attachmentModel) {
        return;
    }
    const auto parts = attachmentModel->attachments();
    for (const auto &part : parts) {
        // Works like the sign flag above but is kept apart from it, since a message may be
        // encrypted without being signed and the other way round.
        part->setEncrypted(encrypt);
    }
}

#include "moc_composerviewbase.cpp"
