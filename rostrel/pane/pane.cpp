/*
 * Shows message lists in tabs, each with its own folder selection. setCurrentFolder() selects the
 * folder in the current tab's selection model, builds a storage model over that selection and
 * hands it to the tab's list. In the other direction, a change of tab maps the tab's selection
 * through the host's proxies and selects it in the host's folder tree. The navigation and
 * selection calls go to the current tab, with fixed answers when there is none. Tabs are read from
 * the configuration in the constructor and written back in the destructor, which needs them alive
 * for that.
 */
#include "pane.h"

#include "rostrel/model/model.h"
#include "rostrel/model/rostrel_debug.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/model/util.h"
#include "widget.h"

#include <olvenda/etmviewstatesaver.h>
#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvoi18n/zuvoi18n.h>
#include <zuvoxmlgui/zuvoactioncollection.h>
#include <zuvoxmlgui/zuvoactionmenu.h>
#include <zuvoxmlgui/zuvostandardshortcut.h>
#include <zuvoxmlgui/zuvotoggleaction.h>
#include <zuvoxmlgui/zuvoxmlguiclient.h>

#include <QAbstractProxyModel>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

using namespace Rostrel;

namespace
{
const QString paneGroupName()
{
    return QStringLiteral("RostrelPane");
}

// Numbers start at 0 and must run without a gap, because readConfig() stops at the first missing
// group. The pattern in writeConfig() has to match this name.
QString tabGroupName(int number)
{
    return QStringLiteral("RostrelTab%1").arg(number);
}

// Decoration data may be an icon or a pixmap; anything else gives a null icon, which leaves the
// tab without a picture.
QIcon decorationIcon(const QVariant &decoration)
{
    if (decoration.canConvert<QIcon>()) {
        return qvariant_cast<QIcon>(decoration);
    }
    if (decoration.canConvert<QPixmap>()) {
        return QIcon(qvariant_cast<QPixmap>(decoration));
    }
    return {};
}
}

// The pane's state and the work on tabs. This is not a QObject, so its connections use the pane or
// one of its children as sender and the pane as context.
class Pane::PanePrivate
{
public:
    explicit PanePrivate(Pane *owner)
        : q(owner)
    { }

    // Null when there is no tab, which callers have to expect.
    Widget *currentTab() const { return qobject_cast<Widget *>(q->currentWidget()); }

    void createNewTab();
    // Returns whether a new tab was opened for the folder.
    bool setCurrentFolder(const QModelIndex &etmIndex);
    void onCurrentTabChanged();
    void onNewTabClicked();
    void onCloseTabClicked();
    void closeTab(QWidget *widget);
    void onTabCloseRequest(int index);
    void onTabContextMenuRequest(const QPoint &pos);
    void updateTabControls();
    QItemSelection mapSelectionFromSource(const QItemSelection &selection) const;
    void selectCurrentTabFolderInHost();
    void activateTab(int number);
    void activateNextTab();
    void activatePreviousTab();
    void moveTabForward();
    void moveTabBackward();
    void moveTabLeft();
    void moveTabRight();
    void changeQuicksearchVisibility(bool show);
    void addActivateTabAction(int number);
    void readConfig(bool restoreSession);
    void restoreHeaderSettings(int index, bool restoreSession);
    void moveTab(int from, int to);
    void setTabActionsEnabled(bool enabled);

    Pane *const q;
    // Null until setXmlGuiClient() is called, so tabs restored in the constructor start without it
    // and get it later.
    ZuvoXMLGUIClient *mXmlGuiClient = nullptr;
    ZuvoActionMenu *mActionMenu = nullptr;
    // The folder model itself, without the host's proxies; the tabs' selections refer to its
    // indexes.
    QAbstractItemModel *mModel = nullptr;
    // The host's selection, perhaps on a proxy of mModel. It may be null; the pane then neither
    // restores folders nor follows tab changes in the host.
    QItemSelectionModel *mSelectionModel = nullptr;
    Core::PreSelectionMode mPreSelectionMode = Core::PreSelectLastSelected;
    // The folder selection of each tab. The selection model is a child of its tab and is deleted
    // with it.
    QHash<QWidget *, QItemSelectionModel *> mWidgetSelectionModel;
    // Ordered from the host's outermost proxy inwards, so mapping out of the folder model walks it
    // backwards.
    QList<QAbstractProxyModel *> mProxyModelChain;
    QToolButton *mNewTabButton = nullptr;
    QToolButton *mCloseTabButton = nullptr;
    QAction *mCloseTabAction = nullptr;
    QAction *mActivateNextTabAction = nullptr;
    QAction *mActivatePreviousTabAction = nullptr;
    QAction *mMoveTabLeftAction = nullptr;
    QAction *mMoveTabRightAction = nullptr;
    QString mQuickSearchClickMessage;
    // Makes the next setCurrentFolder() open a tab of its own. While it is set, changes of the
    // current tab are not passed to the host.
    bool mPreferEmptyTab = false;
    // Highest tab number that has an "Activate Tab" action. It does not fall when tabs close, so
    // no action is made twice.
    int mMaxTabCreated = 0;
};

// The order matters: the corner buttons must exist before readConfig(), whose new tabs reach
// updateTabControls(), and currentChanged is connected after it, so that opening the saved tabs
// does not select in the host's tree.
Pane::Pane(bool restoreSession, QAbstractItemModel *model, QItemSelectionModel *selectionModel,
    QWidget *parent)
    : QTabWidget(parent)
    , d(std::make_unique<PanePrivate>(this))
{
    setDocumentMode(true);
    d->mModel = model;
    d->mSelectionModel = selectionModel;

    // The host's tree may show the folder model through proxies; the tabs select in the folder
    // model itself and the pane maps their selection out through this chain.
    const QAbstractItemModel *m = selectionModel ? selectionModel->model() : nullptr;
    // A host selection on proxy A over proxy B over the folder model gives the chain A, B. The
    // walk ends early at a model that is not a proxy; without a selection model the chain stays
    // empty.
    while (m && m != model) {
        auto *proxy = qobject_cast<QAbstractProxyModel *>(const_cast<QAbstractItemModel *>(m));
        if (!proxy) {
            break;
        }
        d->mProxyModelChain.append(proxy);
        m = proxy->sourceModel();
    }

    d->mNewTabButton = new QToolButton(this);
    d->mNewTabButton->setIcon(QIcon::fromTheme(QStringLiteral("tab-new")));
    d->mNewTabButton->adjustSize();
    d->mNewTabButton->setToolTip(zuvoi18nc("@info:tooltip", "Open a new tab"));
    d->mNewTabButton->setAccessibleName(zuvoi18n("New tab"));
    setCornerWidget(d->mNewTabButton, Qt::TopLeftCorner);
    connect(d->mNewTabButton, &QToolButton::clicked, this, [this] { d->onNewTabClicked(); });

    d->mCloseTabButton = new QToolButton(this);
    d->mCloseTabButton->setIcon(QIcon::fromTheme(QStringLiteral("tab-close")));
    d->mCloseTabButton->adjustSize();
    d->mCloseTabButton->setToolTip(zuvoi18nc("@info:tooltip", "Close the current tab"));
    d->mCloseTabButton->setAccessibleName(zuvoi18n("Close tab"));
    setCornerWidget(d->mCloseTabButton, Qt::TopRightCorner);
    connect(d->mCloseTabButton, &QToolButton::clicked, this, [this] { d->onCloseTabClicked(); });

    setTabsClosable(true);
    connect(this, &QTabWidget::tabCloseRequested, this,
        [this](int index) { d->onTabCloseRequest(index); });

    d->readConfig(restoreSession);
    setMovable(true);

    // When setCurrentFolder() opens a tab, this signal comes while that tab has no folder yet, and
    // passing it on would clear the host's selection. In that case setCurrentFolder() calls
    // onCurrentTabChanged() itself once the folder is in place.
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!d->mPreferEmptyTab) {
            d->onCurrentTabChanged();
        }
    });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { d->onTabContextMenuRequest(pos); });

    connect(RostrelSettings::self(), &RostrelSettings::configChanged, this,
        [this] { d->updateTabControls(); });

    // Mouse presses on the bar go to the bar, not to the pane, so eventFilter() has to watch it.
    tabBar()->installEventFilter(this);
}

Pane::~Pane()
{
    // Both steps read the tabs and so come before any of them is deleted.
    saveCurrentSelection();
    writeConfig(true);
    // The tabs go while the pane is whole: a dying list saves its settings (which reports a
    // settings change) and empties the tab widget, and neither may reach the host's folder tree.
    disconnect(RostrelSettings::self(), nullptr, this, nullptr);
    disconnect(this, &QTabWidget::currentChanged, this, nullptr);
    // Deleting a page takes it out of the tab widget, so index 0 is the next one each time round.
    while (count() > 0) {
        delete widget(0);
    }
}

// Both createNewTab() and setCurrentFolder() get a tab's storage model here, passing the folder
// model, the tab's selection model and the tab as parent.
Core::StorageModel *Pane::createStorageModel(
    QAbstractItemModel *model, QItemSelectionModel *selectionModel, QObject *parent)
{
    return new Rostrel::StorageModel(model, selectionModel, parent);
}

bool Pane::eventFilter(QObject *object, QEvent *event)
{
    // Middle clicks on the tab bar are swallowed: they neither switch nor close tabs.
    if (object == tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto *mouseEvent = static_cast<QMouseEvent *>(event);
        if (mouseEvent->button() == Qt::MiddleButton) {
            return true;
        }
    }
    return QTabWidget::eventFilter(object, event);
}

// ---- tabs and folders ----

void Pane::PanePrivate::createNewTab()
{
    // Opens an empty tab and makes it current. The tab first gets what the pane has stored for all
    // tabs, then its own selection and storage models, then its connections.
    auto *w = new Widget(q);
    w->setXmlGuiClient(mXmlGuiClient);
    q->addTab(w, zuvoi18nc("@title:tab Empty rostrel", "Empty"));
    if (!mQuickSearchClickMessage.isEmpty()) {
        w->setQuickSearchClickMessage(mQuickSearchClickMessage);
    }
    // Only tabs 1 to 9 get an activation action, to match the keys Alt+1 to Alt+9. After opening
    // three tabs, closing one and opening another, count and mMaxTabCreated are both 3 and nothing
    // is added.
    if (mXmlGuiClient && q->count() < 10 && mMaxTabCreated < q->count()) {
        mMaxTabCreated = q->count();
        addActivateTabAction(mMaxTabCreated);
    }

    // Each tab selects for itself in the shared folder model, so tabs can show different folders
    // at once.
    auto *s = new QItemSelectionModel(mModel, w);
    Core::StorageModel *storage = q->createStorageModel(mModel, s, w);
    w->setStorageModel(storage, Core::PreSelectLastSelected);
    mWidgetSelectionModel.insert(w, s);

    connect(w, &Widget::messageSelected, q, [this, w](const Olvenda::Item &item) {
        // A hidden tab keeps reporting its own selection (a fill restoring its pre-selection, a
        // removed message); passing that on would put a message beside the current tab that the
        // user cannot see in any list.
        if (w == q->currentWidget()) {
            Q_EMIT q->messageSelected(item);
        }
    });
    connect(w, &Widget::messageActivated, q, &Pane::messageActivated);
    connect(w, &Widget::selectionChanged, q, &Pane::selectionChanged);
    connect(w, &Widget::messageExpanded, q, &Pane::messageExpanded);
    connect(w, &Widget::messageCollapsed, q, &Pane::messageCollapsed);
    connect(w, &Widget::messageStatusChangeRequest, q, &Pane::messageStatusChangeRequest);
    connect(w, &Core::Widget::statusMessage, q, &Pane::statusMessage);
    connect(w, &Core::Widget::forceLostFocus, q, &Pane::forceLostFocus);
    // Unlocking puts the folder's icon back in place of the lock. The index is looked up at that
    // moment because tabs can be moved or closed in the meantime.
    connect(w, &Core::Widget::unlockTabRequested, q, [this, w] {
        const int index = q->indexOf(w);
        if (index >= 0) {
            q->setTabIcon(index, w->folderIcon());
        }
    });

    qCDebug(ROSTREL_PANE_LOG) << "new tab" << q->count();
    updateTabControls();
    // Comes last because the change of tab leads to selectCurrentTabFolderInHost(), which needs
    // the selection model inserted above.
    q->setCurrentWidget(w);
}

// Puts the folder into the current tab, or into a new one if mPreferEmptyTab is set, and names the
// tab after it. The public method of the same name continues from here with the storage model.
bool Pane::PanePrivate::setCurrentFolder(const QModelIndex &etmIndex)
{
    bool newTabOpened = false;
    if (mPreferEmptyTab) {
        createNewTab();
        newTabOpened = true;
    }

    Widget *w = currentTab();
    QItemSelectionModel *s = mWidgetSelectionModel.value(w);
    if (!w || !s) {
        mPreferEmptyTab = false;
        return newTabOpened;
    }
    // Saved while the tab still shows the folder it is about to leave.
    w->saveCurrentSelection();
    s->clear();
    if (s->selection().isEmpty()) {
        w->view()->model()->setPreSelectionMode(mPreSelectionMode);
    }
    // An index of another model (the host's proxy, a stale tree) selects nothing.
    if (etmIndex.isValid() && etmIndex.model() == mModel) {
        s->select(etmIndex, QItemSelectionModel::Select);
    }

    QString label;
    QIcon icon;
    QString toolTip;
    const QModelIndexList rows = s->selectedRows();
    // An invalid or foreign index leaves no row selected, and the tab is then labelled as empty.
    if (rows.isEmpty()) {
        label = zuvoi18nc("@title:tab Empty rostrel", "Empty");
    } else if (rows.count() == 1) {
        const QModelIndex index = rows.first();
        label = index.data().toString();
        icon = decorationIcon(index.data(Qt::DecorationRole));
        toolTip = label;
        // Walks up to the root putting each name in front: folder C below B below A gives "A/B/C".
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            toolTip = parent.data().toString() + QLatin1Char('/') + toolTip;
        }
    }
    const int index = q->indexOf(w);
    q->setTabText(index, label);
    q->setTabIcon(index, icon);
    q->setTabToolTip(index, toolTip);
    // Kept in the tab as well, so that unlocking can restore it after the lock icon has covered
    // it.
    w->setFolderIcon(icon);

    // Makes up for the currentChanged handling held back while the flag was set; by now the tab
    // has its folder. The flag is cleared only afterwards.
    if (mPreferEmptyTab) {
        selectCurrentTabFolderInHost();
        onCurrentTabChanged();
    }
    mPreferEmptyTab = false;
    qCDebug(ROSTREL_PANE_LOG) << "folder" << label << "in tab" << index
                              << (newTabOpened ? "(new)" : "");
    return newTabOpened;
}

// For a chain A, B the selection goes through B first, whose source is the folder model, and then
// through A. Folders that a proxy filters out drop out of the result.
QItemSelection Pane::PanePrivate::mapSelectionFromSource(const QItemSelection &selection) const
{
    QItemSelection result = selection;
    for (auto it = mProxyModelChain.crbegin(); it != mProxyModelChain.crend(); ++it) {
        result = (*it)->mapSelectionFromSource(result);
    }
    return result;
}

void Pane::PanePrivate::selectCurrentTabFolderInHost()
{
    QItemSelectionModel *s = mWidgetSelectionModel.value(q->currentWidget());
    if (!s || !mSelectionModel) {
        return;
    }
    // Replaces the host's whole selection; a tab without a folder therefore clears it.
    mSelectionModel->select(
        mapSelectionFromSource(s->selection()), QItemSelectionModel::ClearAndSelect);
}

// Tells listeners first, then sets the corner button and moves the host's selection to the tab's
// folder.
void Pane::PanePrivate::onCurrentTabChanged()
{
    Q_EMIT q->currentTabChanged();
    Widget *w = currentTab();
    mCloseTabButton->setEnabled(w && !w->isLocked());
    selectCurrentTabFolderInHost();
}

void Pane::PanePrivate::onNewTabClicked()
{
    createNewTab();
}

void Pane::PanePrivate::onCloseTabClicked()
{
    closeTab(q->currentWidget());
}

void Pane::PanePrivate::onTabCloseRequest(int index)
{
    // An index out of range gives a null widget, which closeTab() ignores.
    closeTab(q->widget(index));
}

// The one way the user's requests close a tab, so its refusals hold for the button, the action and
// the context menu: the last tab and locked tabs stay open.
void Pane::PanePrivate::closeTab(QWidget *widget)
{
    if (!widget || q->count() < 2) {
        return;
    }
    auto *w = qobject_cast<Widget *>(widget);
    if (!w || w->isLocked()) {
        return;
    }
    // The selection is saved while the tab exists, and the map entry goes before the tab, since
    // deleting a current tab runs the currentChanged handler at once. The controls are updated
    // last because they depend on the new count.
    w->saveCurrentSelection();
    mWidgetSelectionModel.remove(w);
    delete w;
    updateTabControls();
}

void Pane::PanePrivate::setTabActionsEnabled(bool enabled)
{
    // The actions are null until setXmlGuiClient() has made them, yet tabs opened in the
    // constructor already come through here.
    for (QAction *action : { mCloseTabAction, mActivateNextTabAction, mActivatePreviousTabAction,
             mMoveTabLeftAction, mMoveTabRightAction }) {
        if (action) {
            action->setEnabled(enabled);
        }
    }
}

// Brings the bar, the corner buttons and the tab actions in line with the number of tabs. With a
// single tab the bar and both corner buttons disappear. Call it after each change of the count.
void Pane::PanePrivate::updateTabControls()
{
    const bool several = q->count() > 1;
    if (several) {
        // Replacing a corner widget hides the old one, so a button put back has to be shown
        // explicitly.
        q->setCornerWidget(mCloseTabButton, Qt::TopRightCorner);
        mCloseTabButton->setVisible(true);
        q->setCornerWidget(mNewTabButton, Qt::TopLeftCorner);
        mNewTabButton->setVisible(true);
    } else {
        q->setCornerWidget(nullptr, Qt::TopRightCorner);
        q->setCornerWidget(nullptr, Qt::TopLeftCorner);
    }
    q->tabBar()->setVisible(several);
    setTabActionsEnabled(several);

    q->setTabsClosable(true);
    if (q->count() > 0) {
        // Some styles put the close button on the left; there is then none on the right and this
        // step is skipped.
        if (QWidget *button = q->tabBar()->tabButton(0, QTabBar::RightSide)) {
            button->setEnabled(several);
        }
    }
}

// Offers closing and locking for the tab under the pointer, which need not be the current one.
// With one tab the bar is hidden and there is no menu.
void Pane::PanePrivate::onTabContextMenuRequest(const QPoint &pos)
{
    if (q->count() < 2) {
        return;
    }
    QTabBar *bar = q->tabBar();
    // The position is relative to the pane and tabAt() expects one relative to the bar. Beside the
    // tabs it returns -1, which ends in the null check below.
    const int indexBar = bar->tabAt(bar->mapFrom(q, pos));
    auto *w = qobject_cast<Widget *>(q->widget(indexBar));
    if (!w) {
        return;
    }

    QMenu menu(q);
    const bool isLocked = w->isLocked();
    // Stays null for a locked tab. The comparison below is still sound, because a chosen action is
    // never null.
    QAction *closeTabAction = nullptr;
    if (!isLocked) {
        closeTabAction = menu.addAction(zuvoi18nc("@action:inmenu", "Close Tab"));
        closeTabAction->setIcon(QIcon::fromTheme(QStringLiteral("tab-close")));
    }
    QAction *allOtherAction = menu.addAction(zuvoi18nc("@action:inmenu", "Close All Other Tabs"));
    allOtherAction->setIcon(QIcon::fromTheme(QStringLiteral("tab-close-other")));
    menu.addSeparator();
    QAction *lockTabAction = menu.addAction(isLocked ? zuvoi18nc("@action:inmenu", "Unlock Tab")
                                                     : zuvoi18nc("@action:inmenu", "Lock Tab"));
    lockTabAction->setIcon(
        QIcon::fromTheme(isLocked ? QStringLiteral("unlock") : QStringLiteral("lock")));

    QAction *action = menu.exec(q->mapToGlobal(pos));
    // The menu ran its own event loop: the tab may be gone.
    if (!action || q->indexOf(w) < 0) {
        return;
    }
    if (action == allOtherAction) {
        // Collected before closing anything, because each closed tab shifts the indexes of those
        // after it. Locked tabs are left out.
        QList<Widget *> others;
        for (int i = 0; i < q->count(); ++i) {
            auto *other = qobject_cast<Widget *>(q->widget(i));
            if (other && other != w && !other->isLocked()) {
                others.append(other);
            }
        }
        for (Widget *other : std::as_const(others)) {
            closeTab(other);
        }
    } else if (action == closeTabAction) {
        closeTab(w);
    } else if (action == lockTabAction) {
        // Read again instead of using isLocked, as the state may have changed while the menu was
        // open.
        const bool lock = !w->isLocked();
        w->setLockTab(lock);
        const int index = q->indexOf(w);
        q->setTabIcon(index, lock ? QIcon::fromTheme(QStringLiteral("lock")) : w->folderIcon());
        if (QWidget *button = bar->tabButton(index, QTabBar::RightSide)) {
            button->setEnabled(!lock);
        }
        // The corner button stands for the current tab, so locking another tab leaves it alone.
        if (q->currentWidget() == w) {
            mCloseTabButton->setEnabled(!lock);
        }
    }
}

// ---- actions ----

void Pane::PanePrivate::activateTab(int number)
{
    // Tab numbers count from 1 and indexes from 0. The action of a tab closed since then names an
    // index out of range, which QTabWidget ignores.
    q->setCurrentIndex(number - 1);
}

void Pane::PanePrivate::activateNextTab()
{
    const int count = q->count();
    if (count <= 1) {
        return;
    }
    // Wraps at the end: with 3 tabs, index 2 leads to (2 + 1) % 3 = 0.
    q->setCurrentIndex((q->currentIndex() + 1) % count);
}

void Pane::PanePrivate::activatePreviousTab()
{
    const int count = q->count();
    if (count <= 1) {
        return;
    }
    const int index = q->currentIndex();
    // Wraps at the start: with 3 tabs, index 0 leads to 2.
    q->setCurrentIndex(index > 0 ? index - 1 : count - 1);
}

void Pane::PanePrivate::moveTab(int from, int to)
{
    // Moving the tab in the bar is enough, since QTabWidget moves the page along with it.
    q->tabBar()->moveTab(from, to);
}

// Unlike activation, moving does not wrap: the last tab stays where it is.
void Pane::PanePrivate::moveTabForward()
{
    const int index = q->currentIndex();
    if (q->count() <= 1 || index >= q->count() - 1) {
        return;
    }
    moveTab(index, index + 1);
}

// The counterpart of moveTabForward(); the first tab stays where it is.
void Pane::PanePrivate::moveTabBackward()
{
    const int index = q->currentIndex();
    if (q->count() <= 1 || index <= 0) {
        return;
    }
    moveTab(index, index - 1);
}

// Left and right are what the user sees: in a right-to-left layout the tab bar runs from the
// right, so the later index stands further left.
void Pane::PanePrivate::moveTabLeft()
{
    if (q->isRightToLeft()) {
        moveTabForward();
    } else {
        moveTabBackward();
    }
}

void Pane::PanePrivate::moveTabRight()
{
    if (q->isRightToLeft()) {
        moveTabBackward();
    } else {
        moveTabForward();
    }
}

// Reaches hidden tabs too, so the search bar is the same whichever tab comes up next.
void Pane::PanePrivate::changeQuicksearchVisibility(bool show)
{
    for (int i = 0; i < q->count(); ++i) {
        if (auto *w = qobject_cast<Widget *>(q->widget(i))) {
            w->changeQuicksearchVisibility(show);
        }
    }
}

// Needs mXmlGuiClient to be set. Number 3 gives the action name activate_tab_03 and the shortcut
// Alt+3.
void Pane::PanePrivate::addActivateTabAction(int number)
{
    const QString actionName = QString::asprintf("activate_tab_%02d", number);
    auto *action = new QAction(zuvoi18nc("@action", "Activate Tab %1", number), q);
    mXmlGuiClient->actionCollection()->addAction(actionName, action);
    ZuvoActionCollection::setDefaultShortcut(
        action, QKeySequence(QStringLiteral("Alt+%1").arg(number), QKeySequence::NativeText));
    connect(action, &QAction::triggered, q, [this, number] { activateTab(number); });
}

// Hands the client to the open tabs and creates the pane's actions and the message list menu in
// its collection. A null client reaches the tabs and the pane's field, and no action is created.
void Pane::setXmlGuiClient(ZuvoXMLGUIClient *xmlGuiClient)
{
    d->mXmlGuiClient = xmlGuiClient;
    for (int i = 0; i < count(); ++i) {
        if (auto *w = qobject_cast<Widget *>(widget(i))) {
            w->setXmlGuiClient(xmlGuiClient);
        }
    }
    if (!xmlGuiClient) {
        return;
    }
    ZuvoActionCollection *collection = xmlGuiClient->actionCollection();

    auto *showHideQuicksearch = new ZuvoToggleAction(zuvoi18n("Show Quick Search Bar"), this);
    ZuvoActionCollection::setDefaultShortcut(
        showHideQuicksearch, QKeySequence(Qt::CTRL | Qt::Key_H));
    showHideQuicksearch->setChecked(RostrelSettings::showQuickSearch());
    collection->addAction(QStringLiteral("show_quick_search"), showHideQuicksearch);
    // Uses triggered, so only the user's choice changes the tabs, not a setChecked() call such as
    // the one above.
    connect(showHideQuicksearch, &QAction::triggered, this,
        [this](bool checked) { d->changeQuicksearchVisibility(checked); });

    if (d->mActionMenu) {
        collection->removeAction(d->mActionMenu);
        d->mActionMenu = nullptr;
    }
    d->mActionMenu = new ZuvoActionMenu(QIcon(), zuvoi18n("Message List"), this);
    collection->addAction(QStringLiteral("view_message_list"), d->mActionMenu);
    // The pane is the receiver, so the sub-menus are filled by its three AboutToShow slots when
    // they open.
    Util::fillViewMenu(d->mActionMenu->menu(), this);
    d->mActionMenu->addSeparator();

    auto *action = new QAction(zuvoi18nc("@action", "Create New Tab"), this);
    ZuvoActionCollection::setDefaultShortcut(
        action, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    collection->addAction(QStringLiteral("create_new_tab"), action);
    connect(action, &QAction::triggered, this, [this] { d->onNewTabClicked(); });
    d->mActionMenu->addAction(action);
    d->mActionMenu->addSeparator();

    // Tabs opened before the client was known have no activation action yet. They get theirs here,
    // and the counter is set so that createNewTab() goes on from there.
    d->mMaxTabCreated = count();
    for (int i = 1; i <= count() && i < 10; ++i) {
        d->addActivateTabAction(i);
    }

    // In a right-to-left layout the next tab stands to the left, so the icons and shortcuts of
    // "next" and "previous" change places. The direction is read once, when the actions are made.
    const bool rightToLeft = isRightToLeft();
    d->mActivateNextTabAction = new QAction(zuvoi18nc("@action", "Activate Next Tab"), this);
    collection->addAction(QStringLiteral("activate_next_tab"), d->mActivateNextTabAction);
    // This and the other tab actions start disabled; updateTabControls() turns them on when it
    // finds more than one tab.
    d->mActivateNextTabAction->setEnabled(false);
    d->mActivateNextTabAction->setIcon(QIcon::fromTheme(
        rightToLeft ? QStringLiteral("go-previous-view") : QStringLiteral("go-next-view")));
    ZuvoActionCollection::setDefaultShortcuts(d->mActivateNextTabAction,
        rightToLeft ? ZuvoStandardShortcut::tabPrev() : ZuvoStandardShortcut::tabNext());
    connect(d->mActivateNextTabAction, &QAction::triggered, this, [this] { d->activateNextTab(); });
    d->mActionMenu->addAction(d->mActivateNextTabAction);

    d->mActivatePreviousTabAction
        = new QAction(zuvoi18nc("@action", "Activate Previous Tab"), this);
    collection->addAction(QStringLiteral("activate_previous_tab"), d->mActivatePreviousTabAction);
    ZuvoActionCollection::setDefaultShortcuts(d->mActivatePreviousTabAction,
        rightToLeft ? ZuvoStandardShortcut::tabNext() : ZuvoStandardShortcut::tabPrev());
    d->mActivatePreviousTabAction->setEnabled(false);
    d->mActivatePreviousTabAction->setIcon(QIcon::fromTheme(
        rightToLeft ? QStringLiteral("go-next-view") : QStringLiteral("go-previous-view")));
    connect(d->mActivatePreviousTabAction, &QAction::triggered, this,
        [this] { d->activatePreviousTab(); });
    d->mActionMenu->addAction(d->mActivatePreviousTabAction);
    d->mActionMenu->addSeparator();

    d->mMoveTabLeftAction = new QAction(zuvoi18nc("@action", "Move Tab Left"), this);
    collection->addAction(QStringLiteral("move_tab_left"), d->mMoveTabLeftAction);
    d->mMoveTabLeftAction->setEnabled(false);
    connect(d->mMoveTabLeftAction, &QAction::triggered, this, [this] { d->moveTabLeft(); });
    d->mActionMenu->addAction(d->mMoveTabLeftAction);

    d->mMoveTabRightAction = new QAction(zuvoi18nc("@action", "Move Tab Right"), this);
    collection->addAction(QStringLiteral("move_tab_right"), d->mMoveTabRightAction);
    d->mMoveTabRightAction->setEnabled(false);
    connect(d->mMoveTabRightAction, &QAction::triggered, this, [this] { d->moveTabRight(); });
    d->mActionMenu->addAction(d->mMoveTabRightAction);
    d->mActionMenu->addSeparator();

    d->mCloseTabAction = new QAction(zuvoi18nc("@action", "Close Tab"), this);
    collection->addAction(QStringLiteral("close_current_tab"), d->mCloseTabAction);
    ZuvoActionCollection::setDefaultShortcuts(d->mCloseTabAction,
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_W) });
    // The action can be enabled while the current tab is locked; closeTab() is what refuses then.
    connect(d->mCloseTabAction, &QAction::triggered, this, [this] { d->onCloseTabClicked(); });
    d->mActionMenu->addAction(d->mCloseTabAction);
    d->mCloseTabAction->setEnabled(false);
}

// ---- saved tabs ----

void Pane::PanePrivate::restoreHeaderSettings(int index, bool restoreSession)
{
    // The index names both the open tab and its saved group, so the tab must have been created
    // before this call. A missing group leaves the tab with its defaults.
    ZuvoConfig *config = RostrelSettings::self()->config();
    const QString groupName = tabGroupName(index);
    if (!config->hasGroup(groupName)) {
        return;
    }
    const ZuvoConfigGroup group = config->group(groupName);
    auto *w = qobject_cast<Widget *>(q->widget(index));
    if (!w) {
        return;
    }
    const QByteArray state = group.readEntry(QStringLiteral("HeaderState"), QByteArray());
    if (!state.isEmpty()) {
        w->view()->header()->restoreState(state);
    }
    const qint64 id = group.readEntry(QStringLiteral("collectionId"), qint64(-1));
    // The folder is selected in the host's tree and not in the tab itself. Without a session to
    // restore, or without a host selection, only the header columns come back.
    if (restoreSession && id != -1 && mSelectionModel) {
        // The saver deletes itself once the folder is selected or when it gives up.
        auto *saver = new Olvenda::ETMViewStateSaver;
        saver->setSelectionModel(mSelectionModel);
        saver->selectCollections(QList<Olvenda::Collection::Id> { id });
        saver->setCurrentIndex(QStringLiteral("c%1").arg(id));
        saver->restoreState(group);
    }
}

// Opens the saved tabs, and at least one tab in every case.
void Pane::PanePrivate::readConfig(bool restoreSession)
{
    ZuvoConfig *config = RostrelSettings::self()->config();
    if (!config->hasGroup(paneGroupName())) {
        // No pane group yet: one tab is opened. The header columns of a first tab group are still
        // used if that group exists, but not its folder.
        createNewTab();
        restoreHeaderSettings(0, false);
        return;
    }
    const ZuvoConfigGroup group = config->group(paneGroupName());
    // The count is only trusted as far as the tab groups it speaks of exist: a count left over
    // from an earlier run, or a damaged one, would otherwise open that many empty tabs.
    const int savedNumber = group.readEntry(QStringLiteral("tabNumber"), 0);
    int available = 0;
    // With a saved number of 3 and only RostrelTab0 and RostrelTab1 present, this ends at 2.
    while (available < savedNumber && config->hasGroup(tabGroupName(available))) {
        ++available;
    }
    if (available <= 0) {
        createNewTab();
        return;
    }
    for (int i = 0; i < available; ++i) {
        createNewTab();
        restoreHeaderSettings(i, restoreSession);
    }
    const int current = group.readEntry(QStringLiteral("currentIndex"), 0);
    // At least one tab is open here, so the upper bound is not below the lower one. A saved index
    // of 7 with 2 tabs becomes 1.
    q->setCurrentIndex(std::clamp(current, 0, q->count() - 1));
}

// Removes all saved tabs and, for a session, writes the present ones. Without a session the pane
// group keeps its old number, but as the tab groups are gone, readConfig() opens a single empty
// tab.
void Pane::writeConfig(bool restoreSession)
{
    ZuvoConfig *config = RostrelSettings::self()->config();
    // Only the pane's own groups: a host group that merely contains the name stays.
    static const QRegularExpression tabGroup(QStringLiteral("^RostrelTab\\d+$"));
    const QStringList groups = config->groupList();
    for (const QString &group : groups) {
        if (tabGroup.match(group).hasMatch()) {
            config->deleteGroup(group);
        }
    }

    ZuvoConfigGroup paneGroup = config->group(paneGroupName());
    if (restoreSession) {
        // Tabs without a folder are not written, so the current tab is counted among the written
        // ones; a current tab without a folder yields the written tab nearest to it.
        int written = 0;
        // Example: with tabs A, empty, C and the empty one current, the value is 1 and C is
        // chosen. With A and a current empty tab it is 1 as well, but the clamp below brings it to
        // 0, which is A.
        int currentAmongWritten = -1;
        for (int i = 0; i < count(); ++i) {
            auto *w = qobject_cast<Widget *>(widget(i));
            if (i == currentIndex()) {
                currentAmongWritten = written;
            }
            if (!w) {
                continue;
            }
            const Olvenda::Collection folder = w->displayedFolder();
            if (!folder.isValid()) {
                continue;
            }
            // Numbered by what has been written and not by tab index, so that skipped tabs leave
            // no gap.
            ZuvoConfigGroup group = config->group(tabGroupName(written));
            group.writeEntry(QStringLiteral("collectionId"), folder.id());
            group.writeEntry(QStringLiteral("HeaderState"), w->view()->header()->saveState());
            ++written;
        }
        // The inner max() keeps the clamp's upper bound at 0 when nothing was written.
        paneGroup.writeEntry(QStringLiteral("currentIndex"),
            std::clamp(currentAmongWritten, 0, std::max(written - 1, 0)));
        paneGroup.writeEntry(QStringLiteral("tabNumber"), written);
    }
    paneGroup.sync();
}

// ---- configuration ----

void Pane::setPreferEmptyTab(bool emptyTab)
{
    // Lasts for one folder: the next setCurrentFolder() that reaches a tab uses the flag and
    // clears it.
    d->mPreferEmptyTab = emptyTab;
}

// Stored for tabs opened later and passed to those already open. createNewTab() does not pass on
// an empty message.
void Pane::setQuickSearchClickMessage(const QString &msg)
{
    d->mQuickSearchClickMessage = msg;
    for (int i = 0; i < count(); ++i) {
        if (auto *w = qobject_cast<Widget *>(widget(i))) {
            w->setQuickSearchClickMessage(msg);
        }
    }
}

void Pane::reloadGlobalConfiguration()
{
    d->updateTabControls();
}

void Pane::updateTagComboBox()
{
    populateStatusFilterCombo();
}

// Each tab has its own filter combo, so hidden tabs are refreshed as well.
void Pane::populateStatusFilterCombo()
{
    for (int i = 0; i < count(); ++i) {
        if (auto *w = qobject_cast<Widget *>(widget(i))) {
            w->populateStatusFilterCombo();
        }
    }
}

// Shows the folder in the current tab, or in a new one after setPreferEmptyTab(). A locked tab
// keeps its folder and the call has no effect. The index selects the folder in the tab's selection
// model, the collection tells the list which folder it shows, and the two are expected to mean the
// same folder.
void Pane::setCurrentFolder(const Olvenda::Collection &fld, const QModelIndex &etmIndex,
    Core::PreSelectionMode preSelectionMode, const QString &overrideLabel)
{
    Widget *w = d->currentTab();
    if (!w || w->isLocked()) {
        return;
    }
    // A new tab has become current, so the pointer read above would still mean the old one.
    if (d->setCurrentFolder(etmIndex)) {
        w = d->currentTab();
    }
    d->mPreSelectionMode = preSelectionMode;
    w->setCurrentFolder(fld);
    QItemSelectionModel *s = d->mWidgetSelectionModel.value(w);
    // The new storage model is built after the selection was set, and over that same selection.
    w->setStorageModel(createStorageModel(d->mModel, s, w), preSelectionMode);
    // Comes after the step that labels the tab from the model, which would otherwise overwrite it.
    if (!overrideLabel.isEmpty()) {
        setTabText(indexOf(w), overrideLabel);
    }
}

void Pane::createNewTab()
{
    d->createNewTab();
}

// Without a tab the result is a default collection, which is not valid.
Olvenda::Collection Pane::currentFolder() const
{
    Widget *w = d->currentTab();
    return w ? w->displayedFolder() : Olvenda::Collection();
}

// The same folder can be open in several tabs, so the loop goes on after a match.
void Pane::updateTabIconText(
    const Olvenda::Collection &collection, const QString &label, const QIcon &icon)
{
    for (int i = 0; i < count(); ++i) {
        auto *w = qobject_cast<Widget *>(widget(i));
        if (!w || !(w->displayedFolder() == collection)) {
            continue;
        }
        setTabText(i, label);
        // A locked tab goes on showing the lock; the new icon is stored below and appears on
        // unlocking.
        if (!w->isLocked()) {
            setTabIcon(i, icon);
        }
        w->setFolderIcon(icon);
    }
}

// The selection of messages in the current list, not the tab's folder selection kept in
// mWidgetSelectionModel.
QItemSelectionModel *Pane::currentItemSelectionModel()
{
    Widget *w = d->currentTab();
    return w ? w->view()->selectionModel() : nullptr;
}

void Pane::resetModelStorage()
{
    Widget *w = d->currentTab();
    if (!w) {
        return;
    }
    // The list hands out the base type, and only Rostrel::StorageModel is reset here; for another
    // kind, or none, nothing happens.
    if (auto *storage = qobject_cast<Rostrel::StorageModel *>(w->storageModel())) {
        storage->resetModelStorage();
    }
}

// Covers all tabs, not just the current one; the destructor relies on that.
void Pane::saveCurrentSelection()
{
    for (int i = 0; i < count(); ++i) {
        if (auto *w = qobject_cast<Widget *>(widget(i))) {
            w->saveCurrentSelection();
        }
    }
}

// ---- the current tab's selection and navigation ----

namespace
{
// While the list is filling, the select and focus methods below return true without moving, and
// the void ones drop the request; nothing is repeated once the fill ends. False without a move is
// kept for a missing tab.
bool isLoading(Widget *w)
{
    return w->view()->model()->isLoading();
}
}

// The check for a tab comes first because isLoading() reads through the pointer. The methods down
// to selectLastMessageItem() follow the same pattern.
bool Pane::selectNextMessageItem(Core::MessageTypeFilter messageTypeFilter,
    Core::ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    if (isLoading(w)) {
        return true;
    }
    return w->selectNextMessageItem(
        messageTypeFilter, existingSelectionBehaviour, centerItem, loop);
}

bool Pane::selectPreviousMessageItem(Core::MessageTypeFilter messageTypeFilter,
    Core::ExistingSelectionBehaviour existingSelectionBehaviour, bool centerItem, bool loop)
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    if (isLoading(w)) {
        return true;
    }
    return w->selectPreviousMessageItem(
        messageTypeFilter, existingSelectionBehaviour, centerItem, loop);
}

bool Pane::focusNextMessageItem(
    Core::MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    if (isLoading(w)) {
        return true;
    }
    return w->focusNextMessageItem(messageTypeFilter, centerItem, loop);
}

bool Pane::focusPreviousMessageItem(
    Core::MessageTypeFilter messageTypeFilter, bool centerItem, bool loop)
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    if (isLoading(w)) {
        return true;
    }
    return w->focusPreviousMessageItem(messageTypeFilter, centerItem, loop);
}

bool Pane::selectFocusedMessageItem(bool centerItem)
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    if (isLoading(w)) {
        return true;
    }
    w->selectFocusedMessageItem(centerItem);
    // The list reports no result here, so true means that the request was passed on, not that a
    // message was selected.
    return true;
}

bool Pane::selectFirstMessageItem(Core::MessageTypeFilter messageTypeFilter, bool centerItem)
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    if (isLoading(w)) {
        return true;
    }
    return w->selectFirstMessageItem(messageTypeFilter, centerItem);
}

bool Pane::selectLastMessageItem(Core::MessageTypeFilter messageTypeFilter, bool centerItem)
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    if (isLoading(w)) {
        return true;
    }
    return w->selectLastMessageItem(messageTypeFilter, centerItem);
}

// A request made during a fill is dropped, because only part of the messages may be there to
// select.
void Pane::selectAll()
{
    Widget *w = d->currentTab();
    if (w && !isLoading(w)) {
        w->selectAll();
    }
}

void Pane::setCurrentThreadExpanded(bool expand)
{
    Widget *w = d->currentTab();
    if (w && !isLoading(w)) {
        w->setCurrentThreadExpanded(expand);
    }
}

void Pane::setAllThreadsExpanded(bool expand)
{
    Widget *w = d->currentTab();
    if (w && !isLoading(w)) {
        w->setAllThreadsExpanded(expand);
    }
}

void Pane::setAllGroupsExpanded(bool expand)
{
    Widget *w = d->currentTab();
    if (w && !isLoading(w)) {
        w->setAllGroupsExpanded(expand);
    }
}

// Not held back while the list is loading, as it concerns the search line and not the messages.
void Pane::focusQuickSearch(const QString &selectedText)
{
    if (Widget *w = d->currentTab()) {
        w->focusQuickSearch(selectedText);
    }
}

void Pane::focusView()
{
    if (Widget *w = d->currentTab()) {
        w->view()->setFocus(Qt::OtherFocusReason);
    }
}

bool Pane::searchEditHasFocus() const
{
    Widget *w = d->currentTab();
    return w && w->searchEditHasFocus();
}

Olvenda::Item Pane::currentItem() const
{
    Widget *w = d->currentTab();
    return w ? w->currentItem() : Olvenda::Item();
}

// Null when there is no tab, so callers must check before use.
ZuvoMime::Message::Ptr Pane::currentMessage() const
{
    Widget *w = d->currentTab();
    return w ? w->currentMessage() : ZuvoMime::Message::Ptr();
}

QList<ZuvoMime::Message::Ptr> Pane::selectionAsRostrel(bool includeCollapsedChildren) const
{
    Widget *w = d->currentTab();
    return w ? w->selectionAsRostrel(includeCollapsedChildren) : QList<ZuvoMime::Message::Ptr>();
}

QList<Olvenda::Item> Pane::selectionAsMessageItemList(bool includeCollapsedChildren) const
{
    Widget *w = d->currentTab();
    return w ? w->selectionAsMessageItemList(includeCollapsedChildren) : QList<Olvenda::Item>();
}

QList<qint64> Pane::selectionAsListMessageId(bool includeCollapsedChildren) const
{
    Widget *w = d->currentTab();
    return w ? w->selectionAsListMessageId(includeCollapsedChildren) : QList<qint64>();
}

QList<qint64> Pane::selectionAsMessageItemListId(bool includeCollapsedChildren) const
{
    Widget *w = d->currentTab();
    return w ? w->selectionAsMessageItemListId(includeCollapsedChildren) : QList<qint64>();
}

QList<Olvenda::Item> Pane::currentThreadAsRostrel() const
{
    Widget *w = d->currentTab();
    return w ? w->currentThreadAsRostrel() : QList<Olvenda::Item>();
}

// The reference goes to the tab that is current now. It has to be the one that made the set, so a
// caller holding a reference across a change of tab must allow for that.
QList<Olvenda::Item> Pane::itemListFromPersistentSet(Core::MessageItemSetReference ref)
{
    Widget *w = d->currentTab();
    return w ? w->itemListFromPersistentSet(ref) : QList<Olvenda::Item>();
}

void Pane::deletePersistentSet(Core::MessageItemSetReference ref)
{
    if (Widget *w = d->currentTab()) {
        w->deletePersistentSet(ref);
    }
}

void Pane::markMessageItemsAsAboutToBeRemoved(Core::MessageItemSetReference ref, bool bMark)
{
    if (Widget *w = d->currentTab()) {
        w->markMessageItemsAsAboutToBeRemoved(ref, bMark);
    }
}

// Returns -1 without a tab; the reference is to be given back through deletePersistentSet() while
// the same tab is current.
Core::MessageItemSetReference Pane::selectionAsPersistentSet(bool includeCollapsedChildren) const
{
    Widget *w = d->currentTab();
    return w ? w->selectionAsPersistentSet(includeCollapsedChildren) : -1;
}

Core::MessageItemSetReference Pane::currentThreadAsPersistentSet() const
{
    Widget *w = d->currentTab();
    return w ? w->currentThreadAsPersistentSet() : -1;
}

// Without a tab this returns false and leaves all three outputs as they were, so the caller should
// not read the flag before checking the result.
bool Pane::getSelectionStats(QList<Olvenda::Item> &selectedItems,
    QList<Olvenda::Item> &selectedVisibleItems, bool *allSelectedBelongToSameThread,
    bool includeCollapsedChildren) const
{
    Widget *w = d->currentTab();
    if (!w) {
        return false;
    }
    return w->getSelectionStats(selectedItems, selectedVisibleItems, allSelectedBelongToSameThread,
        includeCollapsedChildren);
}

QList<Olvenda::MessageStatus> Pane::currentFilterStatus() const
{
    Widget *w = d->currentTab();
    return w ? w->currentFilterStatus() : QList<Olvenda::MessageStatus>();
}

int Pane::currentOptions() const
{
    Widget *w = d->currentTab();
    return w ? w->currentOptions() : 1;
}

QString Pane::currentFilterSearchString() const
{
    Widget *w = d->currentTab();
    return w ? w->currentFilterSearchString() : QString();
}

QList<Core::SearchLineCommand::SearchLineInfo> Pane::searchLineCommands() const
{
    Widget *w = d->currentTab();
    return w ? w->searchLineCommands() : QList<Core::SearchLineCommand::SearchLineInfo>();
}

bool Pane::isThreaded() const
{
    Widget *w = d->currentTab();
    return w && w->isThreaded();
}

bool Pane::selectionEmpty() const
{
    Widget *w = d->currentTab();
    return w && w->selectionEmpty();
}

// The menu is found through sender(), so this works only when called by the signal; called
// directly it finds no menu and does nothing. The current tab fills the menu at each opening,
// which keeps it right after a change of tab.
void Pane::sortOrderMenuAboutToShow()
{
    auto *menu = qobject_cast<QMenu *>(sender());
    Widget *w = d->currentTab();
    if (menu && w) {
        w->sortOrderMenuAboutToShow(menu);
    }
}

// Relies on sender() in the same way as sortOrderMenuAboutToShow().
void Pane::aggregationMenuAboutToShow()
{
    auto *menu = qobject_cast<QMenu *>(sender());
    Widget *w = d->currentTab();
    if (menu && w) {
        w->aggregationMenuAboutToShow(menu);
    }
}

// Also depends on being called by the sub-menu's own signal; without a current tab the menu is
// left as it is.
void Pane::themeMenuAboutToShow()
{
    auto *menu = qobject_cast<QMenu *>(sender());
    Widget *w = d->currentTab();
    if (menu && w) {
        w->themeMenuAboutToShow(menu);
    }
}
