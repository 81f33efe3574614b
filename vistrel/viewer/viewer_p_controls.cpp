// The controller's widget tree, its actions and the configuration: what a viewer is built of,
// what the host's menus trigger, and how settings are read and written back.
#include "vistrel/viewer/viewer_p.h"
#include "vistrel/viewer/vieweractions_p.h"

#include "olvenda/session.h"
#include "vistrel/headers/headerstyle.h"
#include "vistrel/headers/headerstylemenumanager.h"
#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/webengineparthtmlwriter.h"
#include "vistrel/safety/viewerwarningbars.h"
#include "vistrel/support/messagedisplayformatattribute.h"
#include "vistrel/support/modifymessagedisplayformatjob.h"
#include "vistrel/support/util.h"
#include "vistrel/support/viewerplugininterface.h"
#include "vistrel/support/viewerplugintoolmanager.h"
#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"
#include "vistrel/viewer/htmlstatusbar.h"
#include "vistrel/viewer/mailwebengineview.h"
#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/viewersharefoldmenuwidget.h"

#include "medulo/core/medulosettings.h"

#include "arborel/nodehelper.h"

#include "adlet/slidecontainer.h"
#include "commora/sharefoldmenumessagewidget.h"
#include "commora/sharefoldmenuwidget.h"
#include "commora/shareserviceurlmanager.h"
#include "prismar/findbarwebengineview.h"
#include "prismar/zoomactionmenu.h"
#include "vocalis/texttospeechcontainerwidget.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoselectaction.h"
#include "zuvoxmlgui/zuvotoggleaction.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>

using namespace Vistrel;

// Builds the widget tree from the outside in: splitter, then a row of colour bar and reader box,
// then the reader column. It must run before createActions and initHtmlWidget, which connect to
// mViewer, mShareServiceManager and mWarningBars made here.
void ViewerPrivate::createWidgets()
{
    auto layout = new QVBoxLayout(q);
    layout->setContentsMargins({});
    mSplitter = new QSplitter(Qt::Vertical, q);
    mSplitter->setObjectName(QStringLiteral("mSplitter"));
    // Keeps the user from dragging a pane down to nothing.
    mSplitter->setChildrenCollapsible(false);
    layout->addWidget(mSplitter);
    createMimePartTree();

    mBox = new QWidget(mSplitter);
    auto boxLayout = new QHBoxLayout(mBox);
    boxLayout->setContentsMargins({});
    boxLayout->setSpacing(0);
    mColorBar = new HtmlStatusBar(mBox);
    mColorBar->setObjectName(QStringLiteral("mColorBar"));
    // Ignored vertically, so the bar's own size hint doesn't influence the height of the row; the
    // width is pinned by the next call.
    mColorBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // The width follows the bar's font: if a W is 12 pixels wide, the bar is 24.
    mColorBar->setFixedWidth(mColorBar->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 2);
    mColorBar->hide();
    boxLayout->addWidget(mColorBar);
    connect(mColorBar, &HtmlStatusBar::clicked, this, &ViewerPrivate::slotToggleHtmlMode);

    mReaderBox = new QWidget(mBox);
    mReaderBoxLayout = new QVBoxLayout(mReaderBox);
    mReaderBoxLayout->setContentsMargins({});
    mReaderBoxLayout->setSpacing(0);
    // The stretch of 1 gives the reader box the width left beside the fixed colour bar.
    boxLayout->addWidget(mReaderBox, 1);

    mTextToSpeechContainerWidget = new Vocalis::TextToSpeechContainerWidget(mReaderBox);
    mTextToSpeechContainerWidget->setObjectName(QStringLiteral("TextToSpeechContainerWidget"));
    // Order of insertion is order on screen: speech controls on top, then the web view, then the
    // slider with the find bar. Bars added later at index 0 go above all of these.
    mReaderBoxLayout->addWidget(mTextToSpeechContainerWidget);

    mViewer = new MailWebEngineView(mActionCollection, mReaderBox);
    mViewer->setObjectName(QStringLiteral("mViewer"));
    mViewer->setViewer(this);
    // The web view has the stretch, so it takes the spare height while the bars around it keep to
    // their own.
    mReaderBoxLayout->addWidget(mViewer, 1);

    mViewerPluginToolManager = new ViewerPluginToolManager(mReaderBox, this);
    mViewerPluginToolManager->setActionCollection(mActionCollection);
    mViewerPluginToolManager->setPluginName(QStringLiteral("vistrel"));
    mViewerPluginToolManager->setPluginDirectory(QStringLiteral("vexa6/vistrel/viewerplugin"));
    // A failed plugin start is logged and not fatal; the view is created and connected all the
    // same.
    if (!mViewerPluginToolManager->initializePluginList()) {
        qCWarning(VISTREL_LOG) << " Impossible to initialize plugins";
    }
    mViewerPluginToolManager->createView();
    connect(mViewerPluginToolManager, &ViewerPluginToolManager::activatePlugin, this,
        &ViewerPrivate::slotActivatePlugin);

    mSliderContainer = new Adlet::SlideContainer(mReaderBox);
    mSliderContainer->setObjectName(QStringLiteral("slidercontainer"));
    mReaderBoxLayout->addWidget(mSliderContainer);
    mFindBar = new Prismar::FindBarWebEngineView(mViewer, q);
    // Closing the find bar slides its container out, the counterpart of the slideIn in slotFind.
    connect(mFindBar, &Prismar::FindBarBase::hideFindBar, mSliderContainer,
        &Adlet::SlideContainer::slideOut);
    mSliderContainer->setContent(mFindBar);

    // Created after mViewer because showScamDetails is connected to it right below. It also
    // receives the column layout, which therefore has to exist by now.
    mWarningBars = new ViewerWarningBars(mReaderBox, mReaderBoxLayout, this);
    connect(mWarningBars, &ViewerWarningBars::showScamDetails, mViewer,
        &MailWebEngineView::slotShowDetails);
    connect(mWarningBars, &ViewerWarningBars::moveMessageToTrash, q, &Viewer::moveMessageToTrash);
    connect(mWarningBars, &ViewerWarningBars::messageIsNotAScam, this,
        &ViewerPrivate::slotMessageIsNotAScam);
    connect(
        mWarningBars, &ViewerWarningBars::addToWhiteList, this, &ViewerPrivate::slotAddToWhiteList);
    connect(mWarningBars, &ViewerWarningBars::sendResponse, q, &Viewer::sendResponse);
    mShareServiceManager = new Commora::ShareServiceUrlManager(this);
    // The tree's pane is looked up by widget, so this doesn't depend on its position in the
    // splitter. Factor 0 means it claims no share of extra height.
    mSplitter->setStretchFactor(mSplitter->indexOf(mMimePartTree), 0);
}

// Sets up the header style menu, then the actions and their connections. Without an action
// collection it stops halfway and mActions stays null, which is why other methods test mActions
// before using it. It needs the widgets from createWidgets and an existing mLinks.
void ViewerPrivate::createActions()
{
    mHeaderStyleMenuManager = new HeaderStyleMenuManager(mActionCollection, this);
    connect(mHeaderStyleMenuManager, &HeaderStyleMenuManager::styleChanged, this,
        [this](HeaderStylePlugin *plugin) {
            // The page writer must know the new style before the render that is to show it.
            mPageWriter->setHeaderStylePlugin(plugin);
            renderNow();
        });
    connect(mHeaderStyleMenuManager, &HeaderStyleMenuManager::styleUpdated, this,
        &ViewerPrivate::renderNow);
    ZuvoActionCollection *ac = mActionCollection;
    if (!ac) {
        return;
    }
    // The share menu is passed in here, so mShareServiceManager must already exist.
    mActions = std::make_unique<ViewerActions>(ac, this, mShareServiceManager->menu());
    const ViewerActions &a = *mActions;
    connect(a.zoomMenu, &Prismar::ZoomActionMenu::zoomChanged, this, &ViewerPrivate::onZoomChanged);
    connect(a.iconicAttachments, &QAction::triggered, this, &ViewerPrivate::slotIconicAttachments);
    connect(a.smartAttachments, &QAction::triggered, this, &ViewerPrivate::slotSmartAttachments);
    connect(a.inlineAttachments, &QAction::triggered, this, &ViewerPrivate::slotInlineAttachments);
    connect(a.hideAttachments, &QAction::triggered, this, &ViewerPrivate::slotHideAttachments);
    connect(a.headerOnlyAttachments, &QAction::triggered, this,
        &ViewerPrivate::slotHeaderOnlyAttachments);
    connect(
        a.selectEncoding, &ZuvoSelectAction::indexTriggered, this, &ViewerPrivate::slotSetEncoding);
    connect(a.copy, &QAction::triggered, this,
        [this]() { mViewer->page()->triggerAction(QWebEnginePage::Copy); });
    connect(
        mViewer, &QWebEngineView::selectionChanged, this, &ViewerPrivate::viewerSelectionChanged);
    // Called once by hand, as no selection signal has arrived yet and the copy action needs a
    // correct initial state.
    viewerSelectionChanged();
    connect(a.selectAll, &QAction::triggered, mViewer, &MailWebEngineView::selectAll);
    connect(a.copyUrl, &QAction::triggered, mLinks.get(), &ViewerLinks::slotUrlCopy);
    connect(a.urlOpen, &QAction::triggered, mLinks.get(), &ViewerLinks::slotOpenUrl);
    // Bound to triggered, which setChecked doesn't emit. readConfig and setUseFixedFont can
    // therefore set the check mark without the slot flipping mUseFixedFont back.
    connect(a.toggleFixedFont, &QAction::triggered, this, &ViewerPrivate::slotToggleFixedFont);
    // Bound to toggled, unlike its neighbours, so the slot also runs when code changes the check
    // state.
    connect(a.toggleMimePartTree, &QAction::toggled, this, &ViewerPrivate::slotToggleMimePartTree);
    connect(a.viewSource, &QAction::triggered, q, &Viewer::slotShowMessageSource);
    connect(a.saveMessage, &QAction::triggered, q, &Viewer::slotSaveMessage);
    connect(a.saveMessageDisplayFormat, &QAction::triggered, this,
        &ViewerPrivate::slotSaveMessageDisplayFormat);
    connect(a.resetMessageDisplayFormat, &QAction::triggered, this,
        &ViewerPrivate::slotResetMessageDisplayFormat);
    connect(a.scrollUp, &QAction::triggered, q, &Viewer::slotScrollUp);
    connect(a.scrollDown, &QAction::triggered, q, &Viewer::slotScrollDown);
    connect(a.scrollUpMore, &QAction::triggered, q, &Viewer::slotScrollPrior);
    connect(a.scrollDownMore, &QAction::triggered, q, &Viewer::slotScrollNext);
    connect(a.toggleDisplayMode, &QAction::triggered, this, &ViewerPrivate::slotToggleHtmlMode);
    connect(a.loadExternalReference, &QAction::triggered, this,
        &ViewerPrivate::slotLoadExternalReference);
    connect(a.speakText, &QAction::triggered, this, &ViewerPrivate::slotSpeakText);

    auto share = new ViewerSharefoldMenuWidget(mViewer, this);
    a.shareText->setMenu(share->menu());
    share->setViewer(mViewer);
    // Creates the share result bar on first use and returns the same one afterwards. Both
    // connections below copy this lambda, since the local variable is gone by the time a share
    // finishes.
    const auto shareBar = [this]() {
        if (!mSharefoldMenuMessageWidget) {
            mSharefoldMenuMessageWidget = new Commora::SharefoldMenuMessageWidget(mReaderBox);
            mSharefoldMenuMessageWidget->setObjectName(
                QStringLiteral("mSharefoldMenuMessageWidget"));
            mSharefoldMenuMessageWidget->setPosition(ZuvoMessageWidget::Header);
            // Placed at the top of the reader column, above the message.
            mReaderBoxLayout->insertWidget(0, mSharefoldMenuMessageWidget);
        }
        return mSharefoldMenuMessageWidget;
    };
    connect(share, &Commora::SharefoldMenuWidget::shareError, this,
        [shareBar](const QString &message) { shareBar()->slotShareError(message); });
    connect(share, &Commora::SharefoldMenuWidget::shareSuccess, this,
        [shareBar](const QString &message) { shareBar()->slotShareSuccess(message); });

    connect(a.copyImageLocation, &QAction::triggered, mLinks.get(),
        &ViewerLinks::slotCopyImageLocation);
    connect(a.findInMessage, &QAction::triggered, this, &ViewerPrivate::slotFind);
    connect(mShareServiceManager, &Commora::ShareServiceUrlManager::serviceUrlSelected, this,
        [this](
            Commora::ShareServiceUrlManager::ServiceType type) { slotServiceUrlSelected(type); });
    connect(a.disableEmoticon, &QAction::triggered, this, &ViewerPrivate::slotToggleEmoticons);
    connect(a.showDevelopmentTools, &QAction::triggered, q, &Viewer::showDevelopmentTools);
}

// Connects the web view's signals to the controller, the warning bars and the public widget, so
// mViewer and mWarningBars must exist. An HTML writer that is already set is kept.
void ViewerPrivate::initHtmlWidget()
{
    if (!mHtmlWriter) {
        mHtmlWriter = new WebEnginePartHtmlWriter(mViewer, this);
    }
    connect(
        mViewer, &MailWebEngineView::wheelZoomChanged, this, &ViewerPrivate::slotWheelZoomChanged);
    connect(mViewer, &MailWebEngineView::messageMayBeAScam, this,
        &ViewerPrivate::slotMessageMayBeAScam);
    connect(mViewer, &MailWebEngineView::formSubmittedForbidden, mWarningBars,
        &ViewerWarningBars::showSubmittedFormWarning);
    connect(mViewer, &Prismar::WebEngineView::mailTrackingFound, mWarningBars,
        &ViewerWarningBars::addTracker);
    connect(
        mViewer, &MailWebEngineView::pageIsScrolledToBottom, q, &Viewer::pageIsScrolledToBottom);
}

// Copies the stored settings into the members, the check marks and the page writer, then refreshes
// the page. Checks on mActions let it run for a viewer built without an action collection.
void ViewerPrivate::readConfig()
{
    VistrelSettings *settings = VistrelSettings::self();
    recreateCssHelper();
    mShowEmoticons = settings->showEmoticons();
    if (mActions) {
        // The action is worded as disabling, so the value is inverted: with emoticons shown it is
        // unchecked.
        mActions->disableEmoticon->setChecked(!mShowEmoticons);
    }
    if (HeaderStylePlugin *plugin = mPageWriter->headerStylePlugin();
        plugin && plugin->headerStyle()) {
        // The header style keeps its own emoticon flag and has to be told separately; a plugin may
        // be absent or have no style.
        plugin->headerStyle()->setShowEmoticons(mShowEmoticons);
    }
    mUseFixedFont = settings->useFixedFont();
    mPageWriter->setFixedFont(mUseFixedFont);
    if (mActions) {
        mActions->toggleFixedFont->setChecked(mUseFixedFont);
    }
    mHtmlMailGlobalSetting = settings->htmlMail();
    mHtmlLoadExtDefault = settings->htmlLoadExternal();
    Util::readAvatarCacheConfig();
    mHeaderStyleMenuManager->readConfig();
    if (!mPageWriter->headerStylePlugin()) {
        mPageWriter->setHeaderStylePlugin(nullptr);
    }

    const AttachmentStrategy *strategy = AttachmentStrategy::create(settings->attachmentStrategy());
    if (strategy != mAttachmentStrategy) {
        // A stored name that yields no strategy falls back to smart, so mAttachmentStrategy is not
        // null after this assignment. Rendering happens here just when the strategy differs from
        // the current one.
        mAttachmentStrategy = strategy ? strategy : AttachmentStrategy::smart();
        renderNow();
    }
    // Marks the menu entry that fits the strategy. The attachment slots listen to triggered, so
    // checking the action here doesn't start another render through them.
    if (QAction *action = actionForAttachmentStrategy(mAttachmentStrategy)) {
        action->setChecked(true);
    }
    adjustLayout();

    const QString globalOverride = Medulo::MeduloSettings::self()->overrideCharacterEncoding();
    // Compared with the last global value, not with mOverrideEncoding. If the global setting is
    // unchanged, an encoding the user picked from the menu survives a configuration reload; once
    // the global setting changes, it replaces that choice.
    if (globalOverride != mOldGlobalOverrideEncoding) {
        setOverrideEncoding(globalOverride);
        mOldGlobalOverrideEncoding = globalOverride;
    }
    mViewer->readConfig();
    QWebEngineSettings *web = mViewer->settings();
    web->setFontSize(QWebEngineSettings::MinimumFontSize, settings->minimumFontSize());
    web->setFontSize(QWebEngineSettings::MinimumLogicalFontSize, settings->minimumFontSize());
    if (mMessage) {
        // Requests a delayed update, and just when there is a message to show.
        update(Arborel::UpdateMode::Delayed);
    }
    mColorBar->update();
    if (mActions) {
        const double zoom = settings->zoomFactor();
        // The setting is a percentage and the web view takes a factor: 150 becomes 1.5. A value
        // out of range or practically equal to the current zoom is ignored, leaving the zoom as it
        // is.
        if (ViewerActions::isZoomInRange(zoom)
            && !qFuzzyCompare(zoom, mActions->zoomMenu->zoomFactor())) {
            mActions->zoomMenu->setZoomFactor(zoom);
            mViewer->setZoomFactor(zoom / 100.0);
        }
    }
}

// Puts the members back into the shared settings object and saves it. Zoom needs no line here,
// because onZoomChanged and setZoomFactor write it to that object when it changes.
void ViewerPrivate::writeConfig(bool withSync)
{
    VistrelSettings *settings = VistrelSettings::self();
    settings->setShowEmoticons(mShowEmoticons);
    settings->setUseFixedFont(mUseFixedFont);
    // Without a strategy the stored name is left alone.
    if (mAttachmentStrategy) {
        settings->setAttachmentStrategy(mAttachmentStrategy->name());
    }
    saveSplitterSizes();
    settings->save();
    if (withSync) {
        // Emitted after the save, so whoever reacts to it finds the new values already stored.
        Q_EMIT q->requestConfigSync();
    }
}

// Renders at once instead of waiting for the update timer. The timer is stopped so that a pending
// update doesn't draw the page a second time, and the scroll position is saved while the old page
// is still there.
void ViewerPrivate::renderNow()
{
    mUpdateReaderWinTimer->stop();
    mViewer->saveRelativePosition();
    updateReaderWin();
}

// Changes the strategy and redraws. Passing the current one returns early, so choosing the active
// menu entry again costs no render. Null is replaced by smart.
void ViewerPrivate::setAttachmentStrategy(const AttachmentStrategy *strategy)
{
    if (strategy == mAttachmentStrategy) {
        return;
    }
    mAttachmentStrategy = strategy ? strategy : AttachmentStrategy::smart();
    renderNow();
}

// Finds the menu action belonging to a strategy. Strategies are compared by pointer, so the
// argument must be one of the shared instances. The result is null without an action collection or
// for an unknown strategy, so callers have to check it.
QAction *ViewerPrivate::actionForAttachmentStrategy(const AttachmentStrategy *strategy) const
{
    if (!mActionCollection) {
        return nullptr;
    }
    QString name;
    if (strategy == AttachmentStrategy::iconic()) {
        // These names are lookup keys and must match those under which the actions were added to
        // the collection; a mismatch would leave the menu without a check mark.
        name = QStringLiteral("view_attachments_as_icons");
    } else if (strategy == AttachmentStrategy::smart()) {
        name = QStringLiteral("view_attachments_smart");
    } else if (strategy == AttachmentStrategy::inlined()) {
        name = QStringLiteral("view_attachments_inline");
    } else if (strategy == AttachmentStrategy::hidden()) {
        name = QStringLiteral("view_attachments_hide");
    } else if (strategy == AttachmentStrategy::headerOnly()) {
        name = QStringLiteral("view_attachments_headeronly");
    } else {
        qCWarning(VISTREL_LOG) << "actionForAttachmentStrategy invalid attachment type";
        return nullptr;
    }
    return mActionCollection->action(name);
}

// This slot and the four after it each bind one menu entry to its strategy; setAttachmentStrategy
// does the comparison and the redraw.
void ViewerPrivate::slotIconicAttachments()
{
    setAttachmentStrategy(AttachmentStrategy::iconic());
}

void ViewerPrivate::slotSmartAttachments()
{
    setAttachmentStrategy(AttachmentStrategy::smart());
}

void ViewerPrivate::slotInlineAttachments()
{
    setAttachmentStrategy(AttachmentStrategy::inlined());
}

void ViewerPrivate::slotHideAttachments()
{
    setAttachmentStrategy(AttachmentStrategy::hidden());
}

void ViewerPrivate::slotHeaderOnlyAttachments()
{
    setAttachmentStrategy(AttachmentStrategy::headerOnly());
}

// Sets the encoding that overrides the message's own and keeps the menu in step. An unchanged
// value returns without a render.
void ViewerPrivate::setOverrideEncoding(const QString &encoding)
{
    if (encoding == mOverrideEncoding) {
        return;
    }
    mOverrideEncoding = encoding;
    if (mActions) {
        // A negative index means the menu has no entry for this encoding. The check needs the
        // menu, so without mActions the given name is kept unchecked.
        const int found = ViewerActions::encodingItem(mActions->selectEncoding->items(), encoding);
        if (found < 0) {
            qCWarning(VISTREL_LOG)
                << "Unknown override character encoding" << encoding << ". Using Auto instead.";
            mActions->selectEncoding->setCurrentItem(0);
            // The override is dropped together with the switch to entry 0, so the menu and the
            // page agree. The render below still takes place.
            mOverrideEncoding.clear();
        } else {
            mActions->selectEncoding->setCurrentItem(found);
        }
    }
    renderNow();
}

// Handles a choice made in the encoding menu. The menu already shows it, so the member is set
// directly and not through setOverrideEncoding.
void ViewerPrivate::slotSetEncoding()
{
    if (!mActions) {
        return;
    }
    // Entry 0 is the automatic choice and is represented by an empty override, as in
    // setOverrideEncoding.
    if (mActions->selectEncoding->currentItem() == 0) {
        mOverrideEncoding.clear();
    } else {
        // The menu text is a label for the reader, so it is translated to an encoding name before
        // it is stored.
        mOverrideEncoding
            = Arborel::NodeHelper::encodingForName(mActions->selectEncoding->currentText());
    }
    renderNow();
}

// Sets the font choice from code and updates the check mark to match. It doesn't call renderNow,
// unlike slotToggleFixedFont.
void ViewerPrivate::setUseFixedFont(bool useFixedFont)
{
    if (mUseFixedFont == useFixedFont) {
        return;
    }
    mUseFixedFont = useFixedFont;
    mPageWriter->setFixedFont(useFixedFont);
    if (mActions) {
        mActions->toggleFixedFont->setChecked(useFixedFont);
    }
}

void ViewerPrivate::slotToggleFixedFont()
{
    // Flips the member without asking the action for its state. The two stay in step because
    // readConfig and setUseFixedFont set the check mark whenever they set the member.
    mUseFixedFont = !mUseFixedFont;
    mPageWriter->setFixedFont(mUseFixedFont);
    renderNow();
}

void ViewerPrivate::slotToggleEmoticons()
{
    mShowEmoticons = !mShowEmoticons;
    // Changes the shared settings object straight away; saving it is left to writeConfig.
    VistrelSettings::self()->setShowEmoticons(mShowEmoticons);
    if (HeaderStylePlugin *plugin = mPageWriter->headerStylePlugin();
        plugin && plugin->headerStyle()) {
        // Must come before renderNow, or the header would be drawn with the old flag.
        plugin->headerStyle()->setShowEmoticons(mShowEmoticons);
    }
    renderNow();
}

// Allows external content for the displayed message and redraws. This slot can switch the override
// on but not off; once it is on, further calls return without rendering.
void ViewerPrivate::slotLoadExternalReference()
{
    if (mColorBar->isNormal() || mHtmlLoadExtOverride) {
        return;
    }
    mHtmlLoadExtOverride = true;
    renderNow();
}

void ViewerPrivate::slotSaveMessageDisplayFormat()
{
    // The format is stored with the message item, so a message that has no valid item has nowhere
    // to keep it.
    if (!mMessageItem.isValid()) {
        return;
    }
    auto job = new ModifyMessageDisplayFormatJob(mSession, this);
    job->setMessageFormat(mDisplayFormatMessageOverwrite);
    job->setMessageItem(mMessageItem);
    // The external content choice is saved along with the format, so both are handled by one job.
    job->setRemoteContent(mHtmlLoadExtOverride);
    job->start();
}

void ViewerPrivate::slotResetMessageDisplayFormat()
{
    // Without the attribute there is no saved format to reset, and no job is started.
    if (!mMessageItem.isValid() || !mMessageItem.hasAttribute<MessageDisplayFormatAttribute>()) {
        return;
    }
    auto job = new ModifyMessageDisplayFormatJob(mSession, this);
    job->setMessageItem(mMessageItem);
    job->setResetFormat(true);
    job->start();
}

void ViewerPrivate::slotSpeakText()
{
    const QString text = mViewer->selectedText();
    if (!text.isEmpty()) {
        mTextToSpeechContainerWidget->enqueue(text);
    }
}

// Opens the find bar, starting with the selected text. With nothing selected, the bar's text is
// not touched.
void ViewerPrivate::slotFind()
{
    const QString selection = mViewer->selectedText();
    if (!selection.isEmpty()) {
        mFindBar->setText(selection);
    }
    // The bar is slid in before it takes the focus, so the cursor lands in a bar that is being
    // shown.
    mSliderContainer->slideIn();
    mFindBar->focusAndSetCursor();
}

// Shares the link that was last clicked, as remembered by mLinks. The service arrives as a plain
// int and is cast back to the enum, so it must be one of that enum's values.
void ViewerPrivate::slotServiceUrlSelected(int serviceType)
{
    const QUrl url = mShareServiceManager->generateServiceUrl(mLinks->clickedUrl().toString(),
        QString(), static_cast<Commora::ShareServiceUrlManager::ServiceType>(serviceType));
    mShareServiceManager->openUrl(url);
}

// Takes a percentage. Values out of range are ignored, not clamped, and so are values practically
// equal to the current zoom. The save flag decides whether this method itself writes the setting.
void ViewerPrivate::setZoomFactor(double zoomFactor, bool save)
{
    if (!mActions || !ViewerActions::isZoomInRange(zoomFactor)
        || qFuzzyCompare(zoomFactor, mActions->zoomMenu->zoomFactor())) {
        return;
    }
    mActions->zoomMenu->setZoomFactor(zoomFactor);
    // The web view works with a factor, so 120 is passed on as 1.2.
    mActions->zoomMenu->setWebViewerZoomFactor(zoomFactor / 100.0);
    if (save) {
        VistrelSettings::self()->setZoomFactor(zoomFactor);
    }
}

double ViewerPrivate::webViewZoomFactor() const
{
    // The zoom menu is the one that knows the current percentage; without it, -1 says that no zoom
    // is available.
    return mActions ? mActions->zoomMenu->zoomFactor() : -1;
}

void ViewerPrivate::setWebViewZoomFactor(double zoomFactor)
{
    setZoomFactor(zoomFactor, false);
}

void ViewerPrivate::slotWheelZoomChanged(int numSteps)
{
    if (mActions) {
        // Each wheel step is worth ten percentage points: at 100, three steps give 130 and minus
        // two give 80. A step that would leave the allowed range has no effect, because
        // setZoomFactor rejects it.
        setZoomFactor(mActions->zoomMenu->zoomFactor() + numSteps * 10, true);
    }
}

// Receives a factor, whereas the settings and the zoomChanged signal carry percentages: 1.5 is
// stored and announced as 150.
void ViewerPrivate::onZoomChanged(qreal factor)
{
    mViewer->slotZoomChanged(factor);
    VistrelSettings::self()->setZoomFactor(factor * 100);
    Q_EMIT q->zoomChanged(factor * 100);
}

// Enables copying only while text is selected. It runs on each selection change and once from
// createActions.
void ViewerPrivate::viewerSelectionChanged()
{
    if (mActions && mActions->copy) {
        mActions->copy->setEnabled(!mViewer->selectedText().isEmpty());
    }
}

// Hands the plugin its context before running it: message, item, last clicked link, folder and
// selection. These calls must come before execute, which would otherwise start without them.
void ViewerPrivate::slotActivatePlugin(ViewerPluginInterface *plugin)
{
    plugin->setMessage(mMessage);
    plugin->setMessageItem(mMessageItem);
    plugin->setUrl(mLinks->clickedUrl());
    plugin->setCurrentCollection(mMessageItem.parentCollection());
    const QString text = mViewer->selectedText();
    if (!text.isEmpty()) {
        plugin->setText(text);
    }
    plugin->execute();
}

QList<QAction *> ViewerPrivate::viewerPluginActionList(int features) const
{
    // Returns an empty list as long as createWidgets hasn't made the plugin manager.
    if (!mViewerPluginToolManager) {
        return {};
    }
    // The features are passed as an int and turned back into the plugin interface's flags here, so
    // callers must combine values of that flag type.
    return mViewerPluginToolManager->viewerPluginActionList(
        ViewerPluginInterface::SpecificFeatureTypes(features));
}
