// The message viewer widget a host shows messages with: it takes a stored item or a bare message,
// parses and renders it into one page and shows the page in its own web view. All state lives in
// its controller; this class forwards calls and relays the controller's signals.
#pragma once

#include "vistrel/vistrel_export.h"

#include "arborel/enums.h"

#include "olvenda/item.h"
#include "prismar/webhittestresult.h"
#include "vistrel/support/mdnwarningwidget.h"
#include "zuvomime/message.h"

#include <QUrl>
#include <QWidget>

#include <memory>

class QAction;
class QAbstractItemModel;
class ZuvoActionCollection;

namespace ZuvoIdentityManagementCore
{
class IdentityManager;
}

namespace Olvenda
{
class ItemFetchJob;
}

namespace Vistrel
{
class AbstractMessageLoadedHandler;
class AttachmentStrategy;
class CSSHelper;
class DKIMViewerMenu;
class RemoteContentMenu;
class DKIMWidgetInfo;
class HeaderStylePlugin;
class MailWebEngineView;
class ViewerPrivate;

class VISTREL_EXPORT Viewer : public QWidget
{
    Q_OBJECT
public:
    enum DisplayFormatMessage
    {
        UseGlobalSetting = 0,
        Text = 1,
        Html = 2,
        Unknown = 3,
        ICal = 4,
    };
    Q_ENUM(DisplayFormatMessage)

    enum ResourceOnlineMode
    {
        AllResources = 0,
        SelectedResource = 1,
    };
    Q_ENUM(ResourceOnlineMode)

    // What the attachment actions do with a part; values as stored.
    enum AttachmentAction
    {
        Open = 1,
        OpenWith = 2,
        View = 3,
        Save = 4,
        Properties = 5,
        Delete = 6,
        Copy = 7,
        ScrollTo = 8,
        ReplyMessageToAuthor = 9,
        ReplyMessageToAll = 10,
    };
    Q_ENUM(AttachmentAction)

    // The main window and the action collection may be null.
    explicit Viewer(QWidget *parent, QWidget *mainWindow = nullptr,
        ZuvoActionCollection *actionCollection = nullptr);
    ~Viewer() override;

    // Nothing when `message` is the held message.
    void setMessage(const std::shared_ptr<ZuvoMime::Message> &message,
        Arborel::UpdateMode updateMode = Arborel::UpdateMode::Delayed);
    // Shows a stored item; an item without a message payload leaves the page as it was.
    void setMessageItem(
        const Olvenda::Item &item, Arborel::UpdateMode updateMode = Arborel::UpdateMode::Delayed);
    // The job setMessageItem fetches an item's body with; it starts by itself.
    [[nodiscard]] Olvenda::ItemFetchJob *createFetchJob(const Olvenda::Item &item);
    // Back from a status page to the message page.
    void enableMessageDisplay();
    // A page of the installed splash theme instead of a message, until the next message.
    void displaySplashPage(const QString &templateName, const QHash<QString, QVariant> &data,
        const QByteArray &domain = QByteArray());
    // Shows one part alone, at once.
    void setMessagePart(ZuvoMime::Content *part);
    // The empty page, when a message is held.
    void clear(Arborel::UpdateMode updateMode = Arborel::UpdateMode::Delayed);
    void update(Arborel::UpdateMode updateMode = Arborel::UpdateMode::Delayed);

    [[nodiscard]] std::shared_ptr<ZuvoMime::Message> message() const;
    [[nodiscard]] Olvenda::Item messageItem() const;
    [[nodiscard]] QString messagePath() const;
    void setMessagePath(const QString &path);

    // Not owned; each is told once per shown item.
    void addMessageLoadedHandler(Vistrel::AbstractMessageLoadedHandler *handler);
    void removeMessageLoadedHandler(Vistrel::AbstractMessageLoadedHandler *handler);

    // Emits deleteMessage with the shown item; deletes nothing.
    void deleteMessage();

    [[nodiscard]] DisplayFormatMessage displayFormatMessageOverwrite() const;
    // Applies to the message shown now; a new message starts again from the global setting.
    void setDisplayFormatMessageOverwrite(DisplayFormatMessage format);
    [[nodiscard]] bool htmlMail() const;
    [[nodiscard]] bool htmlLoadExternal() const;
    void setHtmlLoadExtDefault(bool loadExtDefault);
    void setHtmlLoadExtOverride(bool loadExtOverride);
    [[nodiscard]] bool htmlLoadExtOverride() const;
    void setDecryptMessageOverwrite(bool overwrite);
    [[nodiscard]] bool showSignatureDetails() const;
    void setShowSignatureDetails(bool showDetails);
    [[nodiscard]] bool showEncryptionDetails() const;
    void setShowEncryptionDetails(bool showDetails);
    [[nodiscard]] QString overrideEncoding() const;
    void setOverrideEncoding(const QString &encoding);
    [[nodiscard]] const AttachmentStrategy *attachmentStrategy() const;
    void setAttachmentStrategy(const AttachmentStrategy *strategy);
    [[nodiscard]] bool printingMode() const;
    void setPrinting(bool enable);
    // Print or preview the page shown now; the item variants render the item for printing first.
    // Each ends with printingFinished once the page went to the printer.
    void print();
    void printPreview();
    void printMessage(const Olvenda::Item &item);
    void printPreviewMessage(const Olvenda::Item &item);
    void setPrintElementBackground(bool printElementBackground);
    // Asks for the page setup, then writes the page to `path`.
    void exportToPdf(const QString &path);
    // The next/previous bar: shown while several messages are selected, with the buttons the
    // host enables.
    void hasMultiMessages(bool multiMessages);
    void updateShowMultiMessagesButton(bool enableNext, bool enablePrevious);

    void atBottom();
    void selectAll();
    void copySelectionToClipboard();
    [[nodiscard]] QString selectedText() const;
    // Runs in the viewer's script world, without result.
    void runJavaScript(const QString &script);
    // Saves a picture of the page as it is shown now; false when it could not be written.
    bool saveMainFrameScreenshotInFile(const QString &path);

    [[nodiscard]] QUrl urlClicked() const;
    [[nodiscard]] QUrl imageUrlClicked() const;

    void setPluginName(const QString &pluginName);
    [[nodiscard]] HeaderStylePlugin *headerStylePlugin() const;
    [[nodiscard]] CSSHelper *cssHelper() const;
    [[nodiscard]] MailWebEngineView *mailWebEngineView() const;
    // The bar above the page that offers the folder of the saved attachments.
    void showOpenAttachmentFolderWidget(const QList<QUrl> &urls);
    // The DKIM verdict label of the shown item, for the host to place.
    [[nodiscard]] DKIMWidgetInfo *dkimWidgetInfo() const;
    // Null while DKIM checking is off; owned by the viewer.
    [[nodiscard]] DKIMViewerMenu *dkimViewerMenu();
    // The remote addresses blocked on the shown message, to authorize.
    [[nodiscard]] RemoteContentMenu *remoteContentMenu() const;

    // For the Autocrypt update of received messages; not owned, null switches it off.
    void setIdentityManager(ZuvoIdentityManagementCore::IdentityManager *ident);
    void setFolderIdentity(uint identity);

    // The read-receipt request bar; an empty text hides it.
    void showMdnInformations(const QString &information, bool canDeny);
    void mdnWarningAnimatedHide();

    // Zoom in percent; without action collection nothing happens and the factor is -1.
    void setZoomFactor(double zoomFactor);
    [[nodiscard]] double webViewZoomFactor() const;
    void setWebViewZoomFactor(double zoomFactor);
    [[nodiscard]] bool isFixedFont() const;
    // Syncs the action; does not render again.
    void setUseFixedFont(bool useFixedFont);
    void showDevelopmentTools();
    [[nodiscard]] QList<QAction *> interceptorUrlActions(
        const Prismar::WebHitTestResult &result) const;
    [[nodiscard]] QList<QAction *> viewerPluginActionList(int features) const;

    // The viewer's actions, null without action collection.
    [[nodiscard]] QAction *copyAction() const;
    [[nodiscard]] QAction *copyURLAction() const;
    [[nodiscard]] QAction *urlOpenAction() const;
    [[nodiscard]] QAction *selectAllAction() const;
    [[nodiscard]] QAction *viewSourceAction() const;
    [[nodiscard]] QAction *saveAsAction() const;
    [[nodiscard]] QAction *findInMessageAction() const;
    [[nodiscard]] QAction *saveMessageDisplayFormatAction() const;
    [[nodiscard]] QAction *resetMessageDisplayFormatAction() const;
    [[nodiscard]] QAction *disableEmoticonAction() const;
    [[nodiscard]] QAction *toggleFixFontAction() const;
    [[nodiscard]] QAction *toggleMimePartTreeAction() const;
    [[nodiscard]] QAction *developmentToolsAction() const;
    [[nodiscard]] QAction *speakTextAction() const;
    [[nodiscard]] QAction *copyImageLocation() const;
    [[nodiscard]] QAction *shareTextAction() const;
    [[nodiscard]] QAction *shareServiceUrlMenu() const;
    [[nodiscard]] QWidget *mainWindow() const;
    // The message-structure tree's model; no top-level row while no message is shown.
    [[nodiscard]] QAbstractItemModel *messageTreeModel() const;
    [[nodiscard]] bool mimePartTreeIsEmpty() const;

    void readConfig();
    void writeConfig(bool withSync = true);

Q_SIGNALS:
    void moveMessageToTrash();
    void pageIsScrolledToBottom(bool atBottom);
    void showStatusBarMessage(const QString &message);
    void popupMenu(
        const Olvenda::Item &msg, const QUrl &url, const QUrl &imageUrl, const QPoint &mousePos);
    void displayPopupMenu(
        const Olvenda::Item &msg, const Prismar::WebHitTestResult &result, const QPoint &mousePos);
    void urlClicked(const Olvenda::Item &item, const QUrl &url);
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
    void sendResponse(
        Vistrel::MDNWarningWidget::ResponseType type, ZuvoMime::MDN::SendingMode sendingMode);

public Q_SLOTS:
    void slotScrollUp();
    void slotScrollDown();
    void slotScrollPrior();
    void slotScrollNext();
    void slotJumpDown();
    void slotFind();
    void slotSaveMessage();
    void slotAttachmentSaveAs();
    void slotAttachmentSaveAll();
    void slotShowMessageSource();
    void slotZoomIn();
    void slotZoomOut();
    void slotZoomReset();
    void slotChangeDisplayMail(Vistrel::Viewer::DisplayFormatMessage format, bool loadExternal);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class ViewerPrivate;
    ViewerPrivate *const d_ptr;
};
}
