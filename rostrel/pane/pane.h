// The tabbed pane through which a host shows message lists: one storage-bound list widget per
// tab, each over a folder that the host picks in its folder tree. The pane keeps the host's folder
// selection on the current tab's folder, passes the current tab's selection and navigation on,
// registers its actions with the host's GUI client and saves the open tabs between runs.
#pragma once

#include "rostrel/model/messageitemsetmanager.h"
#include "rostrel/model/modelviewinterface.h"
#include "rostrel/model/searchlinecommand.h"
#include "rostrel/rostrel_export.h"
#include "rostrel/view/view.h"

#include <olvenda/collection.h>
#include <olvenda/item.h>
#include <olvenda/messagestatus.h>
#include <zuvomime/message.h>

#include <QTabWidget>

#include <memory>

class QAbstractItemModel;
class QItemSelectionModel;
class ZuvoXMLGUIClient;

namespace Rostrel
{
namespace Core
{
class StorageModel;
}

class ROSTREL_EXPORT Pane : public QTabWidget
{
    Q_OBJECT
public:
    // With `restoreSession` the folders of the saved tabs are selected again in the host's folder
    // tree; the saved header states are restored either way.
    Pane(bool restoreSession, QAbstractItemModel *model, QItemSelectionModel *selectionModel,
        QWidget *parent = nullptr);
    ~Pane() override;

    // The storage model of a tab; the default is the storage-service-backed one.
    [[nodiscard]] virtual Rostrel::Core::StorageModel *createStorageModel(
        QAbstractItemModel *model, QItemSelectionModel *selectionModel, QObject *parent);
    virtual void writeConfig(bool restoreSession);

    void setXmlGuiClient(ZuvoXMLGUIClient *xmlGuiClient);
    void setPreferEmptyTab(bool emptyTab);
    void setQuickSearchClickMessage(const QString &msg);
    void reloadGlobalConfiguration();
    void updateTagComboBox();
    void populateStatusFilterCombo();

    // Unless the current tab is locked, shows the folder in it (or in a new tab after
    // setPreferEmptyTab(true)); a non-empty label replaces the tab's text.
    void setCurrentFolder(const Olvenda::Collection &fld, const QModelIndex &etmIndex,
        Rostrel::Core::PreSelectionMode preSelectionMode = Rostrel::Core::PreSelectLastSelected,
        const QString &overrideLabel = QString());
    void createNewTab();
    [[nodiscard]] Olvenda::Collection currentFolder() const;
    void updateTabIconText(
        const Olvenda::Collection &collection, const QString &label, const QIcon &icon);
    [[nodiscard]] QItemSelectionModel *currentItemSelectionModel();
    void resetModelStorage();
    void saveCurrentSelection();

    bool selectNextMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter,
        Rostrel::Core::ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem,
        bool loop);
    bool selectPreviousMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter,
        Rostrel::Core::ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem,
        bool loop);
    bool focusNextMessageItem(
        Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem, bool loop);
    bool focusPreviousMessageItem(
        Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem, bool loop);
    bool selectFocusedMessageItem(bool centerItem);
    bool selectFirstMessageItem(
        Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem);
    bool selectLastMessageItem(Rostrel::Core::MessageTypeFilter messageTypeFilter, bool centerItem);
    void setCurrentThreadExpanded(bool expand);
    void setAllThreadsExpanded(bool expand);
    void setAllGroupsExpanded(bool expand);
    void focusQuickSearch(const QString &selectedText = QString());
    void focusView();
    [[nodiscard]] bool searchEditHasFocus() const;

    [[nodiscard]] Olvenda::Item currentItem() const;
    [[nodiscard]] ZuvoMime::Message::Ptr currentMessage() const;
    [[nodiscard]] QList<ZuvoMime::Message::Ptr> selectionAsRostrel(
        bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<Olvenda::Item> selectionAsMessageItemList(
        bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<qint64> selectionAsListMessageId(
        bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<qint64> selectionAsMessageItemListId(
        bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<Olvenda::Item> currentThreadAsRostrel() const;
    [[nodiscard]] QList<Olvenda::Item> itemListFromPersistentSet(
        Rostrel::Core::MessageItemSetReference ref);
    void deletePersistentSet(Rostrel::Core::MessageItemSetReference ref);
    void markMessageItemsAsAboutToBeRemoved(Rostrel::Core::MessageItemSetReference ref, bool bMark);
    [[nodiscard]] Rostrel::Core::MessageItemSetReference selectionAsPersistentSet(
        bool includeCollapsedChildren = true) const;
    [[nodiscard]] Rostrel::Core::MessageItemSetReference currentThreadAsPersistentSet() const;
    bool getSelectionStats(QList<Olvenda::Item> &selectedItems,
        QList<Olvenda::Item> &selectedVisibleItems, bool *allSelectedBelongToSameThread,
        bool includeCollapsedChildren = true) const;
    [[nodiscard]] QList<Olvenda::MessageStatus> currentFilterStatus() const;
    [[nodiscard]] int currentOptions() const;
    [[nodiscard]] QString currentFilterSearchString() const;
    [[nodiscard]] QList<Rostrel::Core::SearchLineCommand::SearchLineInfo>
    searchLineCommands() const;
    [[nodiscard]] bool isThreaded() const;
    [[nodiscard]] bool selectionEmpty() const;

Q_SIGNALS:
    // Only the current tab's selection leaves the pane: a viewer fed by it never shows a message
    // of a hidden tab.
    void messageSelected(const Olvenda::Item &item);
    void messageActivated(const Olvenda::Item &item);
    void selectionChanged();
    void messageExpanded(const Olvenda::Item &item);
    void messageCollapsed(const Olvenda::Item &item);
    void messageStatusChangeRequest(const Olvenda::Item &item, const Olvenda::MessageStatus &set,
        const Olvenda::MessageStatus &clear);
    void statusMessage(const QString &message);
    void currentTabChanged();
    void forceLostFocus();

public Q_SLOTS:
    void selectAll();
    void sortOrderMenuAboutToShow();
    void aggregationMenuAboutToShow();
    void themeMenuAboutToShow();

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    class PanePrivate;
    std::unique_ptr<PanePrivate> const d;
};
}
