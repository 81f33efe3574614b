// What follows the identity, the attachments added from outside and the reminder for a
// mentioned but missing attachment.
#include "composerviewbase.h"
#include "composerviewbase_p.h"

#include "medulo/core/attachmentpart.h"
#include "scrivel/assembly/scrivel_debug.h"
#include "scrivel/assembly/util.h"
#include "scrivel/attachments/attachmentcontrollerbase.h"
#include "scrivel/attachments/attachmentmodel.h"
#include "scrivel/editor/richtextcomposerng.h"
#include "scrivel/editor/richtextcomposersignatures.h"
#include "scrivel/editor/signaturecontroller.h"
#include "scrivel/recipients/recipientseditor.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identity.h"
#include "zuvoidentitymanagement/signature.h"
#include "zuvomime/types.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QIcon>
#include <QUrl>

using namespace Scrivel;

namespace
{
// Switches a composer from one identity's defaults to another's, passes files or raw bytes to the
// attachment controller, and asks the user what to do when the text mentions a file but none is
// attached. The work is done by widgets and controllers held in d, and a step whose target is null
// is skipped. The identity switch works on the difference between old and new values, so the
// caller must pass the identity that was in force until now. The reminder sends nothing itself:
// its caller acts on the returned answer.
void swapIdentityRecipients(
    RecipientsEditor *editor, const QString &oldText, const QString &newText, Recipient::Type type)
{
    // Equal texts leave the rows and the focus alone, so a default address the user has deleted
    // does not come back when both identities share it.
    if (oldText == newText) {
        return;
    }
    const auto oldBoxes = ZuvoMime::Types::Mailbox::listFromUnicodeString(oldText);
    for (const auto &mailbox : oldBoxes) {
        editor->removeRecipient(mailbox.prettyAddress(ZuvoMime::Types::Mailbox::QuoteNever), type);
    }
    const auto newBoxes = ZuvoMime::Types::Mailbox::listFromUnicodeString(newText);
    for (const auto &mailbox : newBoxes) {
        editor->addRecipient(mailbox.prettyAddress(ZuvoMime::Types::Mailbox::QuoteNever), type);
    }
    editor->setFocusBottom();
}
}

void ComposerViewBase::identityChanged(const ZuvoIdentityManagementCore::Identity &ident,
    const ZuvoIdentityManagementCore::Identity &oldIdent, bool msgCleared)
{
    if (d->recipientsEditor) {
        swapIdentityRecipients(d->recipientsEditor, oldIdent.bcc(), ident.bcc(), Recipient::BCC);
        swapIdentityRecipients(d->recipientsEditor, oldIdent.cc(), ident.cc(), Recipient::CC);
        swapIdentityRecipients(
            d->recipientsEditor, oldIdent.replyToAddr(), ident.replyToAddr(), Recipient::ReplyTo);
    }
    const auto oldSignature = ZuvoIdentityManagementCore::signatureOf(oldIdent);
    const auto newSignature = ZuvoIdentityManagementCore::signatureOf(ident);
    if (d->editor) {
        const bool replaced
            = d->editor->composerSignature()->replaceSignature(oldSignature, newSignature);
        // When no old signature was replaced, the new one is applied only if the message was
        // cleared or the old signature had no text. An old signature with text that is no longer
        // found leaves the editor's text as it is.
        if (!replaced && (msgCleared || oldSignature.rawText().isEmpty())
            && d->signatureController) {
            d->signatureController->applySignature(newSignature);
        }
        d->editor->setAutocorrectionLanguage(ident.autocorrectionLanguage());
    }
    if (d->attachmentController) {
        // Two separate facts: an identity may have a vCard file and still not ask for it to be
        // attached.
        d->attachmentController->setIdentityHasOwnVcard(!ident.vCardFile().isEmpty());
        d->attachmentController->setAttachOwnVcard(ident.attachVcard());
    }
}

void ComposerViewBase::addAttachment(const QUrl &url, const QString &name, bool synchronous)
{
    Q_UNUSED(name)
    qCDebug(SCRIVEL_LOG) << "adding attachment with url:" << url;
    if (!d->attachmentController) {
        return;
    }
    if (synchronous) {
        d->attachmentController->addAttachmentUrlSync(url);
    } else {
        d->attachmentController->addAttachment(url);
    }
}

void ComposerViewBase::addAttachment(const QString &name, const QString &fileName,
    const QString &charset, const QByteArray &data, const QByteArray &mimeType)
{
    // Empty data adds nothing and reports nothing, so a zero-byte file cannot come in through this
    // overload.
    if (data.isEmpty() || !d->attachmentController) {
        return;
    }
    auto part = Medulo::AttachmentPart::Ptr(new Medulo::AttachmentPart);
    part->setName(name);
    part->setFileName(fileName);
    part->setData(data);
    part->setCharset(charset.toLatin1());
    part->setMimeType(mimeType);
    d->attachmentController->addAttachment(part);
}

bool ComposerViewBase::hasMissingAttachments(const QStringList &keywords)
{
    if (keywords.isEmpty()) {
        return false;
    }
    // One attachment of any kind silences the reminder, even if the text speaks of two files. A
    // null model counts as nothing attached.
    if (d->attachmentModel && d->attachmentModel->rowCount() > 0) {
        return false;
    }
    if (!d->editor) {
        return false;
    }
    return Util::hasMissingAttachments(keywords, d->editor->document(), subject());
}

ComposerViewBase::AttachmentReminderAnswer ComposerViewBase::checkForMissingAttachments(
    const QStringList &keywords)
{
    if (!hasMissingAttachments(keywords)) {
        return NothingMissing;
    }
    const int answer = ZuvoMessageBox::warningTwoActionsCancel(d->editor,
        zuvoi18n("The message you have composed seems to refer to an attached file but you have "
                 "not attached anything.\n"
                 "Do you want to attach a file to your message?"),
        zuvoi18nc("@title:window", "File Attachment Reminder"),
        ZuvoGuiItem(
            zuvoi18nc("@action:button", "&Attach File..."), QStringLiteral("mail-attachment")),
        ZuvoGuiItem(zuvoi18nc("@action:button", "&Send as Is"), QStringLiteral("mail-send")),
        ZuvoStandardGuiItem::cancel(), QString(),
        ZuvoMessageBox::Options(ZuvoMessageBox::Notify | ZuvoMessageBox::Dangerous));
    if (answer == ZuvoMessageBox::Cancel) {
        return SendingCancelled;
    }
    if (answer == ZuvoMessageBox::PrimaryAction) {
        if (d->attachmentController) {
            d->attachmentController->showAddAttachmentFileDialog();
        }
        // Returned whether or not a file was picked in the dialog, so it is no proof that
        // something is now attached.
        return AttachmentDialogOpened;
    }
    // Reached for every answer other than Cancel and the primary action.
    return SendWithoutAttachment;
}
