/*
 * Takes a stored item, a bare message or a single part to the page the web view shows. Setting a
 * message clears the state of the last one, adopts the new one and calls update, which reaches
 * updateReaderWin either at once or through a single-shot timer. That method chooses what to draw
 * and hands over to the page writer, which calls back through ViewerPageWriterHost for the parse
 * and the body. A parse runs as prepareParse, the object tree parser, the renderer and
 * finishParse, which share the node helper made in the constructor. After the page has loaded,
 * slots restore the scroll position and notify the message-loaded handlers.
 */
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/viewer/csshelperholder_p.h"
#include "vistrel/viewer/printmessage_p.h"

#include "prismar/developertooldialog.h"
#include "vistrel/headers/headerstylemenumanager.h"
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/render/viewercommandlink.h"
#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/safety/dkimviewermenu.h"
#include "vistrel/safety/dkimwidgetinfo.h"
#include "vistrel/safety/viewerwarningbars.h"
#include "vistrel/support/abstractmessageloadedhandler.h"
#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"
#include "vistrel/viewer/mailsourceprismar.h"
#include "vistrel/viewer/mailviewersource.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/remotecontentmenu.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "medulo/dkim/dkimmanager.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"

#include "olvenda/errorattribute.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemfetchscope.h"
#include "olvenda/mailfolderroles.h"
#include "olvenda/mdnstateattribute.h"
#include "olvenda/messageparts.h"
#include "olvenda/monitor.h"
#include "olvenda/session.h"

#include "zuvocontacts/vcardconverter.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvomime/message.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QStringDecoder>
#include <QTimer>

#include <utility>

using namespace Vistrel;

namespace
{
// Looks at the direct children only and returns the first match, so a vCard nested deeper is not
// found. A child without a content type is skipped.
ZuvoMime::Content *findVCardChild(ZuvoMime::Content *node, const QByteArray &type)
{
    const auto children = node->contents();
    for (ZuvoMime::Content *child : children) {
        const auto *contentType = child->contentType(false);
        if (contentType && contentType->mimeType() == type) {
            return child;
        }
    }
    return nullptr;
}

// What the link handlers see of the controller. It only forwards, so the controller itself keeps
// no virtual operations beyond QObject's.
class ViewerUrlHandlerHost final : public URLHandlerHost
{
public:
    explicit ViewerUrlHandlerHost(ViewerPrivate *d)
        : d(d)
    { }

    std::shared_ptr<ZuvoMime::Message> message() const override { return d->mMessage; }
    Arborel::NodeHelper *nodeHelper() const override { return d->mNodeHelper; }
    QString commandToken() const override { return d->mLinks->commandToken(); }
    Viewer *viewer() const override { return d->q; }
    QWidget *mainWindow() const override { return d->mMainWindow; }

    // This setter and the four after it store a choice without rendering; a caller that wants to
    // see it on the page follows with update().
    void setDisplayFormatMessageOverwrite(Viewer::DisplayFormatMessage format) override
    {
        d->setDisplayFormatMessageOverwrite(format);
    }
    void setHtmlLoadExtOverride(bool override) override { d->mHtmlLoadExtOverride = override; }
    void setDecryptMessageOverwrite(bool overwrite) override
    {
        d->mDecryptMessageOverwrite = overwrite;
    }
    void setShowSignatureDetails(bool showDetails) override
    {
        d->mShowSignatureDetails = showDetails;
    }
    void setShowEncryptionDetails(bool showDetails) override
    {
        d->mShowEncryptionDetails = showDetails;
    }
    void update(Arborel::UpdateMode mode) override { d->update(mode); }
    void slotLevelQuote(int level) override
    {
        d->mLevelQuote = level;
        // Force renders within this call and saves the scroll position first, so the reader stays
        // at the same place; a delayed update does neither.
        d->update(Arborel::UpdateMode::Force);
    }
    void requestResourceOnline(Viewer::ResourceOnlineMode mode) override
    {
        Q_EMIT d->q->makeResourceOnline(mode);
    }

    void scrollToAnchor(const QString &anchor) override { d->mViewer->scrollToAnchor(anchor); }
    void scrollToAttachment(ZuvoMime::Content *node) override { d->scrollToAttachment(node); }
    void openAttachment(ZuvoMime::Content *node, const QUrl &url) override
    {
        d->mAttachments->openAttachment(node, url);
    }
    void showAttachmentPopup(ZuvoMime::Content *node, const QString &name, const QPoint &p) override
    {
        d->showAttachmentPopup(node, name, p);
    }
    void showOpenAttachmentFolderWidget(const QList<QUrl> &urls) override
    {
        d->mAttachments->showSavedFileFolderWidget(
            urls, Adlet::OpenSavedFileFolderWidget::Attachment);
    }
    void checkPhishingUrl(const QUrl &url) override { d->mLinks->checkPhishingUrl(url); }

private:
    ViewerPrivate *const d;
};

// What the page writer sees of the controller: its state, and the steps before and after a message
// page that touch the controller's widgets and display format. A separate object, so that the
// controller keeps no virtual functions of its own.
class ViewerPageWriterHost final : public MessagePageWriterHost
{
public:
    explicit ViewerPageWriterHost(ViewerPrivate *d)
        : d(d)
    { }

    ZuvoMime::Message *message() const override { return d->mMessage.get(); }
    Olvenda::Item messageItem() const override { return d->mMessageItem; }
    Arborel::NodeHelper *nodeHelper() const override { return d->mNodeHelper; }
    HtmlWriter *htmlWriter() const override { return d->mHtmlWriter; }
    CSSHelper *cssHelper() const override { return d->cssHelper(); }
    bool printing() const override { return d->mPrinting; }
    bool htmlMail() const override { return d->htmlMail(); }
    QObject *headerSource() const override { return d; }
    QString attachmentListHtml() override { return d->attachmentListHtml(); }

    // Runs before anything of the message page is written, as the codec, display format and remote
    // content choice must be settled by then. A format stored with the item replaces the current
    // overrides each time a page is prepared.
    void prepareMessagePage() override
    {
        d->showHideMimeTree();
        d->mNodeHelper->setOverrideCodec(d->mMessage.get(), d->effectiveCodecName());
        if (const auto *format = d->mMessageItem.attribute<MessageDisplayFormatAttribute>()) {
            d->mHtmlLoadExtOverride = format->remoteContent();
            const auto stored = static_cast<Viewer::DisplayFormatMessage>(format->messageFormat());
            if (stored != d->mDisplayFormatMessageOverwrite) {
                d->setDisplayFormatMessageOverwrite(stored);
            }
            // The stored choice may have changed the answer the view got before this page.
            d->mViewer->setAllowExternalContentForNextPage(d->effectiveLoadExternal());
        }
    }
    void resetAttachmentList() override { d->mAttachmentList->reset(); }
    void resetHtmlMode() override
    {
        // NoUpdate leaves the bar's look alone for now; messageBodyWritten refreshes it once the
        // body has been written.
        d->mColorBar->setMode(Arborel::Util::Normal, HtmlStatusBar::NoUpdate);
    }
    void parseAndRender(ZuvoMime::Content *node) override { d->parseAndRender(node); }
    void writeInSlices() override { d->writeMessagePageInSlices(); }
    void messageBodyWritten() override
    {
        // The parse may have added decrypted parts, which the tree shows too.
        d->setMimePartTreeRoot(d->mMessage.get());
        d->mColorBar->refresh();
        // Both connections are unique because this runs for page after page: a page written before
        // the last one finished loading must not make the slots run twice. The first slot
        // disconnects itself when it runs, the second stays connected.
        QObject::connect(d->mViewer, &QWebEngineView::loadFinished, d,
            &ViewerPrivate::executeCustomScriptsAfterLoading, Qt::UniqueConnection);
        QObject::connect(d->mHtmlWriter, &WebEnginePartHtmlWriter::finished, d,
            &ViewerPrivate::slotMessageRendered, Qt::UniqueConnection);
    }

private:
    ViewerPrivate *const d;
};
}

std::unique_ptr<MessagePageWriterHost> Vistrel::makePageWriterHost(ViewerPrivate *viewer)
{
    return std::make_unique<ViewerPageWriterHost>(viewer);
}

// The hosts are built while most fields are still null. The two defined above only store the
// pointer, so nothing may call through them until the body below has made the widgets and the node
// helper.
ViewerPrivate::ViewerPrivate(Viewer *viewer, QWidget *mainWindow, ZuvoActionCollection *ac)
    : QObject(viewer)
    , q(viewer)
    , mMainWindow(mainWindow ? mainWindow : viewer)
    , mAttachments(std::make_unique<AttachmentActions>(makeAttachmentActionsHost(this)))
    , mLinks(std::make_unique<ViewerLinks>(makeLinksHost(this)))
    , mPageWriter(std::make_unique<MessagePageWriter>(makePageWriterHost(this)))
    , mUrlHandlerHost(std::make_unique<ViewerUrlHandlerHost>(this))
    , mActionCollection(ac)
{
    // The object's address goes into the session name, so that viewers alive at the same time in
    // one process get different names.
    mSession = new Olvenda::Session(
        QByteArrayLiteral("Vistrel-") + QByteArray::number(reinterpret_cast<quintptr>(this)), this);
    // Has no parent and is deleted in the destructor. It must exist before the attachment list,
    // which is handed the pointer.
    mNodeHelper = new Arborel::NodeHelper;
    mAttachmentList = std::make_unique<AttachmentQuickList>(mNodeHelper);
    // The node helper can ask for a new render by itself, for instance when work the parser did
    // asynchronously is done.
    connect(mNodeHelper, &Arborel::NodeHelper::update, this, &ViewerPrivate::update);
    mMonitor = new Olvenda::Monitor(this);

    // The host places the label; it lives with the viewer.
    mDkimWidgetInfo = new DKIMWidgetInfo(q);
    mDkimWidgetInfo->hide();
    registerStorageAttributes();
    mAttachmentStrategy = AttachmentStrategy::smart();

    mUpdateReaderWinTimer = new QTimer(this);
    mUpdateReaderWinTimer->setObjectName(QStringLiteral("mUpdateReaderWinTimer"));
    // Single-shot, so that a burst of delayed updates, each restarting the timer, ends in one
    // render.
    mUpdateReaderWinTimer->setSingleShot(true);
    connect(mUpdateReaderWinTimer, &QTimer::timeout, this, &ViewerPrivate::updateReaderWin);
    mResizeTimer = new QTimer(this);
    mResizeTimer->setObjectName(QStringLiteral("mResizeTimer"));
    mResizeTimer->setSingleShot(true);
    connect(mResizeTimer, &QTimer::timeout, this, &ViewerPrivate::slotDelayedResize);

    mCSSHelperHolder = std::make_unique<CSSHelperHolder>();
    createWidgets();
    createActions();
    initHtmlWidget();
    mLinks->setupLinkHandling();

    // Comes after the widget set-up because it passes mViewer on as the paint device.
    recreateCssHelper();
    readConfig();
    // The setting is one higher than the level kept here: 3 becomes 2, and 0 becomes -1, the value
    // printing uses when the collapse settings do not apply.
    mLevelQuote = VistrelSettings::self()->collapseQuoteLevelSpin() - 1;
    initMonitor();
}

ViewerPrivate::~ViewerPrivate()
{
    delete mDeveloperToolDialog.data();
    // When the view's deletion is put off it outlives this object, so its pointer back to the
    // viewer is cleared.
    if (deferViewDeletionWhilePrinting(mViewer)) {
        mViewer->setViewer(nullptr);
    }
    // No render may start from here on, whether from the timer or from a slice, since it would use
    // the node helper deleted below.
    mUpdateReaderWinTimer->stop();
    mPageSlices->cancel();
    VistrelSettings::self()->save();
    // The source windows show what the viewer showed; they do not outlive it.
    const auto sourceViewers = std::exchange(mSourceViewers, {});
    // The list was moved out of the member first, so code that runs while a window is deleted
    // finds an empty list instead of the one being walked. A window already closed has left a null
    // pointer, which delete accepts.
    for (const QPointer<MailSourcePrismar> &source : sourceViewers) {
        delete source.data();
    }
    delete mNodeHelper;
}

void ViewerPrivate::recreateCssHelper()
{
    mCSSHelperHolder->setPaintDevice(mViewer);
    mCSSHelperHolder->recreateCssHelper();
    // The first helper takes the style chosen before it existed; later ones keep their own.
    if (!cssHelper()->headerPlugin()) {
        cssHelper()->setHeaderPlugin(mPageWriter->headerStylePlugin());
    }
}

// Clears what belongs to the last message but leaves mMessageItem alone; the callers replace it
// afterwards. Whatever a caller wants to keep, such as the external content override, must be set
// after this call.
void ViewerPrivate::resetForNewMessage()
{
    // Slices still to come would work on the nodes of the message that is released below.
    mPageSlices->cancel();
    mDkimWidgetInfo->clear();
    mWarningBars->resetForNewMessage();
    mScamSuspected = false;
    mContactRemoteContentPending = false;
    mHtmlLoadExtOverride = false;
    // A format chosen for one message (a toggle, the sender's contact preference, a stored
    // choice) belongs to that message; the next one starts from the global setting again.
    mDisplayFormatMessageOverwrite = Viewer::UseGlobalSetting;
    enableMessageDisplay();
    // This may free the whole content tree, so the raw pointers into it, held here and by the
    // collaborators, are dropped in the same run, before anything renders again.
    mMessage.reset();
    mNodeHelper->clear();
    mMessagePartNode = nullptr;
    mAttachments->release();
    setMimePartTreeRoot(nullptr);
    mLinks->clear();
    mViewer->clearRelativePosition();
    // A printed page keeps the signature details as they were set; on screen each message starts
    // with them folded.
    if (!mPrinting) {
        mShowSignatureDetails = false;
    }
    if (mPrinting) {
        VistrelSettings *settings = VistrelSettings::self();
        // With both settings on and a collapse level of 2, the print uses 1; if either is off, it
        // uses -1.
        mLevelQuote = settings->respectExpandCollapseSettings() && settings->showExpandQuotesMark()
            ? settings->collapseQuoteLevelSpin() - 1
            : -1;
    }
}

void ViewerPrivate::showMessageItem(
    const Olvenda::Item &item, Arborel::UpdateMode mode, bool keepExternalOverride)
{
    resetForNewMessage();
    // Must follow the reset, which has just set the override to false.
    if (keepExternalOverride) {
        mHtmlLoadExtOverride = true;
    }
    watchItem(item);
    mMessageItem = item;
    if (mMessageItem.hasPayload<std::shared_ptr<ZuvoMime::Message>>()) {
        if (!mPrinting && VistrelSettings::self()->enabledDkim()) {
            startDkimCheck();
        }
        adoptMessage(mMessageItem.payload<std::shared_ptr<ZuvoMime::Message>>(), mode);
    } else if (mMessageItem.isValid()) {
        // An item that is valid but carries no message is logged; an invalid item passes without a
        // warning.
        qCWarning(VISTREL_LOG) << "Payload is not a MessagePtr!";
    }
}

void ViewerPrivate::setMessageItem(const Olvenda::Item &item, Arborel::UpdateMode mode)
{
    // While a fetch is pending the page shows the loading status, not the shown item: asking for
    // that item again must show it again.
    if (!mFetchJob && mMessageItem == item) {
        return;
    }
    // Placed after the early return, so that asking again for the item on show costs nothing,
    // while any other request drops the fetch still running.
    cancelPendingFetch();
    // Fetches only a valid item whose body is not loaded. An item with its body goes straight to
    // showMessageItem, and so does an invalid one, as there is nothing to fetch for it.
    if (item.isValid() && !item.loadedPayloadParts().contains(Olvenda::MessagePart::Body)) {
        Olvenda::ItemFetchJob *job = createFetchJob(item);
        // Remembered so that onItemFetched can tell the result of this job from that of an earlier
        // one.
        mFetchJob = job;
        connect(job, &ZuvoJob::result, q, [this](ZuvoJob *job) { onItemFetched(job); });
        showStatusPage(zuvoi18n("Loading message..."));
        return;
    }
    showMessageItem(item, mode);
}

Olvenda::ItemFetchJob *ViewerPrivate::createFetchJob(const Olvenda::Item &item)
{
    auto job = new Olvenda::ItemFetchJob(item, mSession);
    Olvenda::ItemFetchScope &scope = job->fetchScope();
    // The attributes matter to the page as well: prepareMessagePage reads the stored display
    // format from the item.
    scope.fetchAllAttributes();
    scope.setAncestorRetrieval(Olvenda::ItemFetchScope::Parent);
    scope.fetchFullPayload();
    scope.fetchAttribute<Olvenda::ErrorAttribute>();
    scope.fetchAttribute<Olvenda::MDNStateAttribute>();
    return job;
}

void ViewerPrivate::onItemFetched(ZuvoJob *job)
{
    // A result for an item the user has left since is dropped, so that neither the page nor the
    // handlers that mark a message as read see it.
    if (job != mFetchJob.data()) {
        return;
    }
    // Cleared before anything is shown, so that setMessageItem no longer takes the fetch for
    // pending.
    mFetchJob.clear();
    // The comparison above proved that this is the very job kept in mFetchJob, so the cast needs
    // no check.
    auto fetch = static_cast<Olvenda::ItemFetchJob *>(job);
    if (job->error()) {
        showStatusPage(zuvoi18n("Message loading failed: %1.", job->errorText()));
    } else if (fetch->items().isEmpty()) {
        // A fetch can succeed and still bring no item; without this test constFirst() would be
        // called on an empty list.
        showStatusPage(zuvoi18n("Message not found."));
    } else {
        // The mode given to setMessageItem is not carried through the fetch: a fetched item is
        // rendered with a delayed update.
        showMessageItem(fetch->items().constFirst(), Arborel::UpdateMode::Delayed);
    }
}

void ViewerPrivate::cancelPendingFetch()
{
    if (Olvenda::ItemFetchJob *job = mFetchJob.data()) {
        // Cleared before the kill, so that a result the kill might still deliver no longer matches
        // in onItemFetched and is dropped.
        mFetchJob.clear();
        job->kill();
    }
}

// Wraps the message in a new item without an id. Such an item is not valid, so slotMessageRendered
// does not pass it to the handlers, and the monitor is set to watch nothing.
void ViewerPrivate::showBareMessage(
    const std::shared_ptr<ZuvoMime::Message> &message, Arborel::UpdateMode mode)
{
    cancelPendingFetch();
    resetForNewMessage();
    watchItem(Olvenda::Item());
    Olvenda::Item item;
    item.setMimeType(QString::fromLatin1(ZuvoMime::Message::mimeType()));
    item.setPayload(message);
    mMessageItem = item;
    adoptMessage(message, mode);
}

// Expects resetForNewMessage to have run. A null message is allowed: the codec and tree steps are
// skipped and the update leads to the empty page.
void ViewerPrivate::adoptMessage(
    const std::shared_ptr<ZuvoMime::Message> &message, Arborel::UpdateMode mode)
{
    mMessage = message;
    if (mMessage) {
        mNodeHelper->setOverrideCodec(mMessage.get(), effectiveCodecName());
        setMimePartTreeRoot(mMessage.get());
    }
    update(mode);
}

void ViewerPrivate::update(Arborel::UpdateMode mode)
{
    // The first delayed call fires on the next turn of the event loop; a call made while one is
    // waiting moves it to 150 ms from now. Three calls in a row thus give one render, 150 ms after
    // the third.
    if (mode == Arborel::UpdateMode::Delayed) {
        if (mUpdateReaderWinTimer->isActive()) {
            mUpdateReaderWinTimer->start(150);
        } else {
            mUpdateReaderWinTimer->start(0);
        }
        return;
    }
    // A render waiting in the timer would only repeat the one done here.
    mUpdateReaderWinTimer->stop();
    mViewer->saveRelativePosition();
    updateReaderWin();
}

void ViewerPrivate::updateReaderWin()
{
    // False while a splash or status page is up, which a late timer must not overwrite.
    if (!mMsgDisplay) {
        return;
    }
    // A render can be entered again if something in it runs a nested event loop and the timer
    // fires there. The inner one is refused, as it would reset the writer in the middle of the
    // outer page.
    if (mRecursionCount > 0) {
        qCWarning(VISTREL_LOG) << "Danger, recursion while displaying a message!";
        return;
    }
    // Matched by the decrement at the end. A return added in between must lower the count too, or
    // no later page would be rendered.
    ++mRecursionCount;
    mPageSlices->cancel();
    mLinks->renewCommandToken();
    // The renderers mark the command links they write with the page's secret; a page written in
    // slices takes the secret along into each slice.
    const ViewerCommandLink::TokenScope tokenScope(mLinks->commandToken());
    // Set before the writer starts, as it applies to the next page; prepareMessagePage sets it
    // again if the item has a stored format.
    mViewer->setAllowExternalContentForNextPage(effectiveLoadExternal());
    mHtmlWriter->reset();
    // A whole message takes precedence over a single part; the empty page is left for when there
    // is neither.
    if (mMessage) {
        mColorBar->show();
        mPageWriter->writeMessagePage();
    } else if (mMessagePartNode) {
        showSinglePart(mMessagePartNode);
    } else {
        mColorBar->hide();
        mMimePartTree->hide();
        mPageWriter->writeEmptyPage();
    }
    --mRecursionCount;
}

ZuvoMime::Content *ViewerPrivate::prepareParse(ZuvoMime::Content *node)
{
    // Covers a parse for which no token exists yet. An existing one is kept, because links already
    // written for this page carry it.
    if (mLinks->commandToken().isEmpty()) {
        mLinks->renewCommandToken();
    }
    mNodeHelper->removeTempFiles();

    // text/x-vcard is preferred; text/directory is searched only if no child has that type, not if
    // the first one turns out to hold no contact.
    ZuvoMime::Content *vCardNode = findVCardChild(node, "text/x-vcard");
    if (!vCardNode) {
        vCardNode = findVCardChild(node, "text/directory");
    }
    if (vCardNode) {
        const ZuvoContacts::VCardConverter converter;
        if (converter.parseVCards(vCardNode->decodedBody()).isEmpty()) {
            vCardNode = nullptr;
        } else {
            // Has to come after removeTempFiles above, which would delete the file again.
            mNodeHelper->writeNodeToTempFile(vCardNode);
        }
    }
    if (mMessage) {
        // Passes the root message even when node is just one part of it, so that results of an
        // earlier parse do not linger elsewhere in the tree.
        mNodeHelper->setNodeUnprocessed(mMessage.get(), true);
    }
    return vCardNode;
}

void ViewerPrivate::finishParse(ZuvoMime::Content *node)
{
    mNodeHelper->setEncryptionState(node, mNodeHelper->overallEncryptionState(node));
    const auto signature = mNodeHelper->overallSignatureState(node);
    // The overall state is stored except when it says "not signed" while the node already has a
    // known state of its own. Overall not signed with an unknown node gives not signed; overall
    // not signed with a node already marked otherwise leaves that mark.
    if (!(signature == Arborel::PelorinMsgNotSigned
            && mNodeHelper->signatureState(node) != Arborel::PelorinMsgSignatureStateUnknown)) {
        mNodeHelper->setSignatureState(node, signature);
    }
    // A part shown or parsed by itself does not count as receiving a message, so it changes no
    // Autocrypt data.
    if (node == mMessage.get()) {
        updateAutocrypt(mMessage.get());
    }
    showHideMimeTree();
}

// Parses and writes in a single call; node may be the shown message or any part. The writer must
// already have been reset and have its page begun, as this only adds the header and the body.
void ViewerPrivate::parseAndRender(ZuvoMime::Content *node)
{
    ZuvoMime::Content *vCardNode = prepareParse(node);
    const ViewerCommandLink::TokenScope tokenScope(mLinks->commandToken());
    // Null for a node that is not itself a message; such a part is written without a header.
    auto *message = dynamic_cast<ZuvoMime::Message *>(node);
    const bool onlyOneNode = node != mMessage.get();
    MailViewerSource source(this);
    Arborel::ObjectTreeParser parser(&source, mNodeHelper);
    // While printing the parse must be complete on return, since results that arrive later would
    // need another render to get onto the page.
    parser.setAllowAsync(!mPrinting);
    parser.parseObjectTree(node, onlyOneNode);

    if (message) {
        mHtmlWriter->write(mPageWriter->writeMessageHeader(message, vCardNode, true));
    }
    source.render(parser.parsedPart(), onlyOneNode);
    finishParse(node);
}

void ViewerPrivate::showSinglePart(ZuvoMime::Content *node)
{
    // Stops the timer even for a null node, so a waiting render is dropped in that case as well.
    mUpdateReaderWinTimer->stop();
    if (!node) {
        return;
    }
    // Kept so that later calls of updateReaderWin draw the part again; they do so only while
    // mMessage is null.
    mMessagePartNode = node;
    // The window title is the subject for an embedded message, otherwise the file name or, failing
    // that, the content description. With none of these the title stays as it was.
    if (auto *inner = node->bodyAsMessage().get()) {
        if (const auto *subject = inner->subject(false)) {
            mMainWindow->setWindowTitle(subject->asUnicodeString());
        }
    } else {
        QString name = Arborel::NodeHelper::fileName(node);
        if (name.isEmpty()) {
            if (const auto *description = node->contentDescription(false)) {
                name = description->asUnicodeString();
            }
        }
        if (!name.isEmpty()) {
            mMainWindow->setWindowTitle(zuvoi18nc("@title:window", "View Attachment: %1", name));
        }
    }
    mPageWriter->writeSinglePartPage(node);
}

void ViewerPrivate::slotMessageRendered()
{
    // Rendering an item again does not call the handlers again, but only the last id is
    // remembered: pages for items 7, 7, 9, 7 notify for the first 7, for 9 and for the last 7.
    if (!mMessageItem.isValid() || mMessageItem.id() == mPreviouslyViewedItemId) {
        return;
    }
    mPreviouslyViewedItemId = mMessageItem.id();
    // The loop walks a copy, so a handler that adds or removes handlers from within setItem does
    // not disturb it.
    const auto handlers = mMessageLoadedHandlers;
    for (AbstractMessageLoadedHandler *handler : handlers) {
        handler->setItem(mMessageItem);
    }
}

void ViewerPrivate::executeCustomScriptsAfterLoading()
{
    // Runs once per page; messageBodyWritten connects it again for the next one.
    disconnect(mViewer, &QWebEngineView::loadFinished, this,
        &ViewerPrivate::executeCustomScriptsAfterLoading);
    // Returns to the position saved before a forced render. It is then cleared, so that it is not
    // applied to a later page.
    mViewer->scrollToRelativePosition(mViewer->relativePosition());
    mViewer->clearRelativePosition();
}

void ViewerPrivate::slotDelayedResize()
{
    mSplitter->setGeometry(0, 0, q->width(), q->height());
}

void ViewerPrivate::slotToggleHtmlMode()
{
    const QList<Arborel::Util::HtmlMode> modes = mColorBar->availableModes();
    // With fewer than two modes there is nothing to step to.
    if (mColorBar->isNormal() || modes.size() < 2) {
        return;
    }
    const int current = modes.indexOf(mColorBar->mode());
    // With three modes and the last one current, (2 + 1) % 3 leads back to index 0. A current mode
    // missing from the list gives -1 and starts at the first.
    const Arborel::Util::HtmlMode next
        = current < 0 ? modes.constFirst() : modes.at((current + 1) % modes.size());
    Viewer::DisplayFormatMessage format = Viewer::Unknown;
    switch (next) {
    case Arborel::Util::Html:
    case Arborel::Util::MultipartHtml:
        format = Viewer::Html;
        break;
    case Arborel::Util::MultipartPlain:
        format = Viewer::Text;
        break;
    case Arborel::Util::MultipartIcal:
        format = Viewer::ICal;
        break;
    case Arborel::Util::Normal:
        break;
    }
    if (format != mDisplayFormatMessageOverwrite) {
        setDisplayFormatMessageOverwrite(format);
    }
    mUpdateReaderWinTimer->stop();
    mViewer->saveRelativePosition();
    updateReaderWin();
    // Puts back the list read before the render, so that the next toggle steps through the same
    // modes even if rendering changed the bar's list.
    mColorBar->setAvailableModes(modes);
}

// Any override beats the global setting, and only Html counts as HTML: Text, ICal and Unknown all
// give false.
bool ViewerPrivate::htmlMail() const
{
    if (mDisplayFormatMessageOverwrite != Viewer::UseGlobalSetting) {
        return mDisplayFormatMessageOverwrite == Viewer::Html;
    }
    return mHtmlMailGlobalSetting;
}

bool ViewerPrivate::effectiveLoadExternal() const
{
    // An explicit request to load always loads; a not-encrypted message also loads by default.
    // An encrypted message loads only on request, so that opening it reveals nothing to its
    // sender.
    if (mMessage
        && mNodeHelper->overallEncryptionState(mMessage.get()) == Arborel::PelorinMsgNotEncrypted) {
        return mHtmlLoadExtDefault || mHtmlLoadExtOverride;
    }
    return mHtmlLoadExtOverride;
}

// An empty result means no override, so the message's own charset applies. A name Qt has no
// decoder for falls back to UTF-8.
QByteArray ViewerPrivate::effectiveCodecName() const
{
    if (mOverrideEncoding.isEmpty() || mOverrideEncoding == QLatin1String("Auto")) {
        return {};
    }
    const QByteArray name = mOverrideEncoding.toUtf8();
    if (QStringDecoder(name.constData()).isValid()) {
        return name;
    }
    return QByteArrayLiteral("UTF-8");
}

// Stores the format only; the caller is responsible for rendering again.
void ViewerPrivate::setDisplayFormatMessageOverwrite(Viewer::DisplayFormatMessage format)
{
    mDisplayFormatMessageOverwrite = format;
}

bool ViewerPrivate::decryptMessage() const
{
    return VistrelSettings::self()->alwaysDecrypt() || mDecryptMessageOverwrite;
}

// Null is ignored and adding the same handler twice has no further effect. The set does not own
// its handlers, so one must be removed before it is destroyed.
void ViewerPrivate::addMessageLoadedHandler(AbstractMessageLoadedHandler *handler)
{
    if (!handler) {
        return;
    }
    handler->setSession(mSession);
    mMessageLoadedHandlers.insert(handler);
}

void ViewerPrivate::removeMessageLoadedHandler(AbstractMessageLoadedHandler *handler)
{
    mMessageLoadedHandlers.remove(handler);
}

CSSHelper *ViewerPrivate::cssHelper() const
{
    return mCSSHelperHolder->cssHelper();
}
