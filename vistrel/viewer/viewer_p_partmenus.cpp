// The context menus of single message parts: the one of an attachment on the page and the one of
// a row of the message-structure tree. Their entries call the attachment actions.
#include "vistrel/viewer/viewer_p.h"

#include "vistrel/viewer/mimeparttreeview.h"
#include "vistrel/viewer/mimetreemodel.h"

#include "arborel/nodehelper.h"

#include "olvenda/collection.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoio/zuvofileitem.h"
#include "zuvoio/zuvofileitemactions.h"
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QAction>
#include <QMenu>
#include <QMimeDatabase>
#include <QPointer>

using namespace Vistrel;

namespace
{
// Adds the entries for opening the part in another program. Such a program needs a file to open,
// so the part is first written to a temporary one; if that yields no file name, the menu stays
// without these entries and the rest of it still works.
void addOpenWithEntries(QMenu *menu, Arborel::NodeHelper *nodeHelper, ZuvoMime::Content *node,
    const QString &mimeType, QWidget *parentWidget)
{
    const QString file = nodeHelper->writeNodeToTempFile(node);
    if (file.isEmpty()) {
        return;
    }
    // The menu is the parent, so the object behind the entries lives as long as they can be chosen
    // and goes when runMenu deletes the menu.
    auto actions = new ZuvoFileItemActions(menu);
    actions->setParentWidget(parentWidget);
    const ZuvoFileItem item(QUrl::fromLocalFile(file), mimeType);
    actions->setItemListProperties(ZuvoFileItemListProperties(ZuvoFileItemList { item }));
    actions->insertOpenWithActionsTo(nullptr, menu, {});
}

// The menu runs its own event loop; the viewer may be destroyed meanwhile and take it along.
void runMenu(QMenu *menu, const QPoint &position)
{
    // The guard turns null if the menu is destroyed during exec(), and deleting null does nothing;
    // deleting the plain pointer would then free the menu twice.
    QPointer<QMenu> guard(menu);
    menu->exec(position);
    delete guard.data();
}
}

// Takes a position in global coordinates, since p reaches exec() unmapped; showContextMenu gets
// one relative to the tree's viewport and maps it itself.
void ViewerPrivate::showAttachmentPopup(
    ZuvoMime::Content *node, const QString &name, const QPoint &p)
{
    Q_UNUSED(name);
    if (!node) {
        return;
    }
    AttachmentActions *attachments = mAttachments.get();
    // The entries carry no part of their own: they read or rely on this field when triggered, so
    // it has to be set before the menu runs.
    attachments->mCurrentContent = node;
    const auto *ct = node->contentType(false);
    QString contentType = ct ? QString::fromLatin1(ct->mimeType()) : QString();
    // From here on the internationalised form of an attached mail counts as an ordinary one, both
    // for the programs offered and for the MIME lookup below.
    if (contentType == QLatin1String("message/global")) {
        contentType = QStringLiteral("message/rfc822");
    }
    // What is left of a deleted attachment gets no menu. The test stands before
    // addOpenWithEntries, so no temporary file is written for it.
    if (contentType == QLatin1String("text/x-moz-deleted")) {
        return;
    }
    auto menu = new QMenu(mMainWindow);
    addOpenWithEntries(menu, mNodeHelper, node, contentType, mMainWindow);

    const QMimeType mimeType = QMimeDatabase().mimeTypeForName(contentType);
    // inherits() also accepts subtypes: text/x-csrc derives from text/plain and gets the View
    // entry, while image/gif matches none of the three and does not.
    if (mimeType.isValid()) {
        const bool viewable = mimeType.inherits(QStringLiteral("text/plain"))
            || mimeType.inherits(QStringLiteral("image/png"))
            || mimeType.inherits(QStringLiteral("image/jpeg"));
        if (viewable) {
            QAction *view = menu->addAction(zuvoi18nc("to view something", "View"));
            connect(view, &QAction::triggered, attachments,
                [attachments]() { attachments->attachmentView(attachments->mCurrentContent); });
        }
    }
    QAction *scrollTo = menu->addAction(zuvoi18n("Scroll To"));
    connect(scrollTo, &QAction::triggered, attachments,
        [attachments]() { attachments->slotHandleAttachment(Viewer::ScrollTo); });

    QAction *save = menu->addAction(
        QIcon::fromTheme(QStringLiteral("document-save-as")), zuvoi18n("Save As..."));
    connect(save, &QAction::triggered, attachments,
        [attachments]() { attachments->slotHandleAttachment(Viewer::Save); });

    QAction *copy
        = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), zuvoi18n("Copy"));
    connect(copy, &QAction::triggered, attachments,
        [attachments]() { attachments->slotHandleAttachment(Viewer::Copy); });

    menu->addSeparator();
    QAction *remove = menu->addAction(
        QIcon::fromTheme(QStringLiteral("edit-delete")), zuvoi18n("Delete Attachment"));
    connect(remove, &QAction::triggered, attachments,
        [attachments]() { attachments->slotHandleAttachment(Viewer::Delete); });
    const Olvenda::Collection folder
        = mMessageItem.isValid() ? mMessageItem.parentCollection() : Olvenda::Collection();
    // Deleting changes the stored mail, so it needs a valid item in a valid folder whose rights
    // are not exactly ReadOnly. A part directly below an embedded message is excluded too: the
    // text of a forwarded mail cannot be removed from inside it.
    const bool canDelete = mMessageItem.isValid() && folder.isValid()
        && folder.rights() != Olvenda::Collection::Rights(Olvenda::Collection::ReadOnly)
        && !(node->parent() && node->parent()->bodyIsMessage());
    remove->setEnabled(canDelete);

    menu->addSeparator();
    QAction *properties = menu->addAction(zuvoi18n("Properties"));
    connect(properties, &QAction::triggered, attachments,
        [attachments]() { attachments->slotHandleAttachment(Viewer::Properties); });

    // Kept as the last statement, because the viewer may be gone when this returns and no member
    // may be touched afterwards.
    runMenu(menu, p);
}

void ViewerPrivate::slotMimeTreeContextMenuRequested(const QPoint &pos)
{
    if (!mMimePartTree) {
        return;
    }
    const QModelIndex index = mMimePartTree->indexAt(pos);
    if (!index.isValid()) {
        return;
    }
    // The cast is unchecked: it holds as long as the tree's model stores a content node in each
    // index.
    auto *content = static_cast<ZuvoMime::Content *>(index.internalPointer());
    showContextMenu(content, pos);
}

// Offers entries by the part's place and kind. An inner leaf can get all of them, an inner
// multipart lacks Open With, View and Copy, a single-part root lacks Copy, Delete and Properties,
// and a multipart root is left with Save All Attachments at most.
void ViewerPrivate::showContextMenu(ZuvoMime::Content *content, const QPoint &pos)
{
    if (!content || !mMimePartTree) {
        return;
    }
    const auto *ct = content->contentType(false);
    if (ct && ct->mimeType() == "text/x-moz-deleted") {
        return;
    }
    // A part without a Content-Type header is treated as a multipart, so nothing that needs a
    // known type is offered for it.
    const bool isMultipart = ct ? ct->isMultipart() : true;
    const bool isTopLevel = !content->parent();

    bool found = false;
    bool hasAttachments = false;
    if (mMessage) {
        // The part is looked up by its index in the shown message; when that finds nothing, Delete
        // is disabled further down.
        found = mMessage->content(content->index()) != nullptr;
        hasAttachments = ZuvoMime::hasAttachment(mMessage.get());
    }

    auto menu = new QMenu(mMainWindow);
    if (!(isTopLevel && isMultipart)) {
        menu->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
            zuvoi18n("Save &As..."), mAttachments.get(), &AttachmentActions::slotAttachmentSaveAs);
        if (!isMultipart) {
            addOpenWithEntries(menu, mNodeHelper, content,
                ct ? QString::fromLatin1(ct->mimeType()) : QString(), mMainWindow);
            menu->addAction(zuvoi18nc("to view something", "View"), mAttachments.get(),
                &AttachmentActions::slotAttachmentView);
        }
    }
    if (hasAttachments) {
        menu->addAction(zuvoi18n("Save All Attachments..."), mAttachments.get(),
            &AttachmentActions::slotAttachmentSaveAll);
    }
    if (!isTopLevel) {
        if (!isMultipart) {
            menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), zuvoi18n("Copy"),
                mAttachments.get(), &AttachmentActions::slotAttachmentCopy);
        }
        menu->addSeparator();
        QAction *remove = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")),
            zuvoi18n("Delete Attachment"), mAttachments.get(),
            &AttachmentActions::slotAttachmentDelete);
        // With two rows selected the size is 2 and the entry is greyed out, even though the menu
        // was opened on one part.
        remove->setEnabled(mMimePartTree->selectedContents().size() == 1 && found);
        menu->addSeparator();
        menu->addAction(zuvoi18n("Properties"), mAttachments.get(),
            &AttachmentActions::slotAttachmentProperties);
    }
    // Reached for a multipart root without attachments. runMenu would have deleted the menu, so
    // this way out has to do it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    runMenu(menu, mMimePartTree->viewport()->mapToGlobal(pos));
}
