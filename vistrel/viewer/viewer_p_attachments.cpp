// What the controller keeps of attachments: the host through which AttachmentActions sees it,
// scrolling to an attachment on the page, and the header's attachment list (written by
// AttachmentQuickList).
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
    // Holds the controller without owning it, so the viewer must outlive this host. The overrides
    // reach into its private members directly.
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
        // The part tree is optional, so callers must be ready for null here; selectedParts answers
        // the same case with an empty list.
        return d->mMimePartTree ? d->mMimePartTree->mimePartModel()->root() : nullptr;
    }
    void setTreeRoot(ZuvoMime::Content *root) override
    {
        // With no part tree there is nothing to re-root, and the call is dropped silently.
        if (d->mMimePartTree) {
            d->setMimePartTreeRoot(root);
        }
    }
    void showMessage(const std::shared_ptr<ZuvoMime::Message> &message) override
    {
        Q_EMIT d->q->showMessage(message, d->mOverrideEncoding);
    }
    void showInReader(ZuvoMime::Content *node) override
    {
        // Works out the HTML flag for a separate reader window. UseGlobalSetting takes the
        // configured default and Html gives true; any other format keeps false, even when the
        // global setting prefers HTML.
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
        Q_EMIT d->q->showReader(node, html, d->mOverrideEncoding);
    }
    void showSinglePart(ZuvoMime::Content *node) override { d->showSinglePart(node); }
    void showStoredItem(const Olvenda::Item &item) override
    {
        d->showMessageItem(item, Arborel::UpdateMode::Force);
    }
    void fetchStoredItem(Olvenda::Item::Id id) override
    {
        // Cancelled before mFetchJob is overwritten, as that member holds one job at a time and
        // the pointer to the earlier one would be lost.
        d->cancelPendingFetch();
        Olvenda::ItemFetchJob *fetch = d->createFetchJob(Olvenda::Item(id));
        d->mFetchJob = fetch;
        // The lambda captures the controller and not this host, so the result can still be
        // delivered after the host is gone. With the viewer widget as context, the connection ends
        // when that widget is destroyed.
        QObject::connect(fetch, &ZuvoJob::result, d->q,
            [viewer = d](ZuvoJob *job) { viewer->onItemFetched(job); });
    }
    // Index 0 puts the bar at the top of the reader column, above the web view.
    void placeSavedFilesBar(QWidget *bar) override { d->mReaderBoxLayout->insertWidget(0, bar); }
    QList<ZuvoMime::Content *> selectedParts() const override
    {
        return d->mMimePartTree ? d->mMimePartTree->selectedContents()
                                : QList<ZuvoMime::Content *>();
    }
    void scrollToAttachment(ZuvoMime::Content *node) override { d->scrollToAttachment(node); }
    void replyTo(const std::shared_ptr<ZuvoMime::Message> &message, bool replyToAll) override
    {
        Q_EMIT d->q->replyMessageTo(message, replyToAll);
    }

private:
    ViewerPrivate *const d;
};
}

std::unique_ptr<AttachmentActionsHost> Vistrel::makeAttachmentActionsHost(ViewerPrivate *viewer)
{
    return std::make_unique<ViewerAttachmentHost>(viewer);
}

// Scrolls to the part and moves the coloured frame to it. The anchor is built from the part's
// index: an index that reads 2.1 gives attachmentDiv2.1, so the rendered page must use the same
// ids. A null node leaves both scroll position and marking as they were.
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
    // A part displayed as hidden gets no frame. The page has been asked to scroll to it by then,
    // and the earlier mark is gone.
    if (!mNodeHelper->isNodeDisplayedHidden(node)) {
        mViewer->markAttachment(
            anchor, QStringLiteral("border:2px solid %1").arg(cssHelper()->pgpWarnColor().name()));
        // Remembered so that the next call can remove this frame.
        mMarkedAttachment = anchor;
    }
}

void ViewerPrivate::readAttachmentColors()
{
    mPageWriter->readErrorColors();
    mAttachmentList->readColors();
}

// Builds the header's attachment list for the current message. The result is empty when there is
// no message or no header style plugin.
QString ViewerPrivate::attachmentListHtml()
{
    // Colours are read on first need. Either half being unset triggers a read of both, and this
    // happens before the message check, so a call without a message can still load them.
    if (!mPageWriter->hasErrorColors() || !mAttachmentList->background().isValid()) {
        readAttachmentColors();
    }
    HeaderStylePlugin *plugin = mPageWriter->headerStylePlugin();
    if (!mMessage || !plugin) {
        return {};
    }
    return mAttachmentList->pageList(mMessage.get(), plugin,
        cssHelper()->bodyFont(mPageWriter->headSettings().fixedFont, false));
}
