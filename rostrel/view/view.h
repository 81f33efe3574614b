// The themed tree view of the message list. It reports only to its owning widget's hooks.
#pragma once

#include "rostrel/model/messageitemsetmanager.h"
#include "rostrel/model/modelviewinterface.h"
#include "rostrel/rostrel_export.h"

#include <olvenda/messagestatus.h>

#include <QTreeView>

#include <memory>

// Gives other code one interface to the message list: the setters choose theme, aggregation, sort
// order and storage model, and the rest drives navigation, selection, expanding and columns. The
// next, previous, first and last functions each run one search, messageItemAfter or
// messageItemBefore, and then one shared move. A changed selection comes back through
// slotSelectionChanged, which tells the owner. Column state runs both ways: applyThemeColumns
// writes the theme's columns to the header and saveThemeColumnState reads the header back, and
// both can be delayed by a timer. The state behind all this sits in ViewPrivate, reached through
// d.
class QMenu;

namespace Rostrel
{
namespace Core
{
class Aggregation;
class Delegate;
class Item;
class MessageItem;
class Model;
class SortOrder;
class StorageModel;
class Theme;
class ViewPrivate;
class Widget;

// Decides what becomes of the rows already selected when selectNextMessageItem or
// selectPreviousMessageItem moves. A value that moveSelectionFor does not know is treated like
// ClearExistingSelection.
enum ExistingSelectionBehaviour
{
    ClearExistingSelection = 0,
    ExpandExistingSelection = 1,
    // Moving away from the selection extends it, and moving back into it drops the rows that were
    // passed: with rows 3 to 5 selected, going up from 5 to 4 deselects 5.
    GrowOrShrinkExistingSelection = 2,
};

class ROSTREL_EXPORT View : public QTreeView
{
    Q_OBJECT
public:
    explicit View(Widget *owner);
    // Must be defined in a source file that sees the whole of ViewPrivate, because destroying the
    // unique_ptr member needs the complete type.
    ~View() override;

    void setAggregation(const Aggregation *aggregation);
    void setTheme(Theme *theme);
    void setSortOrder(const SortOrder *sortOrder);
    void setStorageModel(
        StorageModel *storageModel, PreSelectionMode preSelectionMode = PreSelectLastSelected);
    void reload();
    [[nodiscard]] Model *model() const;
    [[nodiscard]] Delegate *delegate() const;
    [[nodiscard]] bool isThreaded() const;

    void triggerDelayedApplyThemeColumns();
    void triggerDelayedSaveThemeColumnState();

    // Navigation and selection.
    [[nodiscard]] MessageItem *currentMessageItem(bool selectIfNeeded = true) const;
    void setCurrentMessageItem(MessageItem *it, bool center = false);
    // A null referenceItem starts the search at the first row of the list, and loop then has no
    // effect. The result is never referenceItem itself.
    [[nodiscard]] MessageItem *messageItemAfter(
        Item *referenceItem, MessageTypeFilter messageTypeFilter, bool loop);
    // With a null referenceItem the search starts at the deepest last item and runs upwards, again
    // without looping.
    [[nodiscard]] MessageItem *messageItemBefore(
        Item *referenceItem, MessageTypeFilter messageTypeFilter, bool loop);
    [[nodiscard]] bool isDisplayed(Item *it) const;
    [[nodiscard]] Item *deepestExpandedDescendant(Item *it) const;
    void expandAncestorsOf(Item *it);
    bool selectNextMessageItem(MessageTypeFilter messageTypeFilter,
        ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop);
    bool selectPreviousMessageItem(MessageTypeFilter messageTypeFilter,
        ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop);
    bool focusNextMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem, bool loop);
    bool focusPreviousMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem, bool loop);
    bool selectFirstMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem);
    bool selectLastMessageItem(MessageTypeFilter messageTypeFilter, bool centerItem);
    void selectFocusedMessageItem(bool centerItem);
    // Acts on the rows below parent and leaves parent itself as it is, so a caller who wants that
    // one opened or closed has to do it separately.
    void setChildrenExpanded(const Item *parent, bool expand);
    void setCurrentThreadExpanded(bool expand);
    void setAllThreadsExpanded(bool expand);
    void setAllGroupsExpanded(bool expand);
    [[nodiscard]] bool selectionEmpty() const;
    // With includeCollapsedChildren set, a selected message that is closed also brings in the
    // messages beneath it; an open one stands for itself alone.
    [[nodiscard]] QList<MessageItem *> selectionAsMessageItemList(
        bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<MessageItem *> currentThreadAsMessageItemList() const;
    // Marking may move the selection to a neighbouring message. Calling again with bMark false
    // takes back only the mark, not that move.
    void markMessageItemsAsAboutToBeRemoved(const QList<MessageItem *> &items, bool bMark);
    [[nodiscard]] MessageItemSetReference createPersistentSet(const QList<MessageItem *> &items);
    [[nodiscard]] QList<MessageItem *> persistentSetCurrentMessageItemList(
        MessageItemSetReference ref);
    void deletePersistentSet(MessageItemSetReference ref);
    // The calls are not counted: a single call with false ends the suspension, however many calls
    // with true came before it.
    void suspendSelectionUpdates(bool suspend);
    void collapseIndex(const QModelIndex &index);
    void expandIndex(const QModelIndex &index);
    // QTreeView::setRowHidden is not virtual, so a call made through a QTreeView pointer goes past
    // this function and its check of the current row.
    virtual void setRowHidden(int row, const QModelIndex &parent, bool hide);

    // Status changes asked for by clicks on status icons; the owner applies them.
    void changeMessageStatus(
        MessageItem *it, Olvenda::MessageStatus set, Olvenda::MessageStatus clear);
    void changeMessageStatusRead(MessageItem *it, bool read);

    void setIgnoreUpdateGeometries(bool ignore);
    // Returns -1 if the newest messages are at the top and the view stands there, 1 for the same
    // at the bottom, and 0 otherwise or when the list is not sorted by date.
    [[nodiscard]] int newestItemsScrollEdge() const;
    void setSaveOnSectionResize(bool save);

    // Forwarders to the owning widget.
    void focusQuickSearch(const QString &selectedText);
    [[nodiscard]] QList<Olvenda::MessageStatus> currentFilterStatus() const;
    [[nodiscard]] QString currentFilterSearchString() const;
    void setQuickSearchClickMessage(const QString &msg);

public Q_SLOTS:
    void slotCollapseAllGroups();
    void slotExpandAllGroups();
    void slotExpandCurrentItem();
    void slotCollapseCurrentItem();
    void slotExpandAllThreads();
    void slotCollapseAllThreads();

protected Q_SLOTS:
    void slotHeaderContextMenuRequested(const QPoint &pnt);
    void slotShowHideColumn(int columnIndex);
    void slotAdjustColumnSizes();
    void slotShowDefaultColumns();
    void slotDisplayTooltips(bool showTooltips);
    void slotHeaderSectionResized(int logicalIndex, int oldWidth, int newWidth);
    void slotSelectionChanged(const QItemSelection &current, const QItemSelection &);

public Q_SLOTS:
    void saveThemeColumnState();
    void applyThemeColumns();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void changeEvent(QEvent *event) override;
    [[nodiscard]] int sizeHintForColumn(int logicalColumnIndex) const override;
    void reset() override;
    void updateGeometries() override;

private:
    friend class ViewPrivate;
    friend class ViewModelAdapter;
    std::unique_ptr<ViewPrivate> const d;
};
}
}
