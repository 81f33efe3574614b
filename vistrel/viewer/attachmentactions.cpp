// The attachment actions on their own: what opens, views, saves, copies and deletes a part sees
// of the viewer is AttachmentActionsHost.
#include "vistrel/viewer/attachmentactions_p.h"

#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/viewer/attachmentdialog.h"
#include "vistrel/viewer/attachmentnodes_p.h"
#include "vistrel/viewer/viewer.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "arborel/nodehelper.h"
#include "arborel/util.h"
#include "medulo/core/attachmentpropertiesdialog.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/job.h"
#include "olvenda/session.h"

#include "zuvocontacts/addressee.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/applicationlauncherjob.h"
#include "zuvoio/jobuidelegatefactory.h"
#include "zuvoio/openurljob.h"
#include "zuvoio/zuvoapplicationtrader.h"
#include "zuvoio/zuvofileitemactions.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>

using namespace Vistrel;
using namespace Vistrel::AttachmentNodes;

namespace
{
// The type whose preferred application may open the file. A program, script or desktop entry,
// by the sender's label or by the file's data, never reaches an application that would run it:
// the text ones go to the text application, the binary ones to none.
QString typeForOpening(const QString &type, const QString &localFile)
{
    // Without a local file there is no data to look at, so `detected` stays empty and only the
    // declared type can mark the part as executable.
    const QString detected = localFile.isEmpty() ? QString() : ZuvoIO::detectedMimeType(localFile);
    QString executable;
    // The declared type is checked first and wins: if both it and the detected type are
    // executable, the text or binary decision below is made on the declared one.
    if (ZuvoIO::isExecutableType(type)) {
        executable = type;
    } else if (!detected.isEmpty() && ZuvoIO::isExecutableType(detected)) {
        executable = detected;
    }
    // Neither type is executable, so the declared type is returned as it came, even where the data
    // suggests a different one.
    if (executable.isEmpty()) {
        return type;
    }
    // A name the database does not know gives an invalid type, which does not inherit text/plain
    // and so ends at the empty result below.
    const QMimeType mime = QMimeDatabase().mimeTypeForName(executable);
    if (mime.inherits(QStringLiteral("text/plain"))) {
        return QStringLiteral("text/plain");
    }
    // The empty string means that no application may be looked up. Both callers test for it and
    // carry on with a null service instead of asking the trader.
    return {};
}

QString typeNameOfFile(const QUrl &url)
{
    // A local URL passes its whole path on, any other URL only the last piece of its path: one
    // ending in a/report.pdf is looked up as report.pdf.
    const QString name = url.isLocalFile() ? url.toLocalFile() : url.fileName();
    return Arborel::Util::mimetype(name).name();
}

void showPropertiesDialog(ZuvoMime::Content *node, QWidget *parent)
{
    // `show()` returns at once and the dialog outlives this function. It deletes itself when
    // closed, so no pointer to it is kept.
    auto dialog = new Medulo::AttachmentPropertiesDialog(node, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// Runs the action on the parts in list order. The slots pass the list that `selectedParts()`
// returned before the loop, so a selection that changes during an action does not alter which
// parts are visited.
template <typename Action> void forEachPart(const QList<ZuvoMime::Content *> &parts, Action action)
{
    for (ZuvoMime::Content *part : parts) {
        action(part);
    }
}

// What the clipboard gets for copied attachments: the data itself under each part's type, and
// private copies of the files for programs that take file names. The copies live exactly as
// long as the clipboard holds this data.
class AttachmentClipboardData : public QMimeData
{
public:
    AttachmentTemporaryFiles files;
};
}

// Takes ownership of the host, which stays the same for the whole life of this object. It must not
// be null, since the methods use it without a test.
AttachmentActions::AttachmentActions(std::unique_ptr<AttachmentActionsHost> host)
    : mHost(std::move(host))
{ }

AttachmentActions::~AttachmentActions() = default;

// Works through the cases in order: a link to an external body, an encapsulated message, then
// everything else. Only the last case needs a file and brings up the dialog; the first two return
// before it.
void AttachmentActions::openAttachment(ZuvoMime::Content *node, const QUrl &url)
{
    if (!node || isDeleted(node)) {
        return;
    }
    if (mimeTypeOf(node) == "message/external-body") {
        // An external-body part without a `url` parameter is not refused here; it falls through
        // and is treated like any other part.
        const QString target = node->contentType()->parameter(QStringLiteral("url"));
        if (!target.isEmpty()) {
            auto job = new ZuvoIO::OpenUrlJob(QUrl(target), QStringLiteral("text/html"));
            job->setUiDelegate(ZuvoIO::createDefaultJobUiDelegate(
                ZuvoJobUiDelegate::AutoHandlingEnabled, mHost->viewerWidget()));
            job->start();
            return;
        }
    }
    if (const auto inner = encapsulatedMessage(node)) {
        mHost->showMessage(standaloneCopy(inner));
        return;
    }

    // The desktop is never handed the file directly: its opener would run programs and desktop
    // entries. The user decides first, then the preferred application of a safe type opens it.
    const QMimeDatabase db;
    QMimeType mimeType = db.mimeTypeForName(QString::fromLatin1(mimeTypeOf(node)));
    QUrl target = url;
    // The file is looked for from the cheapest source on: the caller's URL, then a file the node
    // helper already has, and only then one freshly written. If writing gives an empty path,
    // `target` stays empty and no local file is inspected.
    if (target.isEmpty()) {
        target = mHost->nodeHelper()->tempFileUrlFromNode(node);
    }
    if (target.isEmpty()) {
        target = QUrl::fromLocalFile(mHost->nodeHelper()->writeNodeToTempFile(node));
    }
    // An unknown or octet-stream label says nothing about the content, so the file decides
    // instead. A more specific label is kept: a part declared text/plain stays text/plain even if
    // its name ends in .pdf.
    if (!mimeType.isValid() || mimeType.name() == QLatin1String("application/octet-stream")) {
        mimeType = db.mimeTypeForName(typeNameOfFile(target));
    }
    const QString typeName = mimeType.name();
    // `openType` only selects the application and may differ from `typeName` or be empty. The
    // dialog's key below still uses `typeName`, so a part of type image/png asks under
    // askSave_image/png.
    const QString openType
        = typeForOpening(typeName, target.isLocalFile() ? target.toLocalFile() : QString());
    const ZuvoService::Ptr offer = openType.isEmpty()
        ? ZuvoService::Ptr()
        : ZuvoApplicationTrader::preferredService(openType);

    // This object may be deleted while the dialog is open. The pointer turns null then, which is
    // why it is tested before `mHost`, a member, is touched again.
    QPointer<AttachmentActions> guard(this);
    int answer = AttachmentDialog::Cancel;
    {
        AttachmentDialog dialog(mHost->dialogParent(), Arborel::NodeHelper::fileName(node), offer,
            QStringLiteral("askSave_") + typeName);
        answer = dialog.exec();
    }
    // The dialog runs its own event loop, in which the viewer may have gone or changed message.
    if (!guard || !mHost->message() || !isNodeOfShownMessage(node)) {
        return;
    }
    switch (answer) {
    // No application is passed, so the launcher job lets the user choose, even if a preferred one
    // was found.
    case AttachmentDialog::OpenWith:
        attachmentOpenWith(node);
        break;
    case AttachmentDialog::Open:
        // The offer found before the dialog is reused. Without one, `attachmentOpen` looks again
        // by its own route, which can show a contact card in the viewer or end at the application
        // chooser.
        if (offer) {
            attachmentOpenWith(node, offer);
        } else {
            attachmentOpen(node);
        }
        break;
    case AttachmentDialog::Save:
        saveAttachment(node);
        break;
    default:
        qCDebug(VISTREL_LOG) << "Canceled opening attachment";
        break;
    }
}

// Compares roots by identity, not by content. A node counts as belonging to the shown message if
// its topmost node is the message itself, the structure tree's copy, or one of the extra contents;
// without a message the answer is false.
bool AttachmentActions::isNodeOfShownMessage(const ZuvoMime::Content *node) const
{
    const ZuvoMime::Message *message = mHost->message();
    if (!node || !message) {
        return false;
    }
    const ZuvoMime::Content *top = node->topLevel();
    if (top == message) {
        return true;
    }
    const ZuvoMime::Content *root = mHost->treeRoot();
    if (root && top == root) {
        return true;
    }
    // Extra contents (decrypted parts) of the message stand for its nodes.
    return extraContentsOfShownMessage().contains(const_cast<ZuvoMime::Content *>(top));
}

// Walks the message breadth first and gathers the contents the node helper keeps beside the nodes.
// The result holds only the roots of those extra trees, not the nodes below them.
QList<ZuvoMime::Content *> AttachmentActions::extraContentsOfShownMessage() const
{
    QList<ZuvoMime::Content *> result;
    ZuvoMime::Message *message = mHost->message();
    if (!message) {
        return result;
    }
    QList<ZuvoMime::Content *> pending { message };
    while (!pending.isEmpty()) {
        ZuvoMime::Content *node = pending.takeFirst();
        const auto extras = mHost->nodeHelper()->extraContents(node);
        for (ZuvoMime::Content *extra : extras) {
            result.append(extra);
            // An extra content is queued as well, because nodes inside it can have extras too. If
            // message M has extra E1, and a child of E1 has extra E2, then E1 is found on visiting
            // M, E2 on visiting that child, and the result is E1, E2.
            pending.append(extra);
        }
        pending.append(node->contents());
    }
    return result;
}

// Has three outcomes: a service; null with `shownInViewer` true, when the part is already on show;
// and null with it false, when no application was found or none may be used. The caller needs the
// flag to tell the two nulls apart.
ZuvoService::Ptr AttachmentActions::getServiceOffer(ZuvoMime::Content *node, bool *shownInViewer)
{
    if (shownInViewer) {
        *shownInViewer = false;
    }
    // The path serves twice below: to find a type when the label is missing or generic, and to let
    // `typeForOpening` examine the data.
    const QString file = mHost->nodeHelper()->writeNodeToTempFile(node);
    const QMimeDatabase db;
    QMimeType mimeType = db.mimeTypeForName(QString::fromLatin1(mimeTypeOf(node)));
    // Uses `inherits` rather than comparing names, so types derived from the contact type are also
    // shown here and not handed to an application.
    if (mimeType.isValid() && mimeType.inherits(ZuvoContacts::Addressee::mimeType())) {
        attachmentView(node);
        if (shownInViewer) {
            *shownInViewer = true;
        }
        return {};
    }
    if (!mimeType.isValid() || mimeType.name() == QLatin1String("application/octet-stream")) {
        mimeType = Arborel::Util::mimetype(file);
    }
    const QString openType = typeForOpening(mimeType.name(), file);
    if (openType.isEmpty()) {
        return {};
    }
    return ZuvoApplicationTrader::preferredService(openType);
}

void AttachmentActions::attachmentOpen(ZuvoMime::Content *node)
{
    bool shownInViewer = false;
    const ZuvoService::Ptr offer = getServiceOffer(node, &shownInViewer);
    // This test must come before the one on `offer`: a contact card also gives a null offer and
    // would otherwise bring up the application chooser on top of being shown.
    if (shownInViewer) {
        return;
    }
    if (!offer) {
        qCDebug(VISTREL_LOG) << "got no offer";
        // Nothing opens the type safely by itself: the user picks the application.
        attachmentOpenWith(node);
        return;
    }
    attachmentOpenWith(node, offer);
}

// Writes the part to a file, gives the application a private copy of it and starts the launch. It
// returns before the result is known; a failed launch is dealt with in the lambda below.
void AttachmentActions::attachmentOpenWith(ZuvoMime::Content *node, const ZuvoService::Ptr &offer)
{
    QString path = mHost->nodeHelper()->writeNodeToTempFile(node);
    if (path.isEmpty()) {
        ZuvoMessageBox::error(mHost->dialogParent(),
            zuvoi18n("The attachment could not be written to a temporary file."),
            zuvoi18n("Open Attachment"));
        return;
    }
    // The application gets a copy of its own, which stays while the message is shown and goes
    // with it (or, while the application still holds it open, when this program ends).
    QString directory;
    // The copy keeps the last piece of the path as its name, so a part written as report.pdf is
    // still called report.pdf in its new directory.
    const QString copy = mCopies.copyIntoPrivateDirectory(path,
        QUrl::fromLocalFile(path).fileName(), QStringLiteral("pelorin_vistrel_attachment_XXXXXX"));
    // If copying fails, `path` keeps naming the node helper's file and `directory` stays empty.
    // The empty `directory` later tells the result handler that there is no copy to remove.
    if (!copy.isEmpty()) {
        path = copy;
        directory = QFileInfo(copy).absolutePath();
    }
    // The owner's read and write bits are added to those already set, so a file with mode 0400
    // becomes 0600 and no permission is taken away.
    QFile::setPermissions(
        path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    auto job = new ZuvoIO::ApplicationLauncherJob(offer);
    job->setUrls({ QUrl::fromLocalFile(path) });
    job->setRunFlags(ZuvoIO::ApplicationLauncherJob::DeleteTemporaryFiles);
    job->setUiDelegate(ZuvoIO::createDefaultJobUiDelegate(
        ZuvoJobUiDelegate::AutoHandlingEnabled, mHost->dialogParent()));
    // With `this` as context the connection ends when this object goes, so the lambda cannot reach
    // a destroyed `mCopies`. The strings are captured by value because the locals are gone by
    // then. A successful launch leaves the copy in place until `release()`.
    connect(job, &ZuvoJob::result, this, [this, path, directory](ZuvoJob *job) {
        if (!job->error()) {
            return;
        }
        if (directory.isEmpty()) {
            // The node helper's own file: it stays for the page, only the copy would go.
            return;
        }
        mCopies.remove(directory);
    });
    job->start();
}

// Chooses how the viewer itself shows a part: an encapsulated message as a message, a contact card
// in place of the message, anything else in a reader of its own. The choice rests on the declared
// type alone; no file is written.
void AttachmentActions::attachmentView(ZuvoMime::Content *node)
{
    if (!node) {
        return;
    }
    if (const auto inner = encapsulatedMessage(node)) {
        mHost->showMessage(inner);
        return;
    }
    const QByteArray type = mimeTypeOf(node);
    if (type == "text/x-vcard" || type == "text/directory") {
        mHost->showSinglePart(node);
        return;
    }
    mHost->showInReader(node);
}

// Checks everything that can stop the deletion before changing the message, then removes the part
// and starts the write. True does not prove that something was deleted: it is also returned when
// there is nothing to delete, when the user was told it is unsupported, and while the write is
// still running.
bool AttachmentActions::deleteAttachment(ZuvoMime::Content *node, bool showWarning)
{
    // A node without a parent is the root of its tree and has nothing it could be removed from.
    if (!node || !node->parent()) {
        return true;
    }
    const QString title = zuvoi18nc("@title:window", "Delete Attachment");
    const QList<ZuvoMime::Content *> extras = extraContentsOfShownMessage();
    ZuvoMime::Message *message = mHost->message();
    ZuvoMime::Content *target = node;
    if (message && node->topLevel() != message && !extras.contains(node->topLevel())) {
        // A row of the structure tree stands in a copy of the message; the part to delete is the
        // one at the same place in the shown message. A part that exists only in decrypted data
        // has no such place.
        target = message->content(node->index());
        // The same place is not proof enough, as the tree's copy may be structured differently
        // from the shown message. Only a part with identical encoded content is accepted;
        // otherwise the null target leads to the refusal below.
        if (!target || target->encodedContent() != node->encodedContent()) {
            target = nullptr;
        }
    }
    // This catches both kinds of part: one with no counterpart in the shown message, and one that
    // lies directly in an extra content, which the lookup above leaves alone.
    if (!target || extras.contains(target->topLevel())) {
        ZuvoMessageBox::error(mHost->dialogParent(),
            zuvoi18n("Deleting an attachment from an encrypted or old-style mailman message is not "
                     "supported."),
            title);
        return true;
    }
    if (showWarning) {
        const auto answer = ZuvoMessageBox::warningContinueCancel(mHost->dialogParent(),
            zuvoi18n(
                "Deleting an attachment might invalidate any digital signature on this message."),
            title, ZuvoStandardGuiItem::del(), ZuvoStandardGuiItem::cancel(),
            QStringLiteral("DeleteAttachmentSignatureWarning"), ZuvoMessageBox::Notify);
        if (answer != ZuvoMessageBox::Continue) {
            return false;
        }
    }
    // Tested before the message is touched, so that a message that has no stored item does not
    // lose a part on screen alone.
    if (!mHost->messageItem().isValid()) {
        qCWarning(VISTREL_LOG) << "The message is not stored; its attachments cannot be deleted";
        return false;
    }
    mHost->setTreeRoot(nullptr);
    if (!Util::deleteAttachment(target)) {
        return false;
    }
    mHost->setTreeRoot(message);
    // The write keeps the revision check: a flag set elsewhere since the message was shown is
    // not overwritten; the user hears of the conflict instead.
    Olvenda::ItemModifyJob *job
        = Util::storeMessageAfterDeletion(mHost->messageItem(), *message, mHost->session());
    // The outcome arrives later in `itemModifiedResult`, by which time another message may be on
    // show.
    connect(job, &ZuvoJob::result, this, &AttachmentActions::itemModifiedResult);
    return true;
}

void AttachmentActions::itemModifiedResult(ZuvoJob *job)
{
    auto *modify = qobject_cast<Olvenda::ItemModifyJob *>(job);
    // Read when the job ends, not when it began. If a part of item 41 was deleted and the user has
    // moved on to item 42, the ids differ and the page is left alone.
    const Olvenda::Item shown = mHost->messageItem();
    if (!job->error()) {
        if (modify && modify->item().id() == shown.id()) {
            mHost->showStoredItem(modify->item());
        }
        return;
    }
    qCWarning(VISTREL_LOG) << "Item update failed:" << job->errorString();
    const QString title = zuvoi18nc("@title:window", "Delete Attachment");
    // A conflict gets its own text because trying again can help there; other errors show the
    // job's own message.
    if (job->error() == Olvenda::Job::RevisionConflict) {
        ZuvoMessageBox::error(mHost->dialogParent(),
            zuvoi18n("The message was changed elsewhere while the attachment was being deleted. "
                     "Nothing was deleted; please try again."),
            title);
    } else {
        ZuvoMessageBox::error(mHost->dialogParent(),
            zuvoi18n("The attachment could not be deleted: %1", job->errorString()), title);
    }
    // The page shows the placeholder of a deletion that did not happen: show what is stored.
    const Olvenda::Item current = mHost->messageItem();
    // The item was read afresh after the error box, during which the user can have gone to another
    // message. The item is fetched only if the one the job wrote is still on show and valid.
    if (modify && modify->item().id() == current.id() && current.isValid()) {
        mHost->fetchStoredItem(current.id());
    }
}

void AttachmentActions::saveAttachment(ZuvoMime::Content *node)
{
    // An encapsulated message is wrapped in an item and saved as an mbox file; every other part is
    // written to disk as its content.
    if (const auto inner = encapsulatedMessage(node)) {
        QUrl url;
        if (Util::saveMessageInMboxAndGetUrl(
                url, { itemForMessage(inner) }, mHost->dialogParent())) {
            showSavedFileFolderWidget({ url }, Adlet::OpenSavedFileFolderWidget::Attachment);
        }
        return;
    }
    QList<QUrl> urls;
    // `urls` is filled by the call, and the bar appears only if saving succeeded.
    if (Util::saveContentsToDisk(mHost->dialogParent(), { node }, urls)) {
        showSavedFileFolderWidget(urls, Adlet::OpenSavedFileFolderWidget::Attachment);
    }
}

void AttachmentActions::copyAttachments(const QList<ZuvoMime::Content *> &contents)
{
    // Owned here until the clipboard takes it. On the early return below it is destroyed along
    // with any private copies.
    auto data = std::make_unique<AttachmentClipboardData>();
    QList<QUrl> urls;
    for (ZuvoMime::Content *node : contents) {
        if (!node) {
            continue;
        }
        const QString file = mHost->nodeHelper()->writeNodeToTempFile(node);
        // A part that cannot be written or copied is left out, and the remaining ones are still
        // handled.
        if (file.isEmpty()) {
            continue;
        }
        // The node helper's files go with the next message; the clipboard's copy must not.
        const QString copy = data->files.copyIntoPrivateDirectory(
            file, QFileInfo(file).fileName(), QStringLiteral("pelorin_vistrel_clipboard_XXXXXX"));
        if (copy.isEmpty()) {
            continue;
        }
        urls.append(QUrl::fromLocalFile(copy));
        const QByteArray type = mimeTypeOf(node);
        const QString format
            = type.isEmpty() ? QStringLiteral("text/plain") : QString::fromLatin1(type);
        // The pointer can be null when the part has no content type; such a part counts as text,
        // in line with the text/plain fallback above.
        const auto *ct = node->contentType(false);
        const bool isText = !ct || ct->isText();
        // Text goes as text, decoded by its charset; other data as the bytes of its type.
        if (isText && !data->hasText()) {
            // Only the first text part supplies the plain text. For a.txt, b.html and c.txt the
            // clipboard gets the text of a.txt, the bytes of b.html as text/html and three file
            // URLs; c.txt is present only as a file.
            data->setText(node->decodedText());
        }
        // The clipboard data holds one entry per format, so the first part of a type wins and
        // later ones do not overwrite it.
        if (!data->hasFormat(format)) {
            QFile in(copy);
            if (in.open(QIODevice::ReadOnly)) {
                data->setData(format, in.readAll());
            }
        }
    }
    // Nothing could be copied, so the clipboard keeps what it held before.
    if (urls.isEmpty()) {
        return;
    }
    // Set after the loop on purpose: `hasText()` also answers true once URLs are present, so
    // setting them earlier would keep the decoded text out.
    data->setUrls(urls);
    // The clipboard takes ownership, hence `release()`. From here on the private copies last until
    // it drops this data.
    QApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

void AttachmentActions::showSavedFileFolderWidget(const QList<QUrl> &urls, int fileType)
{
    // The bar is made on first use and handed to the host once; later calls only replace the files
    // it lists.
    if (!mSavedFilesBar) {
        mSavedFilesBar = new Adlet::OpenSavedFileFolderWidget;
        mSavedFilesBar->setObjectName(QStringLiteral("opensavefilefolderwidget"));
        mHost->placeSavedFilesBar(mSavedFilesBar);
    }
    mSavedFilesBar->setUrls(
        urls, static_cast<Adlet::OpenSavedFileFolderWidget::FileType>(fileType));
}

void AttachmentActions::saveAttachments(const QList<ZuvoMime::Content *> &contents)
{
    QList<QUrl> urls;
    if (Util::saveAttachments(contents, mHost->dialogParent(), urls)) {
        showSavedFileFolderWidget(urls, Adlet::OpenSavedFileFolderWidget::Attachment);
    }
}

void AttachmentActions::showProperties(ZuvoMime::Content *node)
{
    showPropertiesDialog(node, mHost->dialogParent());
}

void AttachmentActions::release()
{
    // The node belongs to the message that is going. Clearing the pointer makes the popup slots do
    // nothing until a new part is set.
    mCurrentContent = nullptr;
    mCopies.removeAll();
}

void AttachmentActions::replyMessageToAuthor(ZuvoMime::Content *node)
{
    if (const auto inner = encapsulatedMessage(node)) {
        mHost->replyTo(inner, false);
    }
}

void AttachmentActions::replyMessageToAll(ZuvoMime::Content *node)
{
    if (const auto inner = encapsulatedMessage(node)) {
        mHost->replyTo(inner, true);
    }
}

void AttachmentActions::slotHandleAttachment(int action)
{
    // A popup action can arrive after `release()` has cleared the part; it is then ignored.
    if (!mCurrentContent) {
        return;
    }
    switch (action) {
    case Viewer::Open:
        attachmentOpen(mCurrentContent);
        break;
    case Viewer::OpenWith:
        attachmentOpenWith(mCurrentContent);
        break;
    case Viewer::View:
        attachmentView(mCurrentContent);
        break;
    case Viewer::Save:
        saveAttachment(mCurrentContent);
        break;
    case Viewer::Properties:
        showProperties(mCurrentContent);
        break;
    case Viewer::Delete:
        // The default warning is shown, and the log line also appears when the user declines it.
        if (!deleteAttachment(mCurrentContent)) {
            qCWarning(VISTREL_LOG) << "Impossible to delete attachment";
        }
        break;
    case Viewer::Copy:
        copyAttachments({ mCurrentContent });
        break;
    case Viewer::ScrollTo:
        mHost->scrollToAttachment(mCurrentContent);
        break;
    case Viewer::ReplyMessageToAuthor:
        replyMessageToAuthor(mCurrentContent);
        break;
    case Viewer::ReplyMessageToAll:
        replyMessageToAll(mCurrentContent);
        break;
    default:
        break;
    }
}

ZuvoMime::Content *AttachmentActions::singleSelectedPart() const
{
    const auto contents = mHost->selectedParts();
    return contents.size() == 1 ? contents.constFirst() : nullptr;
}

void AttachmentActions::slotAttachmentOpen()
{
    forEachPart(mHost->selectedParts(), [this](ZuvoMime::Content *part) { attachmentOpen(part); });
}

void AttachmentActions::slotAttachmentOpenWith()
{
    forEachPart(
        mHost->selectedParts(), [this](ZuvoMime::Content *part) { attachmentOpenWith(part); });
}

void AttachmentActions::slotAttachmentView()
{
    forEachPart(mHost->selectedParts(), [this](ZuvoMime::Content *part) { attachmentView(part); });
}

void AttachmentActions::slotAttachmentSaveAs()
{
    // All selected parts go into one call, unlike the slots that run an action for each part in
    // turn.
    saveAttachments(mHost->selectedParts());
}

void AttachmentActions::slotAttachmentSaveAll()
{
    if (ZuvoMime::Message *message = mHost->message()) {
        // Takes the attachments from the message and not from the selection, so it also works
        // without a structure tree.
        saveAttachments(message->attachments());
    }
}

void AttachmentActions::slotAttachmentCopy()
{
    copyAttachments(mHost->selectedParts());
}

void AttachmentActions::slotAttachmentDelete()
{
    // With no row or several rows selected nothing happens, and the user gets no notice.
    if (ZuvoMime::Content *part = singleSelectedPart()) {
        deleteAttachment(part);
    }
}

void AttachmentActions::slotAttachmentProperties()
{
    forEachPart(mHost->selectedParts(), [this](ZuvoMime::Content *part) { showProperties(part); });
}

void AttachmentActions::slotOpenWithAction(QAction *action)
{
    ZuvoMime::Content *part = singleSelectedPart();
    if (part && action) {
        // If the action carries no service, `value` gives a null pointer and the user is asked to
        // choose an application.
        attachmentOpenWith(part, action->data().value<ZuvoService::Ptr>());
    }
}

void AttachmentActions::slotOpenWithActionCurrentContent(QAction *action)
{
    if (mCurrentContent && action) {
        attachmentOpenWith(mCurrentContent, action->data().value<ZuvoService::Ptr>());
    }
}

void AttachmentActions::slotOpenWithDialog()
{
    if (ZuvoMime::Content *part = singleSelectedPart()) {
        attachmentOpenWith(part);
    }
}

void AttachmentActions::slotOpenWithDialogCurrentContent()
{
    if (mCurrentContent) {
        attachmentOpenWith(mCurrentContent);
    }
}

void AttachmentActions::slotSaveMessage()
{
    const Olvenda::Item item = mHost->messageItem();
    // The payload is checked before saving. A valid item without a message payload is logged
    // below, while having no stored item at all ends silently.
    if (item.hasPayload<std::shared_ptr<ZuvoMime::Message>>()) {
        if (!Util::saveMessageInMbox({ item }, mHost->dialogParent())) {
            qCWarning(VISTREL_LOG) << "Impossible to save as mbox";
        }
    } else if (item.isValid()) {
        qCWarning(VISTREL_LOG) << "Payload is not a MessagePtr!";
    }
}
