// The controller's attachment actions: open (after the attachment dialog), open with, view,
// save, copy, delete, properties, scroll to, reply to an encapsulated message, save as mbox, and
// the header's attachment list (written by AttachmentQuickList).
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/viewer/attachmentdialog.h"
#include "vistrel/viewer/attachmentnodes_p.h"
#include "vistrel/viewer/attachmenttemporaryfiles_p.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "arborel/nodehelper.h"
#include "arborel/util.h"
#include "medulo/core/attachmentpropertiesdialog.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/job.h"
#include "olvenda/messageflags.h"
#include "olvenda/session.h"
#include "prismar/webenginescript.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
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
#include <QFontMetrics>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QVBoxLayout>

using namespace Vistrel;
using namespace Vistrel::AttachmentNodes;

namespace
{
// The type whose preferred application may open the file. A program, script or desktop entry,
// by the sender's label or by the file's data, never reaches an application that would run it:
// the text ones go to the text application, the binary ones to none.
QString typeForOpening(const QString &type, const QString &localFile)
{
    const QString detected = localFile.isEmpty() ? QString() : ZuvoIO::detectedMimeType(localFile);
    QString executable;
    if (ZuvoIO::isExecutableType(type)) {
        executable = type;
    } else if (!detected.isEmpty() && ZuvoIO::isExecutableType(detected)) {
        executable = detected;
    }
    if (executable.isEmpty()) {
        return type;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForName(executable);
    if (mime.inherits(QStringLiteral("text/plain"))) {
        return QStringLiteral("text/plain");
    }
    return {};
}

QString typeNameOfFile(const QUrl &url)
{
    const QString name = url.isLocalFile() ? url.toLocalFile() : url.fileName();
    return Arborel::Util::mimetype(name).name();
}

void showPropertiesDialog(ZuvoMime::Content *node, QWidget *parent)
{
    auto dialog = new Medulo::AttachmentPropertiesDialog(node, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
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

void ViewerPrivate::openAttachment(ZuvoMime::Content *node, const QUrl &url)
{
    if (!node || isDeleted(node)) {
        return;
    }
    if (mimeTypeOf(node) == "message/external-body") {
        const QString target = node->contentType()->parameter(QStringLiteral("url"));
        if (!target.isEmpty()) {
            auto job = new ZuvoIO::OpenUrlJob(QUrl(target), QStringLiteral("text/html"));
            job->setUiDelegate(
                ZuvoIO::createDefaultJobUiDelegate(ZuvoJobUiDelegate::AutoHandlingEnabled, q));
            job->start();
            return;
        }
    }
    if (const auto inner = encapsulatedMessage(node)) {
        Q_EMIT showMessage(standaloneCopy(inner), mOverrideEncoding);
        return;
    }

    // The desktop is never handed the file directly: its opener would run programs and desktop
    // entries. The user decides first, then the preferred application of a safe type opens it.
    const QMimeDatabase db;
    QMimeType mimeType = db.mimeTypeForName(QString::fromLatin1(mimeTypeOf(node)));
    QUrl target = url;
    if (target.isEmpty()) {
        target = mNodeHelper->tempFileUrlFromNode(node);
    }
    if (target.isEmpty()) {
        target = QUrl::fromLocalFile(mNodeHelper->writeNodeToTempFile(node));
    }
    if (!mimeType.isValid() || mimeType.name() == QLatin1String("application/octet-stream")) {
        mimeType = db.mimeTypeForName(typeNameOfFile(target));
    }
    const QString typeName = mimeType.name();
    const QString openType
        = typeForOpening(typeName, target.isLocalFile() ? target.toLocalFile() : QString());
    const ZuvoService::Ptr offer = openType.isEmpty()
        ? ZuvoService::Ptr()
        : ZuvoApplicationTrader::preferredService(openType);

    QPointer<ViewerPrivate> guard(this);
    int answer = AttachmentDialog::Cancel;
    {
        AttachmentDialog dialog(mMainWindow, Arborel::NodeHelper::fileName(node), offer,
            QStringLiteral("askSave_") + typeName);
        answer = dialog.exec();
    }
    // The dialog runs its own event loop, in which the viewer may have gone or changed message.
    if (!guard || !mMessage || !isNodeOfShownMessage(node)) {
        return;
    }
    switch (answer) {
    case AttachmentDialog::OpenWith:
        attachmentOpenWith(node);
        break;
    case AttachmentDialog::Open:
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

bool ViewerPrivate::isNodeOfShownMessage(const ZuvoMime::Content *node) const
{
    if (!node || !mMessage) {
        return false;
    }
    const ZuvoMime::Content *top = node->topLevel();
    if (top == mMessage.get()) {
        return true;
    }
    if (mMimePartTree) {
        const ZuvoMime::Content *root = mMimePartTree->mimePartModel()->root();
        if (root && top == root) {
            return true;
        }
    }
    // Extra contents (decrypted parts) of the message stand for its nodes.
    return extraContentsOfShownMessage().contains(const_cast<ZuvoMime::Content *>(top));
}

QList<ZuvoMime::Content *> ViewerPrivate::extraContentsOfShownMessage() const
{
    QList<ZuvoMime::Content *> result;
    if (!mMessage) {
        return result;
    }
    QList<ZuvoMime::Content *> pending { mMessage.get() };
    while (!pending.isEmpty()) {
        ZuvoMime::Content *node = pending.takeFirst();
        const auto extras = mNodeHelper->extraContents(node);
        for (ZuvoMime::Content *extra : extras) {
            result.append(extra);
            pending.append(extra);
        }
        pending.append(node->contents());
    }
    return result;
}

ZuvoService::Ptr ViewerPrivate::getServiceOffer(ZuvoMime::Content *node, bool *shownInViewer)
{
    if (shownInViewer) {
        *shownInViewer = false;
    }
    const QString file = mNodeHelper->writeNodeToTempFile(node);
    const QMimeDatabase db;
    QMimeType mimeType = db.mimeTypeForName(QString::fromLatin1(mimeTypeOf(node)));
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

void ViewerPrivate::attachmentOpen(ZuvoMime::Content *node)
{
    bool shownInViewer = false;
    const ZuvoService::Ptr offer = getServiceOffer(node, &shownInViewer);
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

void ViewerPrivate::attachmentOpenWith(ZuvoMime::Content *node, const ZuvoService::Ptr &offer)
{
    QString path = mNodeHelper->writeNodeToTempFile(node);
    if (path.isEmpty()) {
        ZuvoMessageBox::error(mMainWindow,
            zuvoi18n("The attachment could not be written to a temporary file."),
            zuvoi18n("Open Attachment"));
        return;
    }
    // The application gets a copy of its own, which stays while the message is shown and goes
    // with it (or, while the application still holds it open, when this program ends).
    QString directory;
    const QString copy = mAttachmentCopies->copyIntoPrivateDirectory(path,
        QUrl::fromLocalFile(path).fileName(), QStringLiteral("pelorin_vistrel_attachment_XXXXXX"));
    if (!copy.isEmpty()) {
        path = copy;
        directory = QFileInfo(copy).absolutePath();
    }
    QFile::setPermissions(
        path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    auto job = new ZuvoIO::ApplicationLauncherJob(offer);
    job->setUrls({ QUrl::fromLocalFile(path) });
    job->setRunFlags(ZuvoIO::ApplicationLauncherJob::DeleteTemporaryFiles);
    job->setUiDelegate(
        ZuvoIO::createDefaultJobUiDelegate(ZuvoJobUiDelegate::AutoHandlingEnabled, mMainWindow));
    connect(job, &ZuvoJob::result, this, [this, path, directory](ZuvoJob *job) {
        if (!job->error()) {
            return;
        }
        if (directory.isEmpty()) {
            // The node helper's own file: it stays for the page, only the copy would go.
            return;
        }
        mAttachmentCopies->remove(directory);
    });
    job->start();
}

void ViewerPrivate::attachmentView(ZuvoMime::Content *node)
{
    if (!node) {
        return;
    }
    if (const auto inner = encapsulatedMessage(node)) {
        Q_EMIT showMessage(inner, mOverrideEncoding);
        return;
    }
    const QByteArray type = mimeTypeOf(node);
    if (type == "text/x-vcard" || type == "text/directory") {
        showSinglePart(node);
        return;
    }
    bool html = false;
    switch (mDisplayFormatMessageOverwrite) {
    case Viewer::UseGlobalSetting:
        html = mHtmlMailGlobalSetting;
        break;
    case Viewer::Html:
        html = true;
        break;
    default:
        break;
    }
    Q_EMIT showReader(node, html, mOverrideEncoding);
}

bool ViewerPrivate::deleteAttachment(ZuvoMime::Content *node, bool showWarning)
{
    if (!node || !node->parent()) {
        return true;
    }
    const QString title = zuvoi18nc("@title:window", "Delete Attachment");
    const QList<ZuvoMime::Content *> extras = extraContentsOfShownMessage();
    ZuvoMime::Content *target = node;
    if (mMessage && node->topLevel() != mMessage.get() && !extras.contains(node->topLevel())) {
        // A row of the structure tree stands in a copy of the message; the part to delete is the
        // one at the same place in the shown message. A part that exists only in decrypted data
        // has no such place.
        target = mMessage->content(node->index());
        if (!target || target->encodedContent() != node->encodedContent()) {
            target = nullptr;
        }
    }
    if (!target || extras.contains(target->topLevel())) {
        ZuvoMessageBox::error(mMainWindow,
            zuvoi18n("Deleting an attachment from an encrypted or old-style mailman message is not "
                     "supported."),
            title);
        return true;
    }
    if (showWarning) {
        const auto answer = ZuvoMessageBox::warningContinueCancel(mMainWindow,
            zuvoi18n(
                "Deleting an attachment might invalidate any digital signature on this message."),
            title, ZuvoStandardGuiItem::del(), ZuvoStandardGuiItem::cancel(),
            QStringLiteral("DeleteAttachmentSignatureWarning"), ZuvoMessageBox::Notify);
        if (answer != ZuvoMessageBox::Continue) {
            return false;
        }
    }
    if (!mMessageItem.isValid()) {
        qCWarning(VISTREL_LOG) << "The message is not stored; its attachments cannot be deleted";
        return false;
    }
    if (mMimePartTree) {
        setMimePartTreeRoot(nullptr);
    }
    if (!Util::deleteAttachment(target)) {
        return false;
    }
    if (mMimePartTree) {
        setMimePartTreeRoot(mMessage.get());
    }
    // The write keeps the revision check: a flag set elsewhere since the message was shown is
    // not overwritten; the user hears of the conflict instead.
    Olvenda::ItemModifyJob *job
        = Util::storeMessageAfterDeletion(mMessageItem, *mMessage, mSession);
    connect(job, &ZuvoJob::result, this, &ViewerPrivate::itemModifiedResult);
    return true;
}

void ViewerPrivate::itemModifiedResult(ZuvoJob *job)
{
    auto *modify = qobject_cast<Olvenda::ItemModifyJob *>(job);
    if (!job->error()) {
        if (modify && modify->item().id() == mMessageItem.id()) {
            showMessageItem(modify->item(), Arborel::UpdateMode::Force);
        }
        return;
    }
    qCWarning(VISTREL_LOG) << "Item update failed:" << job->errorString();
    const QString title = zuvoi18nc("@title:window", "Delete Attachment");
    if (job->error() == Olvenda::Job::RevisionConflict) {
        ZuvoMessageBox::error(mMainWindow,
            zuvoi18n("The message was changed elsewhere while the attachment was being deleted. "
                     "Nothing was deleted; please try again."),
            title);
    } else {
        ZuvoMessageBox::error(mMainWindow,
            zuvoi18n("The attachment could not be deleted: %1", job->errorString()), title);
    }
    // The page shows the placeholder of a deletion that did not happen: show what is stored.
    if (modify && modify->item().id() == mMessageItem.id() && mMessageItem.isValid()) {
        cancelPendingFetch();
        Olvenda::ItemFetchJob *fetch = createFetchJob(Olvenda::Item(mMessageItem.id()));
        mFetchJob = fetch;
        connect(fetch, &ZuvoJob::result, q, [this](ZuvoJob *job) { onItemFetched(job); });
    }
}

void ViewerPrivate::saveAttachment(ZuvoMime::Content *node)
{
    if (const auto inner = encapsulatedMessage(node)) {
        QUrl url;
        if (Util::saveMessageInMboxAndGetUrl(url, { itemForMessage(inner) }, mMainWindow)) {
            showSavedFileFolderWidget({ url }, Adlet::OpenSavedFileFolderWidget::Attachment);
        }
        return;
    }
    QList<QUrl> urls;
    if (Util::saveContentsToDisk(mMainWindow, { node }, urls)) {
        showSavedFileFolderWidget(urls, Adlet::OpenSavedFileFolderWidget::Attachment);
    }
}

void ViewerPrivate::copyAttachments(const QList<ZuvoMime::Content *> &contents)
{
    auto data = std::make_unique<AttachmentClipboardData>();
    QList<QUrl> urls;
    for (ZuvoMime::Content *node : contents) {
        if (!node) {
            continue;
        }
        const QString file = mNodeHelper->writeNodeToTempFile(node);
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
        const auto *ct = node->contentType(false);
        const bool isText = !ct || ct->isText();
        // Text goes as text, decoded by its charset; other data as the bytes of its type.
        if (isText && !data->hasText()) {
            data->setText(node->decodedText());
        }
        if (!data->hasFormat(format)) {
            QFile in(copy);
            if (in.open(QIODevice::ReadOnly)) {
                data->setData(format, in.readAll());
            }
        }
    }
    if (urls.isEmpty()) {
        return;
    }
    data->setUrls(urls);
    QApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

void ViewerPrivate::scrollToAttachment(ZuvoMime::Content *node)
{
    if (!node) {
        return;
    }
    const QString anchor = QLatin1String("attachmentDiv") + node->index().toString();
    mViewer->scrollToAnchor(anchor);
    // Every earlier mark goes, however deep its part sits in the message.
    mViewer->runJavaScriptInWordId(
        QStringLiteral("document.querySelectorAll('[id^=\"attachmentDiv\"]').forEach(function(e){"
                       "e.removeAttribute(\"style\");});"));
    if (!mNodeHelper->isNodeDisplayedHidden(node)) {
        mViewer->runJavaScriptInWordId(Prismar::WebEngineScript::setStyleToElement(
            anchor, QStringLiteral("border:2px solid %1").arg(cssHelper()->pgpWarnColor().name())));
    }
}

void ViewerPrivate::replyMessageToAuthor(ZuvoMime::Content *node)
{
    if (const auto inner = encapsulatedMessage(node)) {
        Q_EMIT replyMessageTo(inner, false);
    }
}

void ViewerPrivate::replyMessageToAll(ZuvoMime::Content *node)
{
    if (const auto inner = encapsulatedMessage(node)) {
        Q_EMIT replyMessageTo(inner, true);
    }
}

void ViewerPrivate::showSavedFileFolderWidget(const QList<QUrl> &urls, int fileType)
{
    if (!mOpenSavedFileFolderWidget) {
        mOpenSavedFileFolderWidget = new Adlet::OpenSavedFileFolderWidget(mReaderBox);
        mOpenSavedFileFolderWidget->setObjectName(QStringLiteral("opensavefilefolderwidget"));
        mReaderBoxLayout->insertWidget(0, mOpenSavedFileFolderWidget);
    }
    mOpenSavedFileFolderWidget->setUrls(
        urls, static_cast<Adlet::OpenSavedFileFolderWidget::FileType>(fileType));
}

void ViewerPrivate::showOpenAttachmentFolderWidget(const QList<QUrl> &urls)
{
    showSavedFileFolderWidget(urls, Adlet::OpenSavedFileFolderWidget::Attachment);
}

void ViewerPrivate::releaseAttachmentFiles()
{
    mCurrentContent = nullptr;
    mAttachmentCopies->removeAll();
}

void ViewerPrivate::readAttachmentColors()
{
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    mForegroundError = scheme.foreground(ZuvoColorScheme::NegativeText).color();
    mBackgroundError = scheme.background(ZuvoColorScheme::NegativeBackground).color();
    mAttachmentList->readColors();
}

QString ViewerPrivate::attachmentListHtml()
{
    if (!mForegroundError.isValid() || !mAttachmentList->background().isValid()) {
        readAttachmentColors();
    }
    if (!mMessage || !mHeaderStylePlugin) {
        return {};
    }
    return mAttachmentList->pageList(mMessage.get(), mHeaderStylePlugin,
        cssHelper()->bodyFont(mHtmlHeadSettings.fixedFont, false));
}

void ViewerPrivate::slotHandleAttachment(int action)
{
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
        showPropertiesDialog(mCurrentContent, mMainWindow);
        break;
    case Viewer::Delete:
        if (!deleteAttachment(mCurrentContent)) {
            qCWarning(VISTREL_LOG) << "Impossible to delete attachment";
        }
        break;
    case Viewer::Copy:
        copyAttachments({ mCurrentContent });
        break;
    case Viewer::ScrollTo:
        scrollToAttachment(mCurrentContent);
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

QList<ZuvoMime::Content *> ViewerPrivate::selectedMimeParts() const
{
    return mMimePartTree ? mMimePartTree->selectedContents() : QList<ZuvoMime::Content *>();
}

void ViewerPrivate::slotAttachmentOpen()
{
    const auto contents = selectedMimeParts();
    for (ZuvoMime::Content *content : contents) {
        attachmentOpen(content);
    }
}

void ViewerPrivate::slotAttachmentOpenWith()
{
    const auto contents = selectedMimeParts();
    for (ZuvoMime::Content *content : contents) {
        attachmentOpenWith(content);
    }
}

void ViewerPrivate::slotAttachmentView()
{
    const auto contents = selectedMimeParts();
    for (ZuvoMime::Content *content : contents) {
        attachmentView(content);
    }
}

void ViewerPrivate::slotAttachmentSaveAs()
{
    QList<QUrl> urls;
    if (Util::saveAttachments(selectedMimeParts(), mMainWindow, urls)) {
        showSavedFileFolderWidget(urls, Adlet::OpenSavedFileFolderWidget::Attachment);
    }
}

void ViewerPrivate::slotAttachmentSaveAll()
{
    if (!mMessage) {
        return;
    }
    QList<QUrl> urls;
    if (Util::saveAttachments(mMessage->attachments(), mMainWindow, urls)) {
        showSavedFileFolderWidget(urls, Adlet::OpenSavedFileFolderWidget::Attachment);
    }
}

void ViewerPrivate::slotAttachmentCopy()
{
    copyAttachments(selectedMimeParts());
}

void ViewerPrivate::slotAttachmentDelete()
{
    const auto contents = selectedMimeParts();
    if (contents.size() == 1) {
        deleteAttachment(contents.constFirst());
    }
}

void ViewerPrivate::slotAttachmentProperties()
{
    const auto contents = selectedMimeParts();
    for (ZuvoMime::Content *content : contents) {
        showPropertiesDialog(content, mMainWindow);
    }
}

void ViewerPrivate::slotOpenWithAction(QAction *action)
{
    const auto contents = selectedMimeParts();
    if (contents.size() == 1 && action) {
        attachmentOpenWith(contents.constFirst(), action->data().value<ZuvoService::Ptr>());
    }
}

void ViewerPrivate::slotOpenWithActionCurrentContent(QAction *action)
{
    if (mCurrentContent && action) {
        attachmentOpenWith(mCurrentContent, action->data().value<ZuvoService::Ptr>());
    }
}

void ViewerPrivate::slotOpenWithDialog()
{
    const auto contents = selectedMimeParts();
    if (contents.size() == 1) {
        attachmentOpenWith(contents.constFirst());
    }
}

void ViewerPrivate::slotOpenWithDialogCurrentContent()
{
    if (mCurrentContent) {
        attachmentOpenWith(mCurrentContent);
    }
}

void ViewerPrivate::slotSaveMessage()
{
    if (mMessageItem.hasPayload<std::shared_ptr<ZuvoMime::Message>>()) {
        if (!Util::saveMessageInMbox({ mMessageItem }, mMainWindow)) {
            qCWarning(VISTREL_LOG) << "Impossible to save as mbox";
        }
    } else if (mMessageItem.isValid()) {
        qCWarning(VISTREL_LOG) << "Payload is not a MessagePtr!";
    }
}
