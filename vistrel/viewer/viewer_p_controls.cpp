// The controller's widget tree, its actions and the configuration: what a viewer is built of,
// what the host's menus trigger, and how settings are read and written back.
#include "vistrel/render/urlhandlerdispatcher.h"
#include "vistrel/viewer/viewer_p.h"

#include "olvenda/session.h"
#include "vistrel/headers/headerstyle.h"
#include "vistrel/headers/headerstylemenumanager.h"
#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/csshelper.h"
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
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"
#include "zuvoxmlgui/zuvoselectaction.h"
#include "zuvoxmlgui/zuvostandardaction.h"
#include "zuvoxmlgui/zuvostandardshortcut.h"
#include "zuvoxmlgui/zuvotoggleaction.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>

using namespace Vistrel;

void ViewerPrivate::createWidgets()
{
    auto layout = new QVBoxLayout(q);
    layout->setContentsMargins({});
    mSplitter = new QSplitter(Qt::Vertical, q);
    mSplitter->setObjectName(QStringLiteral("mSplitter"));
    mSplitter->setChildrenCollapsible(false);
    layout->addWidget(mSplitter);
    createMimePartTree();

    mBox = new QWidget(mSplitter);
    auto boxLayout = new QHBoxLayout(mBox);
    boxLayout->setContentsMargins({});
    boxLayout->setSpacing(0);
    mColorBar = new HtmlStatusBar(mBox);
    mColorBar->setObjectName(QStringLiteral("mColorBar"));
    mColorBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    mColorBar->setFixedWidth(mColorBar->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 2);
    mColorBar->hide();
    boxLayout->addWidget(mColorBar);
    connect(mColorBar, &HtmlStatusBar::clicked, this, &ViewerPrivate::slotToggleHtmlMode);

    mReaderBox = new QWidget(mBox);
    mReaderBoxLayout = new QVBoxLayout(mReaderBox);
    mReaderBoxLayout->setContentsMargins({});
    mReaderBoxLayout->setSpacing(0);
    boxLayout->addWidget(mReaderBox, 1);

    mTextToSpeechContainerWidget = new Vocalis::TextToSpeechContainerWidget(mReaderBox);
    mTextToSpeechContainerWidget->setObjectName(QStringLiteral("TextToSpeechContainerWidget"));
    mReaderBoxLayout->addWidget(mTextToSpeechContainerWidget);

    mViewer = new MailWebEngineView(mActionCollection, mReaderBox);
    mViewer->setObjectName(QStringLiteral("mViewer"));
    mViewer->setViewer(this);
    mReaderBoxLayout->addWidget(mViewer, 1);

    mViewerPluginToolManager = new ViewerPluginToolManager(mReaderBox, this);
    mViewerPluginToolManager->setActionCollection(mActionCollection);
    mViewerPluginToolManager->setPluginName(QStringLiteral("vistrel"));
    mViewerPluginToolManager->setPluginDirectory(QStringLiteral("vexa6/vistrel/viewerplugin"));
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
    connect(mFindBar, &Prismar::FindBarBase::hideFindBar, mSliderContainer,
        &Adlet::SlideContainer::slideOut);
    mSliderContainer->setContent(mFindBar);

    mWarningBars = new ViewerWarningBars(mReaderBox, mReaderBoxLayout, this);
    connect(mWarningBars, &ViewerWarningBars::showScamDetails, mViewer,
        &MailWebEngineView::slotShowDetails);
    connect(mWarningBars, &ViewerWarningBars::moveMessageToTrash, this,
        &ViewerPrivate::moveMessageToTrash);
    connect(mWarningBars, &ViewerWarningBars::messageIsNotAScam, this,
        &ViewerPrivate::slotMessageIsNotAScam);
    connect(
        mWarningBars, &ViewerWarningBars::addToWhiteList, this, &ViewerPrivate::slotAddToWhiteList);
    connect(mWarningBars, &ViewerWarningBars::sendResponse, this, &ViewerPrivate::sendResponse);
    mShareServiceManager = new Commora::ShareServiceUrlManager(this);
    mSplitter->setStretchFactor(mSplitter->indexOf(mMimePartTree), 0);
}

void ViewerPrivate::createActions()
{
    mHeaderStyleMenuManager = new HeaderStyleMenuManager(mActionCollection, this);
    connect(mHeaderStyleMenuManager, &HeaderStyleMenuManager::styleChanged, this,
        [this](HeaderStylePlugin *plugin) {
            setHeaderStylePlugin(plugin);
            renderNow();
        });
    connect(mHeaderStyleMenuManager, &HeaderStyleMenuManager::styleUpdated, this,
        &ViewerPrivate::renderNow);
    ZuvoActionCollection *ac = mActionCollection;
    if (!ac) {
        return;
    }
    mZoomActionMenu = new Prismar::ZoomActionMenu(this);
    connect(mZoomActionMenu, &Prismar::ZoomActionMenu::zoomChanged, this,
        &ViewerPrivate::onZoomChanged);
    mZoomActionMenu->setActionCollection(ac);
    mZoomActionMenu->createZoomActions();

    // Attachment display styles, one exclusive group in one menu.
    auto attachmentMenu = new ZuvoActionMenu(zuvoi18nc("View->", "&Attachments"), this);
    ac->addAction(QStringLiteral("view_attachments"), attachmentMenu);
    Util::addHelpTextAction(attachmentMenu, zuvoi18n("Choose display style of attachments"));
    auto group = new QActionGroup(this);
    const auto addStrategy = [&](const QString &name, const QString &text, const QString &help,
                                 void (ViewerPrivate::*slot)()) {
        auto action = new ZuvoToggleAction(text, this);
        ac->addAction(name, action);
        connect(action, &QAction::triggered, this, slot);
        group->addAction(action);
        attachmentMenu->menu()->addAction(action);
        Util::addHelpTextAction(action, help);
        return action;
    };
    addStrategy(QStringLiteral("view_attachments_as_icons"),
        zuvoi18nc("View->attachments->", "&As Icons"),
        zuvoi18n("Show all attachments as icons. Click to see them."),
        &ViewerPrivate::slotIconicAttachments);
    addStrategy(QStringLiteral("view_attachments_smart"),
        zuvoi18nc("View->attachments->", "&Smart"),
        zuvoi18n("Show attachments as suggested by sender."), &ViewerPrivate::slotSmartAttachments);
    addStrategy(QStringLiteral("view_attachments_inline"),
        zuvoi18nc("View->attachments->", "&Inline"),
        zuvoi18n("Show all attachments inline (if possible)"),
        &ViewerPrivate::slotInlineAttachments);
    addStrategy(QStringLiteral("view_attachments_hide"), zuvoi18nc("View->attachments->", "&Hide"),
        zuvoi18n("Do not show attachments in the message viewer"),
        &ViewerPrivate::slotHideAttachments);
    mHeaderOnlyAttachmentsAction = addStrategy(QStringLiteral("view_attachments_headeronly"),
        zuvoi18nc("View->attachments->", "In Header Only"),
        zuvoi18n("Show Attachments only in the header of the mail"),
        &ViewerPrivate::slotHeaderOnlyAttachments);

    mSelectEncodingAction = new ZuvoSelectAction(
        QIcon::fromTheme(QStringLiteral("character-set")), zuvoi18n("&Set Encoding"), this);
    mSelectEncodingAction->setToolBarMode(ZuvoSelectAction::MenuMode);
    ac->addAction(QStringLiteral("encoding"), mSelectEncodingAction);
    connect(mSelectEncodingAction, &ZuvoSelectAction::indexTriggered, this,
        &ViewerPrivate::slotSetEncoding);
    QStringList encodings = Arborel::NodeHelper::supportedEncodings();
    encodings.prepend(zuvoi18n("Auto"));
    mSelectEncodingAction->setItems(encodings);
    mSelectEncodingAction->setCurrentItem(0);

    // The standard Copy action acts on the page, not on a receiver of its own.
    mCopyAction = ZuvoStandardAction::copy(nullptr, nullptr, ac);
    mCopyAction->setText(zuvoi18n("Copy Text"));
    ac->addAction(QStringLiteral("pelorin_copy"), mCopyAction);
    connect(mCopyAction, &QAction::triggered, this,
        [this]() { mViewer->page()->triggerAction(QWebEnginePage::Copy); });
    connect(
        mViewer, &QWebEngineView::selectionChanged, this, &ViewerPrivate::viewerSelectionChanged);
    viewerSelectionChanged();

    mSelectAllAction = new QAction(QIcon::fromTheme(QStringLiteral("edit-select-all")),
        zuvoi18nc("@action", "Select All Text"), this);
    ac->addAction(QStringLiteral("mark_all_text"), mSelectAllAction);
    ZuvoActionCollection::setDefaultShortcut(
        mSelectAllAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(mSelectAllAction, &QAction::triggered, this,
        [this]() { mViewer->page()->triggerAction(QWebEnginePage::SelectAll); });

    mCopyURLAction = new QAction(
        QIcon::fromTheme(QStringLiteral("edit-copy")), zuvoi18n("Copy Link Address"), this);
    ac->addAction(QStringLiteral("copy_url"), mCopyURLAction);
    connect(mCopyURLAction, &QAction::triggered, this, &ViewerPrivate::slotUrlCopy);
    mUrlOpenAction = new QAction(
        QIcon::fromTheme(QStringLiteral("document-open")), zuvoi18n("Open URL"), this);
    ac->addAction(QStringLiteral("open_url"), mUrlOpenAction);
    connect(mUrlOpenAction, &QAction::triggered, this, &ViewerPrivate::slotOpenUrl);

    mToggleFixedFontAction = new ZuvoToggleAction(zuvoi18n("Use Fi&xed Font"), this);
    ac->addAction(QStringLiteral("toggle_fixedfont"), mToggleFixedFontAction);
    connect(mToggleFixedFontAction, &QAction::triggered, this, &ViewerPrivate::slotToggleFixedFont);
    ZuvoActionCollection::setDefaultShortcut(mToggleFixedFontAction, QKeySequence(Qt::Key_X));

    mToggleMimePartTreeAction = new ZuvoToggleAction(zuvoi18n("Show Message Structure"), this);
    ac->addAction(QStringLiteral("toggle_mimeparttree"), mToggleMimePartTreeAction);
    connect(
        mToggleMimePartTreeAction, &QAction::toggled, this, &ViewerPrivate::slotToggleMimePartTree);
    ZuvoActionCollection::setDefaultShortcut(
        mToggleMimePartTreeAction, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));

    mViewSourceAction = new QAction(zuvoi18n("&View Source"), this);
    ac->addAction(QStringLiteral("view_source"), mViewSourceAction);
    ZuvoActionCollection::setDefaultShortcut(mViewSourceAction, QKeySequence(Qt::Key_V));
    connect(mViewSourceAction, &QAction::triggered, q, &Viewer::slotShowMessageSource);

    mSaveMessageAction = new QAction(
        QIcon::fromTheme(QStringLiteral("document-save-as")), zuvoi18n("&Save Message..."), this);
    ac->addAction(QStringLiteral("save_message"), mSaveMessageAction);
    connect(mSaveMessageAction, &QAction::triggered, q, &Viewer::slotSaveMessage);

    mSaveMessageDisplayFormat = new QAction(zuvoi18n("&Save Display Format"), this);
    ac->addAction(QStringLiteral("save_message_display_format"), mSaveMessageDisplayFormat);
    connect(mSaveMessageDisplayFormat, &QAction::triggered, this,
        &ViewerPrivate::slotSaveMessageDisplayFormat);
    mResetMessageDisplayFormat = new QAction(zuvoi18n("&Reset Display Format"), this);
    ac->addAction(QStringLiteral("reset_message_display_format"), mResetMessageDisplayFormat);
    connect(mResetMessageDisplayFormat, &QAction::triggered, this,
        &ViewerPrivate::slotResetMessageDisplayFormat);

    const auto addScroll = [&](const QString &name, const QString &text, const QKeySequence &key,
                               void (Viewer::*slot)()) {
        auto action = new QAction(text, this);
        ac->addAction(name, action);
        connect(action, &QAction::triggered, q, slot);
        ZuvoActionCollection::setDefaultShortcut(action, key);
        return action;
    };
    mScrollUpAction = addScroll(QStringLiteral("scroll_up"), zuvoi18n("Scroll Message Up"),
        QKeySequence(Qt::Key_Up), &Viewer::slotScrollUp);
    mScrollDownAction = addScroll(QStringLiteral("scroll_down"), zuvoi18n("Scroll Message Down"),
        QKeySequence(Qt::Key_Down), &Viewer::slotScrollDown);
    mScrollUpMoreAction
        = addScroll(QStringLiteral("scroll_up_more"), zuvoi18n("Scroll Message Up (More)"),
            QKeySequence(Qt::Key_PageUp), &Viewer::slotScrollPrior);
    mScrollDownMoreAction
        = addScroll(QStringLiteral("scroll_down_more"), zuvoi18n("Scroll Message Down (More)"),
            QKeySequence(Qt::Key_PageDown), &Viewer::slotScrollNext);

    mToggleDisplayModeAction = new ZuvoToggleAction(zuvoi18n("Toggle HTML Display Mode"), this);
    ac->addAction(QStringLiteral("toggle_html_display_mode"), mToggleDisplayModeAction);
    ZuvoActionCollection::setDefaultShortcut(
        mToggleDisplayModeAction, QKeySequence(Qt::SHIFT | Qt::Key_H));
    connect(
        mToggleDisplayModeAction, &QAction::triggered, this, &ViewerPrivate::slotToggleHtmlMode);
    Util::addHelpTextAction(
        mToggleDisplayModeAction, zuvoi18n("Toggle display mode between HTML and plain text"));

    auto loadExternal = new QAction(zuvoi18n("Load external references"), this);
    ac->addAction(QStringLiteral("load_external_reference"), loadExternal);
    ZuvoActionCollection::setDefaultShortcut(
        loadExternal, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    connect(loadExternal, &QAction::triggered, this, &ViewerPrivate::slotLoadExternalReference);
    Util::addHelpTextAction(
        loadExternal, zuvoi18n("Load external references from the Internet for this message."));

    mSpeakTextAction
        = new QAction(QIcon::fromTheme(QStringLiteral("preferences-desktop-text-to-speech")),
            zuvoi18n("Speak Text"), this);
    ac->addAction(QStringLiteral("speak_text"), mSpeakTextAction);
    connect(mSpeakTextAction, &QAction::triggered, this, &ViewerPrivate::slotSpeakText);

    mShareTextAction = new QAction(QIcon::fromTheme(QStringLiteral("document-share")),
        zuvoi18nc("@action", "Share Text..."), this);
    ac->addAction(QStringLiteral("sharefold_share_text_menu"), mShareTextAction);
    auto share = new ViewerSharefoldMenuWidget(mViewer, this);
    mShareTextAction->setMenu(share->menu());
    share->setViewer(mViewer);
    const auto shareBar = [this]() {
        if (!mSharefoldMenuMessageWidget) {
            mSharefoldMenuMessageWidget = new Commora::SharefoldMenuMessageWidget(mReaderBox);
            mSharefoldMenuMessageWidget->setObjectName(
                QStringLiteral("mSharefoldMenuMessageWidget"));
            mSharefoldMenuMessageWidget->setPosition(ZuvoMessageWidget::Header);
            mReaderBoxLayout->insertWidget(0, mSharefoldMenuMessageWidget);
        }
        return mSharefoldMenuMessageWidget;
    };
    connect(share, &Commora::SharefoldMenuWidget::shareError, this,
        [shareBar](const QString &message) { shareBar()->slotShareError(message); });
    connect(share, &Commora::SharefoldMenuWidget::shareSuccess, this,
        [shareBar](const QString &message) { shareBar()->slotShareSuccess(message); });

    mCopyImageLocation = new QAction(QIcon::fromTheme(QStringLiteral("view-media-visualization")),
        zuvoi18nc("@action", "Copy Image Location"), this);
    ac->addAction(QStringLiteral("copy_image_location"), mCopyImageLocation);
    ZuvoActionCollection::setShortcutsConfigurable(mCopyImageLocation, false);
    connect(mCopyImageLocation, &QAction::triggered, this, &ViewerPrivate::slotCopyImageLocation);

    mFindInMessageAction = new QAction(
        QIcon::fromTheme(QStringLiteral("edit-find")), zuvoi18n("&Find in Message..."), this);
    ac->addAction(QStringLiteral("find_in_messages"), mFindInMessageAction);
    ZuvoActionCollection::setDefaultShortcuts(mFindInMessageAction, ZuvoStandardShortcut::find());
    connect(mFindInMessageAction, &QAction::triggered, this, &ViewerPrivate::slotFind);

    mShareServiceUrlMenu = mShareServiceManager->menu();
    ac->addAction(QStringLiteral("shareservice_menu"), mShareServiceUrlMenu);
    connect(mShareServiceManager, &Commora::ShareServiceUrlManager::serviceUrlSelected, this,
        [this](
            Commora::ShareServiceUrlManager::ServiceType type) { slotServiceUrlSelected(type); });

    mDisableEmoticonAction = new ZuvoToggleAction(zuvoi18n("Disable Emoticon"), this);
    ac->addAction(QStringLiteral("disable_emoticon"), mDisableEmoticonAction);
    connect(mDisableEmoticonAction, &QAction::triggered, this, &ViewerPrivate::slotToggleEmoticons);

    mShowDevelopmentToolsAction = new QAction(QStringLiteral("Development Tools"), this);
    ac->addAction(QStringLiteral("development_tools"), mShowDevelopmentToolsAction);
    ZuvoActionCollection::setDefaultShortcut(
        mShowDevelopmentToolsAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    connect(mShowDevelopmentToolsAction, &QAction::triggered, q, &Viewer::showDevelopmentTools);
}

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
    connect(mViewer, &MailWebEngineView::pageIsScrolledToBottom, this,
        &ViewerPrivate::pageIsScrolledToBottom);
}

void ViewerPrivate::readConfig()
{
    VistrelSettings *settings = VistrelSettings::self();
    recreateCssHelper();
    mShowEmoticons = settings->showEmoticons();
    if (mDisableEmoticonAction) {
        mDisableEmoticonAction->setChecked(!mShowEmoticons);
    }
    if (mHeaderStylePlugin && mHeaderStylePlugin->headerStyle()) {
        mHeaderStylePlugin->headerStyle()->setShowEmoticons(mShowEmoticons);
    }
    mUseFixedFont = settings->useFixedFont();
    mHtmlHeadSettings.fixedFont = mUseFixedFont;
    if (mToggleFixedFontAction) {
        mToggleFixedFontAction->setChecked(mUseFixedFont);
    }
    mHtmlMailGlobalSetting = settings->htmlMail();
    mHtmlLoadExtDefault = settings->htmlLoadExternal();
    Util::readAvatarCacheConfig();
    mHeaderStyleMenuManager->readConfig();
    if (!mHeaderStylePlugin) {
        setHeaderStylePlugin(nullptr);
    }

    const AttachmentStrategy *strategy = AttachmentStrategy::create(settings->attachmentStrategy());
    if (strategy != mAttachmentStrategy) {
        mAttachmentStrategy = strategy ? strategy : AttachmentStrategy::smart();
        renderNow();
    }
    if (QAction *action = actionForAttachmentStrategy(mAttachmentStrategy)) {
        action->setChecked(true);
    }
    adjustLayout();

    const QString globalOverride = Medulo::MeduloSettings::self()->overrideCharacterEncoding();
    if (globalOverride != mOldGlobalOverrideEncoding) {
        setOverrideEncoding(globalOverride);
        mOldGlobalOverrideEncoding = globalOverride;
    }
    mViewer->readConfig();
    QWebEngineSettings *web = mViewer->settings();
    web->setFontSize(QWebEngineSettings::MinimumFontSize, settings->minimumFontSize());
    web->setFontSize(QWebEngineSettings::MinimumLogicalFontSize, settings->minimumFontSize());
    if (mMessage) {
        update(Arborel::UpdateMode::Delayed);
    }
    mColorBar->update();
    if (mZoomActionMenu) {
        const double zoom = settings->zoomFactor();
        if (zoom >= 10 && zoom <= 300 && !qFuzzyCompare(zoom, mZoomActionMenu->zoomFactor())) {
            mZoomActionMenu->setZoomFactor(zoom);
            mViewer->setZoomFactor(zoom / 100.0);
        }
    }
}

void ViewerPrivate::writeConfig(bool withSync)
{
    VistrelSettings *settings = VistrelSettings::self();
    settings->setShowEmoticons(mShowEmoticons);
    settings->setUseFixedFont(mUseFixedFont);
    if (mAttachmentStrategy) {
        settings->setAttachmentStrategy(mAttachmentStrategy->name());
    }
    saveSplitterSizes();
    settings->save();
    if (withSync) {
        Q_EMIT requestConfigSync();
    }
}

void ViewerPrivate::renderNow()
{
    mUpdateReaderWinTimer->stop();
    mViewer->saveRelativePosition();
    updateReaderWin();
}

void ViewerPrivate::setAttachmentStrategy(const AttachmentStrategy *strategy)
{
    if (strategy == mAttachmentStrategy) {
        return;
    }
    mAttachmentStrategy = strategy ? strategy : AttachmentStrategy::smart();
    renderNow();
}

QAction *ViewerPrivate::actionForAttachmentStrategy(const AttachmentStrategy *strategy) const
{
    if (!mActionCollection) {
        return nullptr;
    }
    QString name;
    if (strategy == AttachmentStrategy::iconic()) {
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

void ViewerPrivate::setOverrideEncoding(const QString &encoding)
{
    if (encoding == mOverrideEncoding) {
        return;
    }
    mOverrideEncoding = encoding;
    if (mSelectEncodingAction) {
        if (encoding.isEmpty()) {
            mSelectEncodingAction->setCurrentItem(0);
        } else {
            const QStringList items = mSelectEncodingAction->items();
            int found = -1;
            for (int i = 1; i < items.size(); ++i) {
                if (Arborel::NodeHelper::encodingForName(items.at(i)) == encoding) {
                    found = i;
                    break;
                }
            }
            if (found < 0) {
                qCWarning(VISTREL_LOG)
                    << "Unknown override character encoding" << encoding << ". Using Auto instead.";
                mSelectEncodingAction->setCurrentItem(0);
                mOverrideEncoding.clear();
            } else {
                mSelectEncodingAction->setCurrentItem(found);
            }
        }
    }
    renderNow();
}

void ViewerPrivate::slotSetEncoding()
{
    if (!mSelectEncodingAction) {
        return;
    }
    if (mSelectEncodingAction->currentItem() == 0) {
        mOverrideEncoding.clear();
    } else {
        mOverrideEncoding
            = Arborel::NodeHelper::encodingForName(mSelectEncodingAction->currentText());
    }
    renderNow();
}

void ViewerPrivate::setUseFixedFont(bool useFixedFont)
{
    if (mUseFixedFont == useFixedFont) {
        return;
    }
    mUseFixedFont = useFixedFont;
    mHtmlHeadSettings.fixedFont = useFixedFont;
    if (mToggleFixedFontAction) {
        mToggleFixedFontAction->setChecked(useFixedFont);
    }
}

void ViewerPrivate::slotToggleFixedFont()
{
    mUseFixedFont = !mUseFixedFont;
    mHtmlHeadSettings.fixedFont = mUseFixedFont;
    renderNow();
}

void ViewerPrivate::slotToggleEmoticons()
{
    mShowEmoticons = !mShowEmoticons;
    VistrelSettings::self()->setShowEmoticons(mShowEmoticons);
    if (mHeaderStylePlugin && mHeaderStylePlugin->headerStyle()) {
        mHeaderStylePlugin->headerStyle()->setShowEmoticons(mShowEmoticons);
    }
    renderNow();
}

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
    if (!mMessageItem.isValid()) {
        return;
    }
    auto job = new ModifyMessageDisplayFormatJob(mSession, this);
    job->setMessageFormat(mDisplayFormatMessageOverwrite);
    job->setMessageItem(mMessageItem);
    job->setRemoteContent(mHtmlLoadExtOverride);
    job->start();
}

void ViewerPrivate::slotResetMessageDisplayFormat()
{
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

void ViewerPrivate::slotFind()
{
    const QString selection = mViewer->selectedText();
    if (!selection.isEmpty()) {
        mFindBar->setText(selection);
    }
    mSliderContainer->slideIn();
    mFindBar->focusAndSetCursor();
}

void ViewerPrivate::slotServiceUrlSelected(int serviceType)
{
    const QUrl url = mShareServiceManager->generateServiceUrl(mLinks->clickedUrl().toString(),
        QString(), static_cast<Commora::ShareServiceUrlManager::ServiceType>(serviceType));
    mShareServiceManager->openUrl(url);
}

void ViewerPrivate::setZoomFactor(double zoomFactor, bool save)
{
    if (!mZoomActionMenu || zoomFactor < 10 || zoomFactor > 300
        || qFuzzyCompare(zoomFactor, mZoomActionMenu->zoomFactor())) {
        return;
    }
    mZoomActionMenu->setZoomFactor(zoomFactor);
    mZoomActionMenu->setWebViewerZoomFactor(zoomFactor / 100.0);
    if (save) {
        VistrelSettings::self()->setZoomFactor(zoomFactor);
    }
}

double ViewerPrivate::webViewZoomFactor() const
{
    return mZoomActionMenu ? mZoomActionMenu->zoomFactor() : -1;
}

void ViewerPrivate::setWebViewZoomFactor(double zoomFactor)
{
    setZoomFactor(zoomFactor, false);
}

void ViewerPrivate::slotWheelZoomChanged(int numSteps)
{
    if (mZoomActionMenu) {
        setZoomFactor(mZoomActionMenu->zoomFactor() + numSteps * 10, true);
    }
}

void ViewerPrivate::onZoomChanged(qreal factor)
{
    mViewer->slotZoomChanged(factor);
    VistrelSettings::self()->setZoomFactor(factor * 100);
    Q_EMIT zoomChanged(factor * 100);
}

void ViewerPrivate::viewerSelectionChanged()
{
    if (mCopyAction) {
        mCopyAction->setEnabled(!mViewer->selectedText().isEmpty());
    }
}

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
    if (!mViewerPluginToolManager) {
        return {};
    }
    return mViewerPluginToolManager->viewerPluginActionList(
        ViewerPluginInterface::SpecificFeatureTypes(features));
}

bool ViewerPrivate::handleUrlShiftClick(const QUrl &url)
{
    return URLHandlerDispatcher::instance()->handleShiftClick(url, urlHandlerHost());
}

bool ViewerPrivate::acceptsUrlDrag(const QUrl &url) const
{
    return URLHandlerDispatcher::instance()->acceptsDrag(url, urlHandlerHost());
}

bool ViewerPrivate::handleUrlDrag(const QUrl &url)
{
    return URLHandlerDispatcher::instance()->handleDrag(url, urlHandlerHost());
}
