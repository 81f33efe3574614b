// The message list of one pane tab, bound to the storage service: it turns the list's message
// items into stored items and MIME messages, offers the tags of the store in the quick search,
// shows the host's message context menu and moves or copies messages dropped onto it.
#pragma once

#include "rostrel/model/messageitemsetmanager.h"
#include "rostrel/model/modelviewinterface.h"
#include "rostrel/rostrel_export.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"

#include <olvenda/collection.h>
#include <olvenda/item.h>
#include <olvenda/messagestatus.h>
#include <olvenda/tag.h>
#include <zuvomime/message.h>

#include <QIcon>

#include <memory>

class QDropEvent;
class ZuvoXMLGUIClient;

namespace Rostrel
{
class StorageModel;

// Exported for the tests only; the pane is its one user.
class ROSTREL_EXPORT Widget : public Rostrel::Core::Widget
{
    Q_OBJECT
public:
    explicit Widget(QWidget *parent);
    ~Widget() override;

    // Not owned; may be null, then there is no message context menu.
    void setXmlGuiClient(ZuvoXMLGUIClient *xmlGuiClient);
    [[nodiscard]] QIcon folderIcon() const;
    void setFolderIcon(const QIcon &icon);
    // The one folder shown; invalid when the tab shows none or several.
    [[nodiscard]] Olvenda::Collection displayedFolder() const;
    void setQuickSearchClickMessage(const QString &msg);

    bool selectNextMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter,
                               Rostrel::Core::ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop);
    bool selectPreviousMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter,
                                   Rostrel::Core::ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop);
    bool focusNextMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem, bool loop);
    bool focusPreviousMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem, bool loop);
    void selectFocusedMessageItem(bool centerItem);
    bool selectFirstMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem);
    bool selectLastMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem);
    void setCurrentThreadExpanded(bool expand);
    void setAllThreadsExpanded(bool expand);
    void setAllGroupsExpanded(bool expand);
    // Expands every group first, so that collapsed groups are selected too.
    void selectAll();

    // The current message (selected if it was not), as a stored item; invalid when none.
    [[nodiscard]] Olvenda::Item currentItem() const;
    [[nodiscard]] ZuvoMime::Message::Ptr currentMessage() const;
    [[nodiscard]] QList<ZuvoMime::Message::Ptr> selectionAsRostrel(bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<Olvenda::Item> selectionAsMessageItemList(bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<qint64> selectionAsListMessageId(bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<qint64> selectionAsMessageItemListId(bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<Olvenda::Item> currentThreadAsRostrel() const;
    // False (lists untouched) without a storage model.
    bool getSelectionStats(QList<Olvenda::Item> &selectedItems, QList<Olvenda::Item> &selectedVisibleItems, bool *allSelectedBelongToSameThread,
                           bool includeCollapsedChildren = true) const;

    // -1 when there is nothing to keep.
    [[nodiscard]] Rostrel::Core::MessageItemSetReference selectionAsPersistentSet(bool includeCollapsedChildren = true) const;
    [[nodiscard]] Rostrel::Core::MessageItemSetReference currentThreadAsPersistentSet() const;
    [[nodiscard]] QList<Olvenda::Item> itemListFromPersistentSet(Rostrel::Core::MessageItemSetReference ref);
    void markMessageItemsAsAboutToBeRemoved(Rostrel::Core::MessageItemSetReference ref, bool bMark);
    void deletePersistentSet(Rostrel::Core::MessageItemSetReference ref);

Q_SIGNALS:
    void messageSelected(const Olvenda::Item &item);
    void messageActivated(const Olvenda::Item &item);
    void selectionChanged();
    void messageExpanded(const Olvenda::Item &item);
    void messageCollapsed(const Olvenda::Item &item);
    void messageStatusChangeRequest(const Olvenda::Item &item, const Olvenda::MessageStatus &set, const Olvenda::MessageStatus &clear);

public:
    // Hooks of the view.
    void viewMessageSelected(Rostrel::Core::MessageItem *msg) override;
    void viewMessageActivated(Rostrel::Core::MessageItem *msg) override;
    void viewSelectionChanged() override;
    void viewMessageExpanded(Rostrel::Core::MessageItem *msg) override;
    void viewMessageCollapsed(Rostrel::Core::MessageItem *msg) override;
    void viewRostrelContextPopupRequest(const QList<Rostrel::Core::MessageItem *> &selectedItems, const QPoint &globalPos) override;
    void viewGroupHeaderContextPopupRequest(Rostrel::Core::GroupHeaderItem *group, const QPoint &globalPos) override;
    void viewDragEnterEvent(QDragEnterEvent *e) override;
    void viewDragMoveEvent(QDragMoveEvent *e) override;
    void viewDropEvent(QDropEvent *e) override;
    void viewStartDragRequest() override;
    void viewMessageStatusChangeRequest(Rostrel::Core::MessageItem *msg, Olvenda::MessageStatus set, Olvenda::MessageStatus clear) override;

private Q_SLOTS:
    void onTagsFetched(const Olvenda::Tag::List &tags);

private:
    class WidgetPrivate;
    std::unique_ptr<WidgetPrivate> const d;
};
}
