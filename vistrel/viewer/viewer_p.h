// Private to Vistrel: not installed, not part of its API (tests may include it).
// The controller behind each viewer widget: the viewer's state and the road from a message to the
// page its web view shows.
#pragma once

#include "medulo/dkim/dkimchecksignaturejob.h"
#include "vistrel/render/csshelperbase.h"
#include "vistrel/support/mdnwarningwidget.h"
#include "vistrel/viewer/attachmentactions_p.h"
#include "vistrel/viewer/attachmentquicklist_p.h"
#include "vistrel/viewer/messagepagewriter_p.h"
#include "vistrel/viewer/pageslices_p.h"
#include "vistrel/viewer/urlhandlerhost.h"
#include "vistrel/viewer/viewer.h"
#include "vistrel/viewer/vieweractions_p.h"
#include "vistrel/viewer/viewerlinks_p.h"
#include "vistrel/vistrel_export.h"

#include "olvenda/item.h"
#include "prismar/webhittestresult.h"
#include "zuvoio/zuvoservice.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QFontMetrics;
class QModelIndex;
class QSplitter;
class QTimer;
class QVBoxLayout;

namespace Adlet
{
class SlideContainer;
}

namespace Commora
{
class SharefoldMenuMessageWidget;
class ShareServiceUrlManager;
}

namespace Medulo
{
class DKIMCheckPolicy;
}

namespace Prismar
{
class DeveloperToolDialog;
class FindBarWebEngineView;
}

namespace Vocalis
{
class TextToSpeechContainerWidget;
}

namespace ZuvoIdentityManagementCore
{
class IdentityManager;
}

namespace Arborel
{
class NodeHelper;
}

namespace Olvenda
{
class Collection;
class ItemFetchJob;
class Monitor;
class Session;
}

class ZuvoJob;

namespace Vistrel
{
class CSSHelper;
class CSSHelperHolder;
class MailSourcePrismar;
class DKIMViewerMenu;
class DKIMWidgetInfo;
class HtmlStatusBar;
class HeaderStyleMenuManager;
class MailWebEngineView;
class MimePartTreeView;
class ShowNextMessageWidget;
class ViewerPluginInterface;
class ViewerPluginToolManager;
class ViewerWarningBars;
class WebEnginePartHtmlWriter;
class ViewerPrivate;

// The hosts through which the controller's collaborators see it, each made next to the code of
// the controller it serves.
[[nodiscard]] std::unique_ptr<AttachmentActionsHost> makeAttachmentActionsHost(
    ViewerPrivate *viewer);
[[nodiscard]] std::unique_ptr<ViewerLinksHost> makeLinksHost(ViewerPrivate *viewer);
[[nodiscard]] std::unique_ptr<MessagePageWriterHost> makePageWriterHost(ViewerPrivate *viewer);

class VISTREL_EXPORT ViewerPrivate : public QObject
{
    Q_OBJECT
public:
    ViewerPrivate(Viewer *viewer, QWidget *mainWindow, ZuvoActionCollection *actionCollection);
    ~ViewerPrivate();

    void showMessageItem(
        const Olvenda::Item &item, Arborel::UpdateMode mode, bool keepExternalOverride = false);
    void showBareMessage(
        const std::shared_ptr<ZuvoMime::Message> &message, Arborel::UpdateMode mode);
    void resetForNewMessage();
    void adoptMessage(const std::shared_ptr<ZuvoMime::Message> &message, Arborel::UpdateMode mode);
    void showSinglePart(ZuvoMime::Content *node);

    // Item loading: a stored item without its body is fetched first, behind a status page. Only
    // the fetch for the item asked for last may show its result.
    void setMessageItem(const Olvenda::Item &item, Arborel::UpdateMode mode);
    Olvenda::ItemFetchJob *createFetchJob(const Olvenda::Item &item);
    void onItemFetched(ZuvoJob *job);
    void cancelPendingFetch();
    void showStatusPage(const QString &text);
    void enableMessageDisplay();
    void startDkimCheck();
    [[nodiscard]] bool isInOutgoingSpecialFolder() const;
    // Made on first request, and only while DKIM checking is on and the shown item is not the
    // user's own outgoing mail.
    DKIMViewerMenu *dkimViewerMenu();
    // Built afresh from the settings for every check.
    [[nodiscard]] static Medulo::DKIMCheckPolicy dkimCheckPolicyFromSettings();
    // Asks the user whether a DKIM key that changed since it was stored may replace it.
    [[nodiscard]] static bool approveDkimKeyChange();

    // Splash and status pages: no message display until the next message.
    void displaySplashPage(const QString &templateName, const QHash<QString, QVariant> &data,
        const QByteArray &domain);
    void adjustLayout();
    // The message-structure tree: hidden while it has no rows, else shown as the setting says.
    void showHideMimeTree();
    [[nodiscard]] bool mimePartTreeIsEmpty() const;
    // The tree shows a copy of the message with its decrypted parts merged in.
    void setMimePartTreeRoot(ZuvoMime::Content *node);
    void createMimePartTree();

    // Warnings above the page.
    void showMdnInformations(const QString &information, bool canDeny);
    void mdnWarningAnimatedHide();
    [[nodiscard]] ViewerWarningBars *warningBars() const;

    // The sender's contact preferences. The contact is found by the From address, which anyone
    // can write: its permission to load remote content counts only when DKIM vouches for that
    // address, or when DKIM checking is off.
    void applyContactDisplayPreferences(Viewer::DisplayFormatMessage format, bool loadExternal);
    [[nodiscard]] bool senderVouchedFor() const;

    // Records the sender's Autocrypt data when the identity the message went to uses Autocrypt.
    void updateAutocrypt(ZuvoMime::Message *message);
    [[nodiscard]] bool isAutocryptEnabled(ZuvoMime::Message *message) const;

    // Zoom in percent, through the zoom menu; nothing without action collection.
    void setZoomFactor(double zoomFactor, bool save);
    [[nodiscard]] double webViewZoomFactor() const;
    void setWebViewZoomFactor(double zoomFactor);
    void setUseFixedFont(bool useFixedFont);
    void setOverrideEncoding(const QString &encoding);
    void setAttachmentStrategy(const AttachmentStrategy *strategy);
    [[nodiscard]] QAction *actionForAttachmentStrategy(const AttachmentStrategy *strategy) const;
    [[nodiscard]] QList<QAction *> viewerPluginActionList(int features) const;
    // Stops the update timer, keeps the scroll position and renders at once.
    void renderNow();
    void showMessageSource();
    void showDevelopmentTools();

    // The page writer asks the controller for the parse and the body of a message page.
    void parseAndRender(ZuvoMime::Content *node);
    // Before a parse: temporary files of the last page go, a vCard child is found (null when
    // none holds a contact). After it: the node's crypto state and the Autocrypt update.
    ZuvoMime::Content *prepareParse(ZuvoMime::Content *node);
    void finishParse(ZuvoMime::Content *node);
    // A message of many parts is written over several turns of the event loop (parse and
    // header now, body and hand-over by the page's slices), so that showing it never holds the
    // GUI thread for long; a newer render or another message drops the page in progress.
    void writeMessagePageInSlices();

    // Display formats and external content.
    [[nodiscard]] bool htmlMail() const;
    [[nodiscard]] bool effectiveLoadExternal() const;
    [[nodiscard]] QByteArray effectiveCodecName() const;
    void setDisplayFormatMessageOverwrite(Viewer::DisplayFormatMessage format);
    [[nodiscard]] bool decryptMessage() const;

    void addMessageLoadedHandler(AbstractMessageLoadedHandler *handler);
    void removeMessageLoadedHandler(AbstractMessageLoadedHandler *handler);

    void readConfig();
    // Writes the presentation settings back; with `withSync` the host is asked to sync them.
    void writeConfig(bool withSync);
    void recreateCssHelper();
    // Fetches the keys of the message's DKIM signers again, replaces the stored ones and shows
    // what came of it.
    void updateDkimKeys();
    // Parts of the constructor.
    static void registerStorageAttributes();
    void initMonitor();
    // The monitor follows the shown item only; an invalid item watches nothing.
    void watchItem(const Olvenda::Item &item);
    void createWidgets();
    void createActions();
    void initHtmlWidget();

    [[nodiscard]] CSSHelper *cssHelper() const;
    // What the link handlers see of the controller: a host that forwards to it.
    [[nodiscard]] URLHandlerHost *urlHandlerHost() const { return mUrlHandlerHost.get(); }
    void scrollToAttachment(ZuvoMime::Content *node);
    void showAttachmentPopup(ZuvoMime::Content *node, const QString &name, const QPoint &p);

    // The header's attachment list of the page being written.
    [[nodiscard]] QString attachmentListHtml();
    void readAttachmentColors();

    // The viewer widget and the window its dialogs belong to. Declared first: the collaborators
    // below are built with a host that reaches them.
    Viewer *const q;
    QWidget *const mMainWindow;

    std::unique_ptr<AttachmentQuickList> mAttachmentList;
    // Open, save, copy, delete... of one part, and the slots of the attachment entries; it sees
    // the viewer through a host that forwards to it, and keeps the part of the last popup.
    const std::unique_ptr<AttachmentActions> mAttachments;

    // Hovering, clicks, right clicks, copying and the Safe Browsing gate of links, with the
    // clicked link and image, the command secret and the blocked remote addresses.
    const std::unique_ptr<ViewerLinks> mLinks;

    // Message state.
    std::shared_ptr<ZuvoMime::Message> mMessage;
    Olvenda::Item mMessageItem;
    Arborel::NodeHelper *mNodeHelper = nullptr;
    ZuvoMime::Content *mMessagePartNode = nullptr;
    Olvenda::Item::Id mPreviouslyViewedItemId = -1;
    QString mMessagePath;
    // The element id of the attachment scrollToAttachment marked last.
    QString mMarkedAttachment;

    // Presentation.
    Viewer::DisplayFormatMessage mDisplayFormatMessageOverwrite = Viewer::UseGlobalSetting;
    bool mHtmlMailGlobalSetting = false;
    bool mHtmlLoadExtDefault = false;
    bool mHtmlLoadExtOverride = false;
    bool mDecryptMessageOverwrite = false;
    bool mShowSignatureDetails = false;
    bool mShowEncryptionDetails = false;
    bool mShowEmoticons = true;
    bool mPrinting = false;
    bool mMsgDisplay = true;
    bool mUseFixedFont = false;
    int mLevelQuote = -1;
    int mRecursionCount = 0;
    const std::unique_ptr<PageSlices> mPageSlices = std::make_unique<PageSlices>();
    QString mOverrideEncoding;
    const AttachmentStrategy *mAttachmentStrategy = nullptr;
    QString mOldGlobalOverrideEncoding = QStringLiteral("---");
    // The contact allowed remote content, but DKIM has not (yet) vouched for the sender.
    bool mContactRemoteContentPending = false;
    // The page rules fired for the page on show.
    bool mScamSuspected = false;
    ZuvoIdentityManagementCore::IdentityManager *mIdentityManager = nullptr;
    uint mFolderIdentity = 0;

    // The pages written into the HTML writer, with the header style they are written with; the
    // page writer sees the viewer through a host that forwards to it. Made before the CSS helper
    // and gone after it, which keeps a pointer to the style.
    const std::unique_ptr<MessagePageWriter> mPageWriter;

    // Owned objects.
    const std::unique_ptr<URLHandlerHost> mUrlHandlerHost;
    ZuvoActionCollection *const mActionCollection;
    MailWebEngineView *mViewer = nullptr;
    DKIMWidgetInfo *mDkimWidgetInfo = nullptr;
    DKIMViewerMenu *mDkimViewerMenu = nullptr;
    HtmlStatusBar *mColorBar = nullptr;
    WebEnginePartHtmlWriter *mHtmlWriter = nullptr;
    std::unique_ptr<CSSHelperHolder> mCSSHelperHolder;
    HeaderStyleMenuManager *mHeaderStyleMenuManager = nullptr;
    QTimer *mUpdateReaderWinTimer = nullptr;
    QTimer *mResizeTimer = nullptr;
    Olvenda::Session *mSession = nullptr;
    QPointer<Olvenda::ItemFetchJob> mFetchJob;
    Olvenda::Monitor *mMonitor = nullptr;
    QSet<AbstractMessageLoadedHandler *> mMessageLoadedHandlers;

    // Widget tree.
    QSplitter *mSplitter = nullptr;
    MimePartTreeView *mMimePartTree = nullptr;
    QWidget *mBox = nullptr;
    QWidget *mReaderBox = nullptr;
    QVBoxLayout *mReaderBoxLayout = nullptr;
    Vocalis::TextToSpeechContainerWidget *mTextToSpeechContainerWidget = nullptr;
    Adlet::SlideContainer *mSliderContainer = nullptr;
    Prismar::FindBarWebEngineView *mFindBar = nullptr;
    ViewerWarningBars *mWarningBars = nullptr;
    Commora::SharefoldMenuMessageWidget *mSharefoldMenuMessageWidget = nullptr;
    ViewerPluginToolManager *mViewerPluginToolManager = nullptr;
    Commora::ShareServiceUrlManager *mShareServiceManager = nullptr;

    // Actions and view controls, null without action collection.
    std::unique_ptr<ViewerActions> mActions;
    // One of them for the viewer's API: null without action collection.
    template <typename Action> [[nodiscard]] QAction *action(Action ViewerActions::*field) const
    {
        return mActions ? static_cast<QAction *>(mActions.get()->*field) : nullptr;
    }
    QPointer<Prismar::DeveloperToolDialog> mDeveloperToolDialog;
    // Top-level windows of their own; they go with the viewer unless the reader closed them.
    QList<QPointer<MailSourcePrismar>> mSourceViewers;

    // Printing, PDF export and the next/previous bar. The print entries render the item for
    // printing first; the print itself starts once the page is in the view.
    void printMessage(const Olvenda::Item &item);
    void printPreviewMessage(const Olvenda::Item &item);
    void slotPrintMessage();
    void slotPrintPreview();
    void exportToPdf(const QString &path);
    // The subject made fit for a file name.
    [[nodiscard]] static QString printDocumentName(const QString &subject);
    // Follows the latest call: the bar shows exactly while several messages are selected.
    void hasMultiMessages(bool multiMessages);
    void updateShowMultiMessagesButton(bool enableNext, bool enablePrevious);
    ShowNextMessageWidget *mShowNextMessageWidget = nullptr;

public Q_SLOTS:
    void update(Arborel::UpdateMode mode = Arborel::UpdateMode::Delayed);
    void updateReaderWin();
    void slotMessageRendered();
    void executeCustomScriptsAfterLoading();
    void slotDelayedResize();
    // Steps to the next display mode the message offers and renders again.
    void slotToggleHtmlMode();

    // Storage: the monitor watches the shown item only.
    void slotItemChanged(const Olvenda::Item &item, const QSet<QByteArray> &partIdentifiers);
    void slotItemMoved(
        const Olvenda::Item &item, const Olvenda::Collection &from, const Olvenda::Collection &to);
    void slotClear(const Olvenda::Item &item);
    void slotRefreshMessage(const Olvenda::Item &item);
    void slotDkimResult(
        const Medulo::DKIMCheckSignatureJob::CheckSignatureResult &result, Olvenda::Item::Id id);

    // Scam warning.
    void slotMessageMayBeAScam();
    void slotMessageIsNotAScam();
    void slotAddToWhiteList();

    // View controls reached by the actions.
    void slotIconicAttachments();
    void slotSmartAttachments();
    void slotInlineAttachments();
    void slotHideAttachments();
    void slotHeaderOnlyAttachments();
    void slotSetEncoding();
    void slotToggleFixedFont();
    void slotToggleEmoticons();
    void slotToggleMimePartTree();
    void slotMimePartSelected(const QModelIndex &index);
    void saveSplitterSizes();
    void slotLoadExternalReference();
    void slotSaveMessageDisplayFormat();
    void slotResetMessageDisplayFormat();
    void slotSpeakText();
    void slotFind();
    void slotServiceUrlSelected(int serviceType);
    void slotWheelZoomChanged(int numSteps);
    void onZoomChanged(qreal factor);
    void viewerSelectionChanged();
    void slotActivatePlugin(Vistrel::ViewerPluginInterface *plugin);
    void slotSettingsChanged();
    void slotGeneralFontChanged();
    // New scheme colours for the next page and the DKIM label; the page on show stays as it is.
    void slotApplicationPaletteChanged();

    // The part menus: the tree's rows (a position in its viewport) and one part of it.
    void slotMimeTreeContextMenuRequested(const QPoint &pos);
    void showContextMenu(ZuvoMime::Content *content, const QPoint &pos);

Q_SIGNALS:
    // The sender's contact preferences, from the header style's contact look-up; the integer is a
    // Viewer::DisplayFormatMessage.
    void changeDisplayMail(int format, bool loadExternal);
};
}
