// The controller's attachment actions: open (after the attachment dialog), open with, view,
// save, copy, delete, properties, scroll to, reply to an encapsulated message, save as mbox, and
// the header's attachment list (written by AttachmentQuickList).
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/support/util.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/viewer/attachmentnodes_p.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "arborel/nodehelper.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/job.h"
#include "olvenda/session.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QAction>
#include <QVBoxLayout>

using namespace Vistrel;
using namespace Vistrel::AttachmentNodes;

namespace
{
// The viewer as its attachment actions see it.
class ViewerAttachmentHost final : public AttachmentActionsHost
{
public:
    explicit ViewerAttachmentHost(ViewerPrivate *viewer)
        : d(viewer)
    { }

    QWidget *dialogParent() const override { return d->mMainWindow; }
    QWidget *viewerWidget() const override { return d->q; }
    Arborel::NodeHelper *nodeHelper() const override { return d->mNodeHelper; }
    ZuvoMime::Message *message() const override { return d->mMessage.get(); }
    Olvenda::Item messageItem() const override { return d->mMessageItem; }
    Olvenda::Session *session() const override { return d->mSession; }
    const ZuvoMime::Content *treeRoot() const override
    {
        return d->mMimePartTree ? d->mMimePartTree->mimePartModel()->root() : nullptr;
    }
    void setTreeRoot(ZuvoMime::Content *root) override
    {
        if (d->mMimePartTree) {
            d->setMimePartTreeRoot(root);
        }
    }
    void showMessage(const std::shared_ptr<ZuvoMime::Message> &message) override
    {
        Q_EMIT d->showMessage(message, d->mOverrideEncoding);
    }
    void showInReader(ZuvoMime::Content *node) override
    {
        bool html = false;
        switch (d->mDisplayFormatMessageOverwrite) {
        case Viewer::UseGlobalSetting:
            html = d->mHtmlMailGlobalSetting;
            break;
        case Viewer::Html:
            html = true;
            break;
        default:
            break;
        }
        Q_EMIT d->showReader(node, html, d->mOverrideEncoding);
    }
    void showSinglePart(ZuvoMime::Content *node) override { d->showSinglePart(node); }
    void showStoredItem(const Olvenda::Item &item) override
    {
        d->showMessageItem(item, Arborel::UpdateMode::Force);
    }
    void fetchStoredItem(Olvenda::Item::Id id) override
    {
        d->cancelPendingFetch();
        Olvenda::ItemFetchJob *fetch = d->createFetchJob(Olvenda::Item(id));
        d->mFetchJob = fetch;
        QObject::connect(fetch, &ZuvoJob::result, d->q,
            [viewer = d](ZuvoJob *job) { viewer->onItemFetched(job); });
    }
    void placeSavedFilesBar(QWidget *bar) override { d->mReaderBoxLayout->insertWidget(0, bar); }

private:
    ViewerPrivate *const d;
};
}

std::unique_ptr<AttachmentActions> ViewerPrivate::makeAttachmentActions(ViewerPrivate *viewer)
{
    return std::make_unique<AttachmentActions>(std::make_unique<ViewerAttachmentHost>(viewer));
}

void ViewerPrivate::openAttachment(ZuvoMime::Content *node, const QUrl &url)
{
    mAttachments->openAttachment(node, url);
}

void ViewerPrivate::attachmentOpen(ZuvoMime::Content *node)
{
    mAttachments->attachmentOpen(node);
}

void ViewerPrivate::attachmentOpenWith(ZuvoMime::Content *node, const ZuvoService::Ptr &offer)
{
    mAttachments->attachmentOpenWith(node, offer);
}

void ViewerPrivate::attachmentView(ZuvoMime::Content *node)
{
    mAttachments->attachmentView(node);
}

bool ViewerPrivate::deleteAttachment(ZuvoMime::Content *node, bool showWarning)
{
    return mAttachments->deleteAttachment(node, showWarning);
}

void ViewerPrivate::saveAttachment(ZuvoMime::Content *node)
{
    mAttachments->saveAttachment(node);
}

void ViewerPrivate::copyAttachments(const QList<ZuvoMime::Content *> &contents)
{
    mAttachments->copyAttachments(contents);
}

void ViewerPrivate::showSavedFileFolderWidget(const QList<QUrl> &urls, int fileType)
{
    mAttachments->showSavedFileFolderWidget(urls, fileType);
}

void ViewerPrivate::scrollToAttachment(ZuvoMime::Content *node)
{
    if (!node) {
        return;
    }
    const QString anchor = QLatin1String("attachmentDiv") + node->index().toString();
    mViewer->scrollToAnchor(anchor);
    // One attachment is marked at a time, however deep its part sits in the message.
    if (!mMarkedAttachment.isEmpty()) {
        mViewer->removeAttachmentMarking(mMarkedAttachment);
        mMarkedAttachment.clear();
    }
    if (!mNodeHelper->isNodeDisplayedHidden(node)) {
        mViewer->markAttachment(
            anchor, QStringLiteral("border:2px solid %1").arg(cssHelper()->pgpWarnColor().name()));
        mMarkedAttachment = anchor;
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

void ViewerPrivate::showOpenAttachmentFolderWidget(const QList<QUrl> &urls)
{
    showSavedFileFolderWidget(urls, Adlet::OpenSavedFileFolderWidget::Attachment);
}

void ViewerPrivate::releaseAttachmentFiles()
{
    mAttachments->release();
}

void ViewerPrivate::readAttachmentColors()
{
    mPageWriter->readErrorColors();
    mAttachmentList->readColors();
}

QString ViewerPrivate::attachmentListHtml()
{
    if (!mPageWriter->hasErrorColors() || !mAttachmentList->background().isValid()) {
        readAttachmentColors();
    }
    if (!mMessage || !mHeaderStylePlugin) {
        return {};
    }
    return mAttachmentList->pageList(mMessage.get(), mHeaderStylePlugin,
        cssHelper()->bodyFont(mPageWriter->headSettings().fixedFont, false));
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
        mAttachments->showProperties(mCurrentContent);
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
    mAttachments->saveAttachments(selectedMimeParts());
}

void ViewerPrivate::slotAttachmentSaveAll()
{
    if (!mMessage) {
        return;
    }
    mAttachments->saveAttachments(mMessage->attachments());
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
        mAttachments->showProperties(content);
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
