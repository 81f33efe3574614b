// Lets the threaded model drive the list view without knowing it is a tree view.
#pragma once

#include "rostrel/model/modelviewinterface.h"

namespace Rostrel
{
namespace Core
{
class View;

// Holds no state beyond the view pointer, so each answer reflects the view at the moment of the
// call. A new pure virtual function in the interface needs an override here and a forwarding body
// in the source file.
class ViewModelAdapter : public ModelViewInterface
{
public:
    explicit ViewModelAdapter(View *view);
    ~ViewModelAdapter() override;

    [[nodiscard]] QModelIndex currentIndex() const override;
    [[nodiscard]] QItemSelectionModel *selectionModel() const override;
    [[nodiscard]] bool isExpanded(const QModelIndex &index) const override;
    void expand(const QModelIndex &index) override;
    void collapse(const QModelIndex &index) override;
    [[nodiscard]] bool isAnimated() const override;
    void setAnimated(bool animated) override;
    void setRootIsDecorated(bool decorated) override;
    void setRowHidden(int row, const QModelIndex &parent, bool hide) override;
    [[nodiscard]] bool isRowHidden(int row, const QModelIndex &parent) const override;
    void expandAncestorsOf(Item *item) override;
    MessageItem *messageItemAfter(Item *item, MessageTypeFilter filter, bool loop) override;
    MessageItem *messageItemBefore(Item *item, MessageTypeFilter filter, bool loop) override;
    [[nodiscard]] int newestItemsScrollEdge() const override;
    [[nodiscard]] QRect visualRect(const QModelIndex &index) const override;
    [[nodiscard]] QScrollBar *verticalScrollBar() const override;
    void setIgnoreUpdateGeometries(bool ignore) override;
    void updateGeometries() override;
    // This and the next call belong together: the first stops the saving of column state, the
    // second resumes it. A model that makes only the first leaves saving off.
    void modelAboutToEmitLayoutChanged() override;
    void modelEmittedLayoutChanged() override;
    void suspendSelectionUpdates(bool suspend) override;
    void modelFinishedLoading() override;
    bool selectFirstMessageItem(MessageTypeFilter filter, bool centerItem) override;
    void setCurrentMessageItem(MessageItem *item, bool centerItem) override;
    void setCurrentIndex(const QModelIndex &index) override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    // Not owned, and not replaced after construction. It is dereferenced without a check, so it
    // must not be null.
    View *const mView;
};
}
}
