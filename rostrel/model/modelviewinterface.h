// What the list model needs of its view while it fills: hidden rows, expansion, the current
// message and the selection. The list view forwards these to its tree view; a model without a
// view answers with an empty view state.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QItemSelection>
#include <QModelIndex>
#include <QRect>

class QItemSelectionModel;
class QScrollBar;

namespace Rostrel
{
namespace Core
{
class Item;
class MessageItem;

// What the model selects when a fill ends.
enum PreSelectionMode
{
    PreSelectNone = 0,
    PreSelectLastSelected = 1,
    PreSelectFirstUnreadCentered = 2,
    PreSelectNewestCentered = 3,
    PreSelectOldestCentered = 4,
};

// Which messages a navigation may stop at; any other value matches nothing.
enum MessageTypeFilter
{
    AnyMessage = 0,
    UnreadMessagesOnly = 1,
};

class ROSTREL_EXPORT ModelViewInterface
{
public:
    virtual ~ModelViewInterface() = default;

    [[nodiscard]] virtual QModelIndex currentIndex() const = 0;
    [[nodiscard]] virtual QItemSelectionModel *selectionModel() const = 0;
    [[nodiscard]] virtual bool isExpanded(const QModelIndex &index) const = 0;
    virtual void expand(const QModelIndex &index) = 0;
    // Closes a row that a move carried below the depth the list opens by itself.
    virtual void collapse(const QModelIndex &index) { Q_UNUSED(index) }
    [[nodiscard]] virtual bool isAnimated() const = 0;
    virtual void setAnimated(bool animated) = 0;
    virtual void setRootIsDecorated(bool decorated) = 0;
    virtual void setRowHidden(int row, const QModelIndex &parent, bool hide) = 0;
    [[nodiscard]] virtual bool isRowHidden(int row, const QModelIndex &parent) const = 0;
    virtual void expandAncestorsOf(Item *item) = 0;
    virtual MessageItem *messageItemAfter(Item *item, MessageTypeFilter filter, bool loop) = 0;
    virtual MessageItem *messageItemBefore(Item *item, MessageTypeFilter filter, bool loop) = 0;
    // -1, 0 or 1: whether the newest messages stand at the visible top or bottom edge.
    [[nodiscard]] virtual int newestItemsScrollEdge() const = 0;
    [[nodiscard]] virtual QRect visualRect(const QModelIndex &index) const = 0;
    [[nodiscard]] virtual QScrollBar *verticalScrollBar() const = 0;
    virtual void setIgnoreUpdateGeometries(bool ignore) = 0;
    virtual void updateGeometries() = 0;
    virtual void modelAboutToEmitLayoutChanged() = 0;
    virtual void modelEmittedLayoutChanged() = 0;
    virtual void suspendSelectionUpdates(bool suspend) = 0;
    virtual void modelFinishedLoading() = 0;
    virtual bool selectFirstMessageItem(MessageTypeFilter filter, bool centerItem) = 0;
    virtual void setCurrentMessageItem(MessageItem *item, bool centerItem) = 0;
    virtual void setCurrentIndex(const QModelIndex &index) = 0;
    virtual void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
        = 0;
};
}
}
