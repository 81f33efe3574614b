// One folder of the message list: the quick search bar above the themed view. Everything that
// concerns stored messages is left to the virtual hooks, which do nothing here.
#pragma once

#include "rostrel/model/modelviewinterface.h"
#include "rostrel/model/searchlinecommand.h"
#include "rostrel/rostrel_export.h"

#include <olvenda/collection.h>
#include <olvenda/messagestatus.h>

#include <QWidget>

#include <memory>

// Names alone suffice here because the class uses these types only through pointers and
// references. A source file that reads an event or fills a menu must include the Qt header itself.
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;

namespace Rostrel
{
namespace Core
{
class Filter;
class GroupHeaderItem;
class MessageItem;
class QuickSearchLine;
class StorageModel;
class View;

// State lives behind d, which subclasses cannot reach because it is private. They work through the
// accessors, the virtual hooks and the protected slots instead. An override must repeat the hook's
// parameters exactly, or it merely hides the hook and calls through a Widget pointer miss it;
// marking it override makes the compiler check this.
class ROSTREL_EXPORT Widget : public QWidget
{
    Q_OBJECT
public:
    explicit Widget(QWidget *parent);
    // Must be defined where WidgetPrivate is complete, since destroying d deletes it. Defaulting
    // it here would not compile.
    ~Widget() override;

    // Takes ownership; replaces and deletes the model shown so far.
    void setStorageModel(
        StorageModel *storageModel, PreSelectionMode preSelectionMode = PreSelectLastSelected);
    [[nodiscard]] StorageModel *storageModel() const;
    [[nodiscard]] View *view() const;
    [[nodiscard]] QuickSearchLine *quickSearchLine() const;
    [[nodiscard]] QWidget *quickSearch() const;
    [[nodiscard]] MessageItem *currentMessageItem() const;
    [[nodiscard]] Olvenda::Collection currentFolder() const;
    void setCurrentFolder(const Olvenda::Collection &collection);

    // Takes ownership.
    void setFilter(Filter *filter);
    [[nodiscard]] QList<Olvenda::MessageStatus> currentFilterStatus() const;
    [[nodiscard]] QString currentFilterSearchString() const;
    [[nodiscard]] QList<SearchLineCommand::SearchLineInfo> searchLineCommands() const;
    [[nodiscard]] int currentOptions() const;
    void focusQuickSearch(const QString &selectedText);
    [[nodiscard]] bool searchEditHasFocus() const;
    [[nodiscard]] bool isThreaded() const;
    [[nodiscard]] bool selectionEmpty() const;
    void saveCurrentSelection();

    // Shares its name with a protected slot that takes no argument, as do the aggregation and sort
    // order versions. A connect by member pointer therefore has to pick one with qOverload.
    void themeMenuAboutToShow(QMenu *menu);
    void aggregationMenuAboutToShow(QMenu *menu);
    void sortOrderMenuAboutToShow(QMenu *menu);

    // Hooks of the view; see the storage-bound widget for what they do with stored messages.
    virtual void fillMessageTagCombo();
    virtual void viewMessageSelected(Rostrel::Core::MessageItem *msg);
    virtual void viewMessageActivated(Rostrel::Core::MessageItem *msg);
    // Carries no arguments, so an override has to ask for the new state, for instance through
    // selectionEmpty() or currentMessageItem().
    virtual void viewSelectionChanged();
    virtual void viewMessageExpanded(Rostrel::Core::MessageItem *msg);
    virtual void viewMessageCollapsed(Rostrel::Core::MessageItem *msg);
    virtual void viewRostrelContextPopupRequest(
        const QList<Rostrel::Core::MessageItem *> &selectedItems, const QPoint &globalPos);
    virtual void viewGroupHeaderContextPopupRequest(
        Rostrel::Core::GroupHeaderItem *group, const QPoint &globalPos);
    virtual void viewDragEnterEvent(QDragEnterEvent *e);
    virtual void viewDragMoveEvent(QDragMoveEvent *e);
    virtual void viewDropEvent(QDropEvent *e);
    virtual void viewStartDragRequest();
    virtual void viewMessageStatusChangeRequest(
        Rostrel::Core::MessageItem *msg, Olvenda::MessageStatus set, Olvenda::MessageStatus clear);

    void addMessageTagItem(const QPixmap &icon, const QString &text, const QVariant &data);
    void setCurrentStatusFilterItem();

Q_SIGNALS:
    void statusMessage(const QString &message);
    void forceLostFocus();
    void unlockTabRequested();

public Q_SLOTS:
    void populateStatusFilterCombo();
    void changeQuicksearchVisibility(bool show);
    void setLockTab(bool lock);
    [[nodiscard]] bool isLocked() const;

protected Q_SLOTS:
    void aggregationsChanged();
    void themesChanged();
    void themeMenuAboutToShow();
    void aggregationMenuAboutToShow();
    void themeSelected(bool);
    void configureThemes();
    void setPrivateSortOrderForStorage();
    void aggregationSelected(bool);
    void statusSelected(int index);
    void searchEditTextEdited();
    void searchTimerFired();
    void searchEditClearButtonClicked();
    void sortOrderMenuAboutToShow();
    void messageSortingSelected(QAction *action);
    void messageSortDirectionSelected(QAction *action);
    void groupSortingSelected(QAction *action);
    void groupSortDirectionSelected(QAction *action);
    void resetFilter();
    // A logical index stays with its section when the user moves columns: section 2 dragged to the
    // far left is still reported as 2, not 0.
    void slotViewHeaderSectionClicked(int logicalIndex);
    void slotStatusButtonsClicked();
    void slotSaveFilter();

private:
    class WidgetPrivate;
    // The const fixes the pointer, not the object behind it, so const methods can still change
    // that state. As a member, d is destroyed before the QWidget base deletes any remaining child
    // widgets, so nothing run by their destruction may use it.
    std::unique_ptr<WidgetPrivate> const d;
};
}
}
