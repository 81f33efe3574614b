#include "composerviewbase.h"
#include "composerviewbase_p.h"
#include "draftstatus.h"

#include "olvenda/collectioncombobox.h"
#include "olvenda/collectionfetchjob.h"
#include "olvenda/mailfolderroles.h"
#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/globalpart.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/scrivelsettings.h"
#include "scrivel/assembly/util.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/attachments/imageresizepolicy.h"
#include "scrivel/editor/signaturecontroller.h"
#include "spelvin/dictionarycombobox.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/outgoing/sendlaterinfo.h"
#include "scrivel/recipients/emailaddressresolvejob_p.h"
#include "scrivel/recipients/recipientseditor.h"
#include "sendrix/transportcombobox.h"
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

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

using namespace Scrivel;

namespace
{
const char *const unexpandedHeaders[] = {
    "X-Pelorin-UnExpanded-To",
    "X-Pelorin-UnExpanded-CC",
    "X-Pelorin-UnExpanded-BCC",
    "X-Pelorin-UnExpanded-Reply-To",
};

}

ComposerViewBasePrivate::ComposerViewBasePrivate(ComposerViewBase *qq)
    : q(qq)
    , m_msg(std::make_shared<ZuvoMime::Message>())
{
}

ComposerViewBase::ComposerViewBase(QObject *parent, QWidget *parentWidget)
    : QObject(parent)
    , d(new ComposerViewBasePrivate(this))
{
    d->parentWidget = parentWidget;
    d->prepareAutoSave();
}

ComposerViewBase::~ComposerViewBase()
{
    // A running send goes on in its operation, which no longer reports to anyone. A running
    // autosave has no parent; its result must not reach a dead controller.
    for (ComposerJob *job : std::as_const(d->autoSaveJobs)) {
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
        disconnect(d->editor, &VexaTextEdit::RichTextComposer::embeddedImagesRemoved, this, nullptr);
    }
    d->editor = editor;
    if (editor) {
        editor->document()->setModified(false);
        // Images the switch to plain text takes out of the text are sent as attachments, so
        // nothing the user put in is lost.
        connect(editor, &VexaTextEdit::RichTextComposer::embeddedImagesRemoved, this, [this](const VexaTextEdit::ImageList &images) {
            const QMimeDatabase db;
            for (const auto &image : images) {
                const QByteArray data = QByteArray::fromBase64(image->image);
                addAttachment(image->imageName, image->imageName, QString(), data, db.mimeTypeForData(data).name().toLatin1());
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
    if (d->fccCombo) {
        d->fccCombo->setDefaultCollection(fccCollection);
    } else {
        d->fccCollection = fccCollection;
    }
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
    const auto sent = Olvenda::SpecialMailCollections::self()->defaultCollection(Olvenda::SpecialMailCollections::SentMail);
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
    return Util::cleanedUpHeaderString(d->from);
}

void ComposerViewBase::setSubject(const QString &subject)
{
    d->subject = subject;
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
        return Util::cleanedUpHeaderString(recipientsEditor->recipientString(Recipient::Type(type)));
    }
    return recipientStrings(type).join(QStringLiteral(", "));
}

QStringList ComposerViewBasePrivate::recipientStrings(int type) const
{
    if (recipientsEditor) {
        return recipientsEditor->recipientStringList(Recipient::Type(type));
    }
    const QString *texts[] = {&to, &cc, &bcc, &replyTo};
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

void ComposerViewBase::setCryptoOptions(bool sign, bool encrypt, Sigvard::CryptoMessageFormat format, bool neverEncryptDrafts)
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
    d->followUpDate = QDate();
    d->followUpCollection = Olvenda::Collection();
}

ZuvoIdentityManagementCore::Identity ComposerViewBase::currentIdentity() const
{
    auto *manager = d->identityManager ? d->identityManager : ZuvoIdentityManagementCore::IdentityManager::self();
    const uint uoid = d->identityCombo ? d->identityCombo->currentIdentity() : 0;
    return manager->identityForUoidOrDefault(uoid);
}

bool ComposerViewBase::isComposing() const
{
    return d->sendOperation && d->sendOperation->isComposing();
}

bool ComposerViewBase::isSending() const
{
    return d->sending;
}

// --- the end of a send ----------------------------------------------------------------------

void ComposerViewBasePrivate::beginSend()
{
    sending = true;
    sendError.clear();
    sentItemId = -1;
}

void ComposerViewBasePrivate::noteFailure(const QString &text)
{
    if (sendError.isNull()) {
        sendError = text;
    } else {
        qCWarning(SCRIVEL_LOG) << "Another failure of the same send:" << text;
    }
}

void ComposerViewBasePrivate::finishSendIfDone()
{
    if (!sending || sendOperation) {
        return;
    }
    sending = false;
    if (!sendError.isNull()) {
        const QString text = sendError;
        sendError.clear();
        Q_EMIT q->failed(text, ComposerViewBase::SendFailure);
    } else {
        Q_EMIT q->sentSuccessfully(sentItemId);
    }
}

void ComposerViewBasePrivate::abortSend(const QString &text)
{
    noteFailure(text);
    finishSendIfDone();
}

void ComposerViewBasePrivate::startSendOperation(const QList<ComposerJob *> &jobs)
{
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
    auto *operation = new SendOperation(settings);
    sendOperation = operation;
    QObject::connect(operation, &SendOperation::finished, q, [this](const QString &error, Olvenda::Item::Id id) {
        sendOperationFinished(error, id);
    });
    operation->start(jobs);
}

void ComposerViewBasePrivate::sendOperationFinished(const QString &error, Olvenda::Item::Id id)
{
    sendOperation = nullptr;
    if (!error.isNull()) {
        noteFailure(error);
    }
    sentItemId = id;
    finishSendIfDone();
}

// --- the send road --------------------------------------------------------------------------

bool ComposerViewBasePrivate::inlineCryptoSelected() const
{
    return (sign || encrypt) && cryptoMessageFormat == Sigvard::FormatInlineOpenPgp;
}

void ComposerViewBasePrivate::attachOwnVcardOnce()
{
    const auto identity = q->currentIdentity();
    if (!attachmentController || !identity.attachVcard() || !attachmentController->attachOwnVcard()) {
        return;
    }
    const QString file = identity.vCardFile();
    if (file.isEmpty()) {
        return;
    }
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
    attachmentController->addAttachmentUrlSync(QUrl::fromLocalFile(file));
    attachedVcardFile = file;
}

void ComposerViewBase::send(MessageSender::SendMethod method, MessageSender::SaveIn saveIn, bool dispatcherCheck)
{
    if (d->sending) {
        // The message could otherwise go twice; the running send ends with its own signal.
        qCDebug(SCRIVEL_LOG) << "send: a send of this composer is still running; ignoring";
        return;
    }
    if (isAutoSaving()) {
        qCDebug(SCRIVEL_LOG) << "send: waiting for the running autosave";
        d->sendAfterAutoSave = ComposerViewBasePrivate::PendingSend{method, saveIn, dispatcherCheck};
        return;
    }
    d->beginSend();
    d->sendMethod = method;
    d->saveIn = saveIn;
    const ZuvoCursorSaver saver(Qt::WaitCursor);

    d->attachOwnVcardOnce();
    saveMailSettings();

    if (d->editor && d->editor->composerControler()->isFormattingUsed() && d->inlineCryptoSelected()) {
        QString primary;
        QString secondary;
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
            ZuvoStandardGuiItem::cancel(), QString(), ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
        if (answer == ZuvoMessageBox::Cancel) {
            // The user's own cancel: no error text, but the send still ends with its signal.
            d->abortSend(QString(""));
            return;
        }
        if (answer == ZuvoMessageBox::SecondaryAction) {
            d->sign = false;
            d->encrypt = false;
        } else {
            Q_EMIT disableHtml(AlreadyConfirmed);
        }
    }

    if (saveIn != MessageSender::SaveInNone && d->neverEncrypt) {
        DraftSignatureState(d->m_msg).setState(d->sign);
        DraftEncryptionState(d->m_msg).setState(d->encrypt);
        DraftCryptoMessageFormatState(d->m_msg).setState(d->cryptoMessageFormat);
    } else {
        removeDraftCryptoHeaders(d->m_msg);
    }

    if (dispatcherCheck && method == MessageSender::SendImmediate && !Util::sendMailDispatcherIsOnline(d->parentWidget)) {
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
    if (sendOperation) {
        qCDebug(SCRIVEL_LOG) << "ready for sending: Called while a send is running; ignoring.";
        return;
    }
    auto *job = new EmailAddressResolveJob(q);
    const auto identity = q->currentIdentity();
    if (!identity.isNull()) {
        job->setDefaultDomainName(identity.defaultDomainName());
    }
    job->setFrom(Util::cleanedUpHeaderString(from));
    job->setTo(recipientStrings(Recipient::To));
    job->setCc(recipientStrings(Recipient::CC));
    job->setBcc(recipientStrings(Recipient::BCC));
    job->setReplyTo(recipientStrings(Recipient::ReplyTo));
    QObject::connect(job, &ZuvoJob::result, q, &ComposerViewBase::slotEmailAddressResolved);
    job->start();
}

void ComposerViewBase::slotEmailAddressResolved(ZuvoJob *job)
{
    auto *resolveJob = qobject_cast<EmailAddressResolveJob *>(job);
    if (job->error()) {
        // Sending to what could be resolved would drop or misaddress the rest: stop here.
        qCWarning(SCRIVEL_LOG) << "An error occurred while resolving the email addresses:" << job->errorString();
        d->abortSend(zuvoi18n("The addresses could not be resolved: %1", job->errorString()));
        return;
    }
    const bool autoResize = ScrivelSettings::self()->autoResizeImageEnabled();
    bool resizeAllowed = false;
    if (d->saveIn != MessageSender::SaveInNone) {
        d->expandedFrom = Util::cleanedUpHeaderString(d->from);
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
        const QStringList resolved[] = {resolveJob->expandedTo(), resolveJob->expandedCc(), resolveJob->expandedBcc(),
            resolveJob->expandedReplyTo()};
        const QStringList *typed[] = {&d->expandedTo, &d->expandedCc, &d->expandedBcc, &d->expandedReplyTo};
        for (int i = 0; i < 4; ++i) {
            QStringList unexpanded;
            for (const QString &address : resolved[i]) {
                if (!typed[i]->contains(address)) {
                    unexpanded << address;
                }
            }
            auto header = new ZuvoMime::Headers::Generic(unexpandedHeaders[i]);
            // Encoded words keep names and international addresses of any script intact.
            header->fromUnicodeString(unexpanded.join(QStringLiteral(", ")), "utf-8");
            d->m_msg->setHeader(header);
        }
    } else {
        d->expandedFrom = resolveJob->expandedFrom();
        d->expandedTo = resolveJob->expandedTo();
        d->expandedCc = resolveJob->expandedCc();
        d->expandedBcc = resolveJob->expandedBcc();
        d->expandedReplyTo = resolveJob->expandedReplyTo();
        if (autoResize) {
            const QStringList all = QStringList(d->expandedFrom) + d->expandedTo + d->expandedCc + d->expandedBcc + d->expandedReplyTo;
            resizeAllowed = ImageResizePolicy().recipientsAllowResize(all);
        }
    }

    QList<ComposerJob *> jobs;
    if (d->neverEncrypt && d->saveIn != MessageSender::SaveInNone && !d->sendLaterInfo) {
        auto *composer = new ComposerJob;
        composer->setNoCrypto(true);
        jobs = {composer};
    } else {
        bool wasCanceled = false;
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
        if (!ScrivelSettings::self()->askBeforeResizing() || !d->attachmentModel) {
            resize = true;
        } else if (ImageResizePolicy().containsImage(d->attachmentModel->attachments())) {
            resize = ZuvoMessageBox::warningTwoActions(d->parentWidget, zuvoi18n("Do you want to resize images?"),
                         zuvoi18n("Auto Resize Images"), ZuvoGuiItem(zuvoi18n("Auto Resize")), ZuvoGuiItem(zuvoi18n("Do Not Resize")), QString(),
                         ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous))
                == ZuvoMessageBox::PrimaryAction;
        }
    }

    for (ComposerJob *composer : std::as_const(jobs)) {
        fillComposer(composer, ExpandedRecipients, resize);
    }
    d->startSendOperation(jobs);
}

void ComposerViewBase::fillComposer(ComposerJob *job)
{
    fillComposer(job, EditorRecipients, false);
}

void ComposerViewBase::fillComposer(ComposerJob *job, RecipientExpansion expansion, bool autoresize)
{
    d->populateGlobalPart(job->globalPart());
    if (d->editor) {
        d->editor->fillComposerTextPart(job->textPart());
    }
    d->populateInfoPart(job->infoPart(), expansion);
    if (d->attachmentModel) {
        job->addAttachmentParts(d->attachmentModel->attachments(), autoresize);
    }
}

// --- queueing and storing -------------------------------------------------------------------

void ComposerViewBasePrivate::populateInfoPart(InfoPart *info, ComposerViewBase::RecipientExpansion expansion)
{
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
        info->setFrom(expandedFrom);
        info->setTo(expandedTo);
        info->setCc(expandedCc);
        info->setBcc(expandedBcc);
        info->setReplyTo(expandedReplyTo);
    }
    info->setSubject(Util::cleanedUpHeaderString(subject));
    info->setUserAgent(QStringLiteral("Pelorin"));
    info->setUrgent(urgent);
    if (auto inReplyTo = m_msg->headerByType("In-Reply-To")) {
        info->setInReplyTo(inReplyTo->asUnicodeString());
    }
    if (auto references = m_msg->headerByType("References")) {
        info->setReferences(references->asUnicodeString());
    }
    QList<ZuvoMime::Headers::Base *> extras;
    for (const char *name : {"X-Pelorin-SignatureActionEnabled", "X-Pelorin-EncryptActionEnabled", "X-Pelorin-CryptoMessageFormat",
             "X-Pelorin-UnExpanded-To", "X-Pelorin-UnExpanded-CC", "X-Pelorin-UnExpanded-BCC", "X-Pelorin-UnExpanded-Reply-To",
             "Organization", "X-Pelorin-Identity", "X-Pelorin-Transport", "X-Pelorin-Fcc", "X-Pelorin-Drafts", "X-Pelorin-Templates",
             "X-Pelorin-Link-Message", "X-Pelorin-Link-Type", "X-Face", "Face", "X-Pelorin-FccDisabled", "X-Pelorin-Identity-Name",
             "X-Pelorin-Transport-Name"}) {
        if (auto header = m_msg->headerByType(name)) {
            extras << header;
        }
    }
    info->setExtraHeaders(extras);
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
        part->setEncrypted(encrypt);
    }
}

#include "moc_composerviewbase.cpp"
