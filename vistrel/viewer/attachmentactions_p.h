// Private to Vistrel: not installed, not part of its API (tests may include it).
// What the viewer does with one attachment: open (after the attachment dialog), open with, view,
// save, copy, delete, properties and replies to an encapsulated message; the slots the viewer's
// actions and part menus reach; and the state these keep — the part of the last popup, the
// private copies handed to other programs and the bar of saved files. It sees the viewer only
// through AttachmentActionsHost. Internal to the viewer.
#pragma once

#include "vistrel/viewer/attachmenttemporaryfiles_p.h"
#include "vistrel/vistrel_export.h"

#include "olvenda/item.h"
#include "zuvoio/zuvoservice.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class QAction;
class QWidget;
class ZuvoJob;

namespace Adlet
{
class OpenSavedFileFolderWidget;
}

namespace Arborel
{
class NodeHelper;
}

namespace Olvenda
{
class Session;
}

namespace ZuvoMime
{
class Content;
class Message;
}

namespace Vistrel
{
// The viewer as the attachment actions see it.
class AttachmentActionsHost
{
public:
    virtual ~AttachmentActionsHost() = default;

    // The window the dialogs belong to.
    [[nodiscard]] virtual QWidget *dialogParent() const = 0;
    // The viewer itself, for the jobs that open links.
    [[nodiscard]] virtual QWidget *viewerWidget() const = 0;
    [[nodiscard]] virtual Arborel::NodeHelper *nodeHelper() const = 0;
    // The message on show, null between messages, and its stored item.
    [[nodiscard]] virtual ZuvoMime::Message *message() const = 0;
    [[nodiscard]] virtual Olvenda::Item messageItem() const = 0;
    [[nodiscard]] virtual Olvenda::Session *session() const = 0;
    // The structure tree's copy of the message; null without tree.
    [[nodiscard]] virtual const ZuvoMime::Content *treeRoot() const = 0;
    // The tree lets go of the message while a part is removed from it; nothing without tree.
    virtual void setTreeRoot(ZuvoMime::Content *root) = 0;
    // An encapsulated message, on its own.
    virtual void showMessage(const std::shared_ptr<ZuvoMime::Message> &message) = 0;
    // One part in a reader of its own, in the viewer's display format and encoding.
    virtual void showInReader(ZuvoMime::Content *node) = 0;
    // One part in place of the message (a contact card).
    virtual void showSinglePart(ZuvoMime::Content *node) = 0;
    // After a deletion: the stored item as it now is, or, when storing failed, fetched again.
    virtual void showStoredItem(const Olvenda::Item &item) = 0;
    virtual void fetchStoredItem(Olvenda::Item::Id id) = 0;
    // Takes the bar of saved files, once, and puts it above the page.
    virtual void placeSavedFilesBar(QWidget *bar) = 0;
    // The rows selected in the structure tree; none without tree.
    [[nodiscard]] virtual QList<ZuvoMime::Content *> selectedParts() const = 0;
    // Scrolls the page to the part's entry and marks it.
    virtual void scrollToAttachment(ZuvoMime::Content *node) = 0;
    // An encapsulated message, to be answered by the host's composer.
    virtual void replyTo(const std::shared_ptr<ZuvoMime::Message> &message, bool replyToAll) = 0;
};

class VISTREL_EXPORT AttachmentActions : public QObject
{
    Q_OBJECT
public:
    explicit AttachmentActions(std::unique_ptr<AttachmentActionsHost> host);
    ~AttachmentActions() override;

    // Asks first (the attachment dialog) and then opens, opens with or saves. `url` is a file
    // already written for the part, if any.
    void openAttachment(ZuvoMime::Content *node, const QUrl &url);
    void attachmentOpen(ZuvoMime::Content *node);
    // A null application lets the user choose one.
    void attachmentOpenWith(ZuvoMime::Content *node, const ZuvoService::Ptr &offer = {});
    void attachmentView(ZuvoMime::Content *node);
    // False when the user declined or the part could not be replaced; the store's answer comes
    // later.
    bool deleteAttachment(ZuvoMime::Content *node, bool showWarning = true);
    void saveAttachment(ZuvoMime::Content *node);
    // Asks for a folder and saves the parts into it.
    void saveAttachments(const QList<ZuvoMime::Content *> &contents);
    void copyAttachments(const QList<ZuvoMime::Content *> &contents);
    void showProperties(ZuvoMime::Content *node);
    // `fileType` is an Adlet::OpenSavedFileFolderWidget::FileType.
    void showSavedFileFolderWidget(const QList<QUrl> &urls, int fileType);
    // The application for the part's type; none for a contact card, which is shown here instead.
    [[nodiscard]] ZuvoService::Ptr getServiceOffer(ZuvoMime::Content *node, bool *shownInViewer);
    [[nodiscard]] bool isNodeOfShownMessage(const ZuvoMime::Content *node) const;
    [[nodiscard]] QList<ZuvoMime::Content *> extraContentsOfShownMessage() const;
    // The message is going: its popup part and the copies made for other programs go with it.
    void release();

    // Answers the message a message/rfc822 part holds; nothing for other parts.
    void replyMessageToAuthor(ZuvoMime::Content *node);
    void replyMessageToAll(ZuvoMime::Content *node);

    [[nodiscard]] AttachmentTemporaryFiles &copies() { return mCopies; }
    [[nodiscard]] Adlet::OpenSavedFileFolderWidget *savedFilesBar() const { return mSavedFilesBar; }

    // The part of the last attachment popup, which its menu acts on.
    ZuvoMime::Content *mCurrentContent = nullptr;

public Q_SLOTS:
    // A Viewer::AttachmentAction on the part of the last popup.
    void slotHandleAttachment(int action);
    // On the parts selected in the tree; opening with an application and deleting take one.
    void slotAttachmentOpen();
    void slotAttachmentOpenWith();
    void slotAttachmentView();
    void slotAttachmentSaveAs();
    // All attachments of the shown message.
    void slotAttachmentSaveAll();
    void slotAttachmentCopy();
    void slotAttachmentDelete();
    void slotAttachmentProperties();
    // The application an action carries, or the chooser, for the selected part or the popup's.
    void slotOpenWithAction(QAction *action);
    void slotOpenWithActionCurrentContent(QAction *action);
    void slotOpenWithDialog();
    void slotOpenWithDialogCurrentContent();
    // The whole stored message, as an mbox file.
    void slotSaveMessage();

private:
    void itemModifiedResult(ZuvoJob *job);
    // The one part selected in the tree; null unless exactly one is.
    [[nodiscard]] ZuvoMime::Content *singleSelectedPart() const;

    const std::unique_ptr<AttachmentActionsHost> mHost;
    AttachmentTemporaryFiles mCopies;
    Adlet::OpenSavedFileFolderWidget *mSavedFilesBar = nullptr;
};
}
