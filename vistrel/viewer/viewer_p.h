// The controller behind each viewer widget: the viewer's state and the road from a message to the
// page its web view shows.
#pragma once

#include "vistrel/render/csshelperbase.h"
#include "vistrel/viewer/viewer.h"
#include "vistrel/vistrel_export.h"

#include "olvenda/item.h"
#include "prismar/webhittestresult.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <memory>

class QAction;
class QTimer;
class QVBoxLayout;

namespace Prismar
{
class LocalDataBaseManager;
}

namespace Arborel
{
class NodeHelper;
}

namespace Olvenda
{
class ItemFetchJob;
class Session;
}

class ZuvoJob;

namespace Vistrel
{
class CSSHelper;
class DKIMViewerMenu;
class DKIMWidgetInfo;
class HtmlStatusBar;
class HtmlWriter;
class HeaderStyleMenuManager;
class HeaderStylePlugin;
class MailWebEngineView;
class RemoteContentMenu;
class WebEnginePartHtmlWriter;

class VISTREL_EXPORT ViewerPrivate : public QObject
{
    Q_OBJECT
public:
    ViewerPrivate(Viewer *viewer, QWidget *mainWindow, ZuvoActionCollection *actionCollection);
    ~ViewerPrivate() override;

    void showMessageItem(const Olvenda::Item &item, Arborel::UpdateMode mode,
        bool keepExternalOverride = false);
    void showBareMessage(const std::shared_ptr<ZuvoMime::Message> &message,
        Arborel::UpdateMode mode);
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
    // Made on first request, and only while DKIM checking is on.
    DKIMViewerMenu *dkimViewerMenu();

    void writeMessagePage();
    void parseAndRender(ZuvoMime::Content *node);
    // The header block; empty without a header style.
    QString writeMessageHeader(ZuvoMime::Message *message, ZuvoMime::Content *vCardNode,
        bool topLevel);

    // Display formats and external content.
    [[nodiscard]] bool htmlMail() const;
    [[nodiscard]] bool effectiveLoadExternal() const;
    [[nodiscard]] QByteArray effectiveCodecName() const;
    void setDisplayFormatMessageOverwrite(Viewer::DisplayFormatMessage format);
    [[nodiscard]] bool decryptMessage() const;

    void addMessageLoadedHandler(AbstractMessageLoadedHandler *handler);
    void removeMessageLoadedHandler(AbstractMessageLoadedHandler *handler);

    void readConfig();
    void setHeaderStylePlugin(HeaderStylePlugin *plugin);
    void recreateCssHelper();

    [[nodiscard]] Arborel::NodeHelper *nodeHelper() const;
    [[nodiscard]] Viewer *viewer() const;
    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> message() const;
    [[nodiscard]] Olvenda::Item messageItem() const;
    [[nodiscard]] HtmlWriter *htmlWriter() const;
    [[nodiscard]] CSSHelper *cssHelper() const;
    [[nodiscard]] ZuvoMime::Content *fromHREF(const QUrl &url) const;
    void scrollToAnchor(const QString &anchor);

    // Link handling: hovering, clicks, right clicks, copying, the Safe Browsing gate and the
    // viewer commands that the URL handlers run.
    void setupLinkHandling();
    // The secret of the page on screen, which the viewer's own command links carry.
    [[nodiscard]] QString commandToken() const;
    void renewCommandToken();
    void setHtmlLoadExtOverride(bool override);
    void setDecryptMessageOverwrite(bool overwrite);
    void setShowSignatureDetails(bool showDetails);
    void setShowEncryptionDetails(bool showDetails);
    void scrollToAttachment(ZuvoMime::Content *node);
    void openAttachment(ZuvoMime::Content *node, const QUrl &url);
    void showAttachmentPopup(ZuvoMime::Content *node, const QString &name, const QPoint &p);
    void showOpenAttachmentFolderWidget(const QList<QUrl> &urls);
    void checkPhishingUrl(const QUrl &url);
    void runUrl(const QUrl &url);
    [[nodiscard]] bool confirmMalwareUrl();
    // The image under the last right click, "cid:" resolved to the embedded part.
    [[nodiscard]] QUrl imageUrl() const;
    void slotUrlOn(const QString &link);
    void slotUrlOpen(const QUrl &url = QUrl());
    void slotOpenUrl();
    void slotUrlPopup(const Prismar::WebHitTestResult &result);
    void slotUrlCopy();
    void slotCopyImageLocation();
    void slotCheckedUrlFinished(const QUrl &url, int status);
    void slotLevelQuote(int level);
    void slotHandleBlockedUrl(const QUrl &url);
    [[nodiscard]] RemoteContentMenu *remoteContentMenu() const;
    [[nodiscard]] Prismar::LocalDataBaseManager *phishingDatabase() const;

    QString mCommandToken;
    QAction *mCopyURLAction = nullptr;
    Prismar::LocalDataBaseManager *mPhishingDatabase = nullptr;
    RemoteContentMenu *mRemoteContentMenu = nullptr;

    // Message state.
    std::shared_ptr<ZuvoMime::Message> mMessage;
    Olvenda::Item mMessageItem;
    Arborel::NodeHelper *mNodeHelper = nullptr;
    ZuvoMime::Content *mMessagePartNode = nullptr;
    Olvenda::Item::Id mPreviouslyViewedItemId = -1;
    QString mMessagePath;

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
    QString mOverrideEncoding;
    const AttachmentStrategy *mAttachmentStrategy = nullptr;
    HtmlHeadSettings mHtmlHeadSettings;
    QUrl mClickedUrl;
    QUrl mImageUrl;
    QColor mForegroundError;
    QColor mBackgroundError;

    // Owned objects.
    Viewer *const q;
    QWidget *const mMainWindow;
    ZuvoActionCollection *const mActionCollection;
    MailWebEngineView *mViewer = nullptr;
    DKIMWidgetInfo *mDkimWidgetInfo = nullptr;
    DKIMViewerMenu *mDkimViewerMenu = nullptr;
    HtmlStatusBar *mColorBar = nullptr;
    WebEnginePartHtmlWriter *mHtmlWriter = nullptr;
    std::unique_ptr<CSSHelper> mCSSHelper;
    HeaderStyleMenuManager *mHeaderStyleMenuManager = nullptr;
    HeaderStylePlugin *mHeaderStylePlugin = nullptr;
    // The plain style, for when no header-style plug-in is installed.
    HeaderStylePlugin *mBuiltinHeaderStylePlugin = nullptr;
    QTimer *mUpdateReaderWinTimer = nullptr;
    QTimer *mResizeTimer = nullptr;
    Olvenda::Session *mSession = nullptr;
    QPointer<Olvenda::ItemFetchJob> mFetchJob;
    QSet<AbstractMessageLoadedHandler *> mMessageLoadedHandlers;

public Q_SLOTS:
    void update(Arborel::UpdateMode mode = Arborel::UpdateMode::Delayed);
    void updateReaderWin();
    void slotMessageRendered();
    void executeCustomScriptsAfterLoading();
    void slotDelayedResize();
    // Steps to the next display mode the message offers and renders again.
    void slotToggleHtmlMode();

Q_SIGNALS:
    void moveMessageToTrash();
    void pageIsScrolledToBottom(bool atBottom);
    void showStatusBarMessage(const QString &message);
    void popupMenu(const Olvenda::Item &msg, const QUrl &url, const QUrl &imageUrl,
        const QPoint &mousePos);
    void urlClicked(const Olvenda::Item &item, const QUrl &url);
    void displayPopupMenu(const Olvenda::Item &msg, const Prismar::WebHitTestResult &result,
        const QPoint &mousePos);
    void requestConfigSync();
    void showReader(ZuvoMime::Content *aMsgPart, bool aHTML, const QString &encoding);
    void showMessage(const std::shared_ptr<ZuvoMime::Message> &message, const QString &encoding);
    void replyMessageTo(const std::shared_ptr<ZuvoMime::Message> &message, bool replyToAll);
    void deleteMessage(const Olvenda::Item &item);
    void itemRemoved();
    void makeResourceOnline(Vistrel::Viewer::ResourceOnlineMode mode);
    void printingFinished();
    void zoomChanged(double zoomFactor);
    void showNextMessage();
    void showPreviousMessage();
    // The sender's contact preferences, from the header style's contact look-up; the integer is a
    // Viewer::DisplayFormatMessage.
    void changeDisplayMail(int format, bool loadExternal);
};
}
