/*
 * Passes the model's requests on to the one View given at construction, with arguments and results
 * unchanged. Nothing is cached or checked here, so the view must exist for as long as the model
 * makes calls. The two layout calls do more than forward: they form a pair around the model's
 * layout change, switching off the saving of column state before it and restoring both saving and
 * columns after it.
 */
#include "viewmodeladapter.h"

#include "view.h"

#include <QScrollBar>

using namespace Rostrel::Core;

ViewModelAdapter::ViewModelAdapter(View *view)
    : mView(view)
{ }

ViewModelAdapter::~ViewModelAdapter() = default;

QModelIndex ViewModelAdapter::currentIndex() const
{
    return mView->currentIndex();
}

QItemSelectionModel *ViewModelAdapter::selectionModel() const
{
    return mView->selectionModel();
}

bool ViewModelAdapter::isExpanded(const QModelIndex &index) const
{
    return mView->isExpanded(index);
}

void ViewModelAdapter::expand(const QModelIndex &index)
{
    mView->expand(index);
}

void ViewModelAdapter::collapse(const QModelIndex &index)
{
    mView->collapse(index);
}

bool ViewModelAdapter::isAnimated() const
{
    return mView->isAnimated();
}

void ViewModelAdapter::setAnimated(bool animated)
{
    mView->setAnimated(animated);
}

void ViewModelAdapter::setRootIsDecorated(bool decorated)
{
    mView->setRootIsDecorated(decorated);
}

void ViewModelAdapter::setRowHidden(int row, const QModelIndex &parent, bool hide)
{
    mView->setRowHidden(row, parent, hide);
}

bool ViewModelAdapter::isRowHidden(int row, const QModelIndex &parent) const
{
    return mView->isRowHidden(row, parent);
}

void ViewModelAdapter::expandAncestorsOf(Item *item)
{
    mView->expandAncestorsOf(item);
}

MessageItem *ViewModelAdapter::messageItemAfter(Item *item, MessageTypeFilter filter, bool loop)
{
    return mView->messageItemAfter(item, filter, loop);
}

MessageItem *ViewModelAdapter::messageItemBefore(Item *item, MessageTypeFilter filter, bool loop)
{
    return mView->messageItemBefore(item, filter, loop);
}

int ViewModelAdapter::newestItemsScrollEdge() const
{
    return mView->newestItemsScrollEdge();
}

QRect ViewModelAdapter::visualRect(const QModelIndex &index) const
{
    return mView->visualRect(index);
}

QScrollBar *ViewModelAdapter::verticalScrollBar() const
{
    return mView->verticalScrollBar();
}

void ViewModelAdapter::setIgnoreUpdateGeometries(bool ignore)
{
    mView->setIgnoreUpdateGeometries(ignore);
}

void ViewModelAdapter::updateGeometries()
{
    mView->updateGeometries();
}

// A layout change can resize header sections. Saving is off meanwhile, so that such sizes are not
// stored as if the user had chosen them.
void ViewModelAdapter::modelAboutToEmitLayoutChanged()
{
    mView->setSaveOnSectionResize(false);
}

// Has to follow each modelAboutToEmitLayoutChanged(), or column changes would no longer be saved.
// The theme's columns are applied again because the layout change may have disturbed them.
void ViewModelAdapter::modelEmittedLayoutChanged()
{
    mView->setSaveOnSectionResize(true);
    mView->applyThemeColumns();
}

void ViewModelAdapter::suspendSelectionUpdates(bool suspend)
{
    mView->suspendSelectionUpdates(suspend);
}

// The view takes no action of its own when loading ends.
void ViewModelAdapter::modelFinishedLoading() { }

bool ViewModelAdapter::selectFirstMessageItem(MessageTypeFilter filter, bool centerItem)
{
    return mView->selectFirstMessageItem(filter, centerItem);
}

void ViewModelAdapter::setCurrentMessageItem(MessageItem *item, bool centerItem)
{
    mView->setCurrentMessageItem(item, centerItem);
}

void ViewModelAdapter::setCurrentIndex(const QModelIndex &index)
{
    mView->setCurrentIndex(index);
}

// Lets the model report a selection change straight to the slot of the view, without a signal from
// the selection model.
void ViewModelAdapter::selectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    mView->slotSelectionChanged(selected, deselected);
}
