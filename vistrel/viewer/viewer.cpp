/*
 * Passes the host's calls to the controller or to one of its helpers: the web view for scrolling
 * and selection, the link object for clicked addresses, the attachment object for saving, the
 * action set for menus. Content enters as a bare message, a stored item or a single part. Several
 * setters only write a controller field and draw nothing, so a caller who wants the change on the
 * page must also call update(). Palette, font and resize events enter through the widget
 * overrides, and palette changes arrive by two routes: the widget's own event and a filter on the
 * application.
 */
#include "vistrel/viewer/viewer.h"

#include "vistrel/render/csshelper.h"
#include "vistrel/safety/dkimwidgetinfo.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/mailsourceprismar.h"
#include "vistrel/viewer/mailsourcetext.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/headers/headerstylemenumanager.h"

#include "vistrel/support/util.h"

#include "adlet/opensavedfilefolderwidget.h"
#include "prismar/developertooldialog.h"
#include "prismar/zoomactionmenu.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvoselectaction.h"
#include "zuvoxmlgui/zuvotoggleaction.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QImage>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEnginePage>

using namespace Vistrel;

Viewer::Viewer(QWidget *parent, QWidget *mainWindow, ZuvoActionCollection *actionCollection)
    : QWidget(parent)
    , d_ptr(new ViewerPrivate(this, mainWindow, actionCollection))
{
    ViewerPrivate *d = d_ptr;
    // The signal carries the format as a plain int, so it is cast back to the enum before the slot
    // sees it. The slot then hands both values back to the controller, in
    // applyContactDisplayPreferences(). With `this` as context, the connection ends with the
    // viewer.
    connect(d, &ViewerPrivate::changeDisplayMail, this, [this](int format, bool loadExternal) {
        slotChangeDisplayMail(static_cast<DisplayFormatMessage>(format), loadExternal);
    });
    clear(Arborel::UpdateMode::Delayed);
    // ApplicationPaletteChange is delivered to the application object, not to this widget, so
    // event() would miss it. The filter sees the events of other objects too, which is why
    // eventFilter() checks the receiver.
    qApp->installEventFilter(this);
}

Viewer::~Viewer() = default;

void Viewer::setMessage(
    const std::shared_ptr<ZuvoMime::Message> &message, Arborel::UpdateMode updateMode)
{
    ViewerPrivate *d = d_ptr;
    // Compares pointers, not content. A held message that was changed in place counts as the same
    // one and is not drawn again; use update() for that. A null message while none is held also
    // returns here.
    if (message == d->mMessage) {
        return;
    }
    d->showBareMessage(message, updateMode);
}

void Viewer::setMessageItem(const Olvenda::Item &item, Arborel::UpdateMode updateMode)
{
    d_ptr->setMessageItem(item, updateMode);
}

Olvenda::ItemFetchJob *Viewer::createFetchJob(const Olvenda::Item &item)
{
    return d_ptr->createFetchJob(item);
}

void Viewer::displaySplashPage(
    const QString &templateName, const QHash<QString, QVariant> &data, const QByteArray &domain)
{
    d_ptr->displaySplashPage(templateName, data, domain);
}

void Viewer::enableMessageDisplay()
{
    // The message page must be switched back on before the update, so that the forced drawing goes
    // to it and not to the status page.
    d_ptr->enableMessageDisplay();
    d_ptr->update(Arborel::UpdateMode::Force);
}

void Viewer::setMessagePart(ZuvoMime::Content *part)
{
    d_ptr->showSinglePart(part);
}

void Viewer::clear(Arborel::UpdateMode updateMode)
{
    ViewerPrivate *d = d_ptr;
    // Has the same effect as setMessage(nullptr). When no message is held nothing is drawn, so
    // whatever page is up, a splash page for example, stays.
    if (d->mMessage) {
        d->showBareMessage(nullptr, updateMode);
    }
}

void Viewer::update(Arborel::UpdateMode updateMode)
{
    d_ptr->update(updateMode);
}

std::shared_ptr<ZuvoMime::Message> Viewer::message() const
{
    // The caller shares ownership, so the message lives on in its hands after the viewer has moved
    // to another one.
    return d_ptr->mMessage;
}

Olvenda::Item Viewer::messageItem() const
{
    return d_ptr->mMessageItem;
}

QString Viewer::messagePath() const
{
    return d_ptr->mMessagePath;
}

void Viewer::setMessagePath(const QString &path)
{
    d_ptr->mMessagePath = path;
}

void Viewer::addMessageLoadedHandler(AbstractMessageLoadedHandler *handler)
{
    d_ptr->addMessageLoadedHandler(handler);
}

void Viewer::removeMessageLoadedHandler(AbstractMessageLoadedHandler *handler)
{
    d_ptr->removeMessageLoadedHandler(handler);
}

void Viewer::deleteMessage()
{
    // The argument selects the signal of the same name, not this method, so there is no recursion.
    // Removing the item is up to whoever is connected.
    Q_EMIT deleteMessage(d_ptr->mMessageItem);
}

Viewer::DisplayFormatMessage Viewer::displayFormatMessageOverwrite() const
{
    return d_ptr->mDisplayFormatMessageOverwrite;
}

void Viewer::setDisplayFormatMessageOverwrite(DisplayFormatMessage format)
{
    d_ptr->setDisplayFormatMessageOverwrite(format);
}

bool Viewer::htmlMail() const
{
    return d_ptr->htmlMail();
}

bool Viewer::htmlLoadExternal() const
{
    // Asks the controller for the value in effect. It can differ from what htmlLoadExtOverride()
    // returns, which is just the stored override flag.
    return d_ptr->effectiveLoadExternal();
}

void Viewer::setHtmlLoadExtDefault(bool loadExtDefault)
{
    // Only stored, as is the override below; the page on screen keeps its present state until it
    // is drawn again.
    d_ptr->mHtmlLoadExtDefault = loadExtDefault;
}

void Viewer::setHtmlLoadExtOverride(bool loadExtOverride)
{
    d_ptr->mHtmlLoadExtOverride = loadExtOverride;
}

bool Viewer::htmlLoadExtOverride() const
{
    return d_ptr->mHtmlLoadExtOverride;
}

void Viewer::setDecryptMessageOverwrite(bool overwrite)
{
    d_ptr->mDecryptMessageOverwrite = overwrite;
}

bool Viewer::showSignatureDetails() const
{
    return d_ptr->mShowSignatureDetails;
}

void Viewer::setShowSignatureDetails(bool showDetails)
{
    // Stores the flag without drawing. Call update() afterwards to see the details appear or go.
    d_ptr->mShowSignatureDetails = showDetails;
}

bool Viewer::showEncryptionDetails() const
{
    return d_ptr->mShowEncryptionDetails;
}

void Viewer::setShowEncryptionDetails(bool showDetails)
{
    d_ptr->mShowEncryptionDetails = showDetails;
}

QString Viewer::overrideEncoding() const
{
    return d_ptr->mOverrideEncoding;
}

void Viewer::setOverrideEncoding(const QString &encoding)
{
    // Goes through the controller's own setter, unlike the flags above that are written straight
    // into their fields. Keep it that way, so that the controller learns of the change.
    d_ptr->setOverrideEncoding(encoding);
}

const AttachmentStrategy *Viewer::attachmentStrategy() const
{
    return d_ptr->mAttachmentStrategy;
}

void Viewer::setAttachmentStrategy(const AttachmentStrategy *strategy)
{
    d_ptr->setAttachmentStrategy(strategy);
}

bool Viewer::printingMode() const
{
    return d_ptr->mPrinting;
}

void Viewer::setPrinting(bool enable)
{
    // Only sets the flag that printingMode() reports; it starts no print job.
    d_ptr->mPrinting = enable;
}

void Viewer::atBottom()
{
    d_ptr->mViewer->isScrolledToBottom();
}

void Viewer::selectAll()
{
    d_ptr->mViewer->selectAll();
}

void Viewer::copySelectionToClipboard()
{
    // Uses the web page's own copy action, so the page's current selection is what reaches the
    // clipboard.
    d_ptr->mViewer->page()->triggerAction(QWebEnginePage::Copy);
}

QString Viewer::selectedText() const
{
    return d_ptr->mViewer->selectedText();
}

void Viewer::runJavaScript(const QString &script)
{
    d_ptr->mViewer->runJavaScriptInWordId(script);
}

bool Viewer::saveMainFrameScreenshotInFile(const QString &path)
{
    return d_ptr->mViewer->saveMainFrameScreenshotInFile(path);
}

QUrl Viewer::urlClicked() const
{
    // A signal has the same name with two arguments, so a connect() by function pointer has to
    // pick its overload explicitly.
    return d_ptr->mLinks->clickedUrl();
}

QUrl Viewer::imageUrlClicked() const
{
    return d_ptr->mLinks->imageUrl();
}

RemoteContentMenu *Viewer::remoteContentMenu() const
{
    return d_ptr->mLinks->remoteContentMenu();
}

void Viewer::setPluginName(const QString &pluginName)
{
    // The name goes to the menu manager, while headerStylePlugin() reads from the page writer. The
    // getter therefore shows a new choice only once it has reached the writer.
    d_ptr->mHeaderStyleMenuManager->setPluginName(pluginName);
}

HeaderStylePlugin *Viewer::headerStylePlugin() const
{
    return d_ptr->mPageWriter->headerStylePlugin();
}

CSSHelper *Viewer::cssHelper() const
{
    return d_ptr->cssHelper();
}

MailWebEngineView *Viewer::mailWebEngineView() const
{
    return d_ptr->mViewer;
}

DKIMWidgetInfo *Viewer::dkimWidgetInfo() const
{
    return d_ptr->mDkimWidgetInfo;
}

DKIMViewerMenu *Viewer::dkimViewerMenu()
{
    return d_ptr->dkimViewerMenu();
}

void Viewer::readConfig()
{
    d_ptr->readConfig();
}

void Viewer::writeConfig(bool withSync)
{
    d_ptr->writeConfig(withSync);
}

void Viewer::slotScrollUp()
{
    d_ptr->mViewer->scrollUp(10);
}

void Viewer::slotScrollDown()
{
    d_ptr->mViewer->scrollDown(10);
}

void Viewer::slotScrollPrior()
{
    d_ptr->mViewer->scrollPageUp(80);
}

void Viewer::slotScrollNext()
{
    // Passes the same 80 as slotScrollPrior(); change both together to keep the steps forward and
    // back alike.
    d_ptr->mViewer->scrollPageDown(80);
}

void Viewer::slotJumpDown()
{
    d_ptr->mViewer->scrollPageDown(100);
}

void Viewer::slotChangeDisplayMail(DisplayFormatMessage format, bool loadExternal)
{
    d_ptr->applyContactDisplayPreferences(format, loadExternal);
}

bool Viewer::event(QEvent *e)
{
    if (e->type() == QEvent::PaletteChange) {
        // The style helper is rebuilt before the forced update, otherwise the page would be drawn
        // again with the colours of the old palette.
        d_ptr->recreateCssHelper();
        d_ptr->update(Arborel::UpdateMode::Force);
        e->accept();
        // Returns without calling QWidget::event(), so changeEvent() does not get palette changes.
        // Code that reacts to them belongs in this branch.
        return true;
    }
    return QWidget::event(e);
}

bool Viewer::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        d_ptr->slotApplicationPaletteChanged();
    }
    // The event is passed on after the controller was told, because returning true here would keep
    // the application from handling its own palette change.
    return QWidget::eventFilter(obj, event);
}

void Viewer::resizeEvent(QResizeEvent *event)
{
    // A running timer is not restarted, so a long drag cannot put the work off again and again.
    // With resizes at 0, 40 and 90 ms the timeout stays due at 100 ms, counted from the first one.
    if (!d_ptr->mResizeTimer->isActive()) {
        d_ptr->mResizeTimer->start(100);
    }
    QWidget::resizeEvent(event);
}

void Viewer::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Runs whether or not the close was accepted, and asks for a sync, so the settings are written
    // each time a close is requested.
    writeConfig(true);
}

void Viewer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        d_ptr->slotGeneralFontChanged();
    }
    QWidget::changeEvent(event);
}

void Viewer::setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *ident)
{
    d_ptr->mIdentityManager = ident;
}

void Viewer::setFolderIdentity(uint identity)
{
    d_ptr->mFolderIdentity = identity;
}

void Viewer::showMdnInformations(const QString &information, bool canDeny)
{
    d_ptr->showMdnInformations(information, canDeny);
}

void Viewer::mdnWarningAnimatedHide()
{
    d_ptr->mdnWarningAnimatedHide();
}

void Viewer::setZoomFactor(double zoomFactor)
{
    d_ptr->setZoomFactor(zoomFactor, true);
}

double Viewer::webViewZoomFactor() const
{
    return d_ptr->webViewZoomFactor();
}

void Viewer::setWebViewZoomFactor(double zoomFactor)
{
    d_ptr->setWebViewZoomFactor(zoomFactor);
}

void Viewer::slotZoomIn()
{
    // The zoom menu belongs to the action set, which is null without an action collection; the
    // three zoom slots then do nothing. Going through the menu lets it choose the new factor.
    if (d_ptr->mActions) {
        d_ptr->mActions->zoomMenu->slotZoomIn();
    }
}

void Viewer::slotZoomOut()
{
    if (d_ptr->mActions) {
        d_ptr->mActions->zoomMenu->slotZoomOut();
    }
}

void Viewer::slotZoomReset()
{
    if (d_ptr->mActions) {
        d_ptr->mActions->zoomMenu->slotZoomReset();
    }
}

bool Viewer::isFixedFont() const
{
    return d_ptr->mUseFixedFont;
}

void Viewer::setUseFixedFont(bool useFixedFont)
{
    d_ptr->setUseFixedFont(useFixedFont);
}

void Viewer::slotFind()
{
    d_ptr->slotFind();
}

void Viewer::slotSaveMessage()
{
    d_ptr->mAttachments->slotSaveMessage();
}

void Viewer::slotAttachmentSaveAs()
{
    d_ptr->mAttachments->slotAttachmentSaveAs();
}

void Viewer::slotAttachmentSaveAll()
{
    d_ptr->mAttachments->slotAttachmentSaveAll();
}

void Viewer::showOpenAttachmentFolderWidget(const QList<QUrl> &urls)
{
    d_ptr->mAttachments->showSavedFileFolderWidget(
        urls, Adlet::OpenSavedFileFolderWidget::Attachment);
}

void Viewer::slotShowMessageSource()
{
    d_ptr->showMessageSource();
}

void Viewer::showDevelopmentTools()
{
    d_ptr->showDevelopmentTools();
}

QList<QAction *> Viewer::interceptorUrlActions(const Prismar::WebHitTestResult &result) const
{
    return d_ptr->mViewer->interceptorUrlActions(result);
}

QList<QAction *> Viewer::viewerPluginActionList(int features) const
{
    return d_ptr->viewerPluginActionList(features);
}

QAction *Viewer::copyAction() const
{
    // The member pointer tells the controller which field of the action set to read. The case
    // without an action set is thus handled in one place, and each getter below can stay a single
    // line. A new action needs only its field and such a getter.
    return d_ptr->action(&ViewerActions::copy);
}

QAction *Viewer::copyURLAction() const
{
    return d_ptr->action(&ViewerActions::copyUrl);
}

QAction *Viewer::urlOpenAction() const
{
    return d_ptr->action(&ViewerActions::urlOpen);
}

QAction *Viewer::selectAllAction() const
{
    return d_ptr->action(&ViewerActions::selectAll);
}

QAction *Viewer::viewSourceAction() const
{
    return d_ptr->action(&ViewerActions::viewSource);
}

QAction *Viewer::saveAsAction() const
{
    return d_ptr->action(&ViewerActions::saveMessage);
}

QAction *Viewer::findInMessageAction() const
{
    return d_ptr->action(&ViewerActions::findInMessage);
}

QAction *Viewer::saveMessageDisplayFormatAction() const
{
    return d_ptr->action(&ViewerActions::saveMessageDisplayFormat);
}

QAction *Viewer::resetMessageDisplayFormatAction() const
{
    return d_ptr->action(&ViewerActions::resetMessageDisplayFormat);
}

QAction *Viewer::disableEmoticonAction() const
{
    return d_ptr->action(&ViewerActions::disableEmoticon);
}

QAction *Viewer::toggleFixFontAction() const
{
    return d_ptr->action(&ViewerActions::toggleFixedFont);
}

QAction *Viewer::toggleMimePartTreeAction() const
{
    return d_ptr->action(&ViewerActions::toggleMimePartTree);
}

QAction *Viewer::developmentToolsAction() const
{
    return d_ptr->action(&ViewerActions::showDevelopmentTools);
}

QAction *Viewer::speakTextAction() const
{
    return d_ptr->action(&ViewerActions::speakText);
}

QAction *Viewer::copyImageLocation() const
{
    return d_ptr->action(&ViewerActions::copyImageLocation);
}

QAction *Viewer::shareTextAction() const
{
    return d_ptr->action(&ViewerActions::shareText);
}

QAction *Viewer::shareServiceUrlMenu() const
{
    return d_ptr->action(&ViewerActions::shareServiceUrlMenu);
}

QWidget *Viewer::mainWindow() const
{
    return d_ptr->mMainWindow;
}

QAbstractItemModel *Viewer::messageTreeModel() const
{
    // The model belongs to the tree view, so the caller must not delete it.
    return d_ptr->mMimePartTree->mimePartModel();
}

bool Viewer::mimePartTreeIsEmpty() const
{
    return d_ptr->mimePartTreeIsEmpty();
}
