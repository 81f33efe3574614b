// The tabbed pane over a real store: tabs and folders, the host's folder selection, the signals
// that reach the host, the actions and the tabs saved in the main configuration file.
#include "rostrel/model/model.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/pane/pane.h"
#include "rostrel/pane/widget.h"
#include "rostrel/search/quicksearchline.h"
#include "rostrel/view/view.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>
#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvoxmlgui/zuvoactioncollection.h>
#include <zuvoxmlgui/zuvostandardshortcut.h>
#include <zuvoxmlgui/zuvoxmlguiclient.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Rostrel;

namespace
{
// Looks the configuration up through the settings singleton at each call, so callers need not hold
// a pointer across ZuvoTest::resetSingletons(), which several tests call halfway through.
ZuvoConfig *mainConfig()
{
    return RostrelSettings::self()->config();
}

// Picks the entry named `text` of the next popup menu, or closes it when the text is empty.
void answerNextMenu(const QString &text, QStringList *seen = nullptr)
{
    // Call this before the menu is opened. The zero timer fires once an event loop runs, which for
    // a menu that blocks its caller is the menu's own loop. `seen` is kept as a raw pointer and
    // filled then, so the list must still exist at that time.
    QTimer::singleShot(0, [text, seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // With no popup open nothing is chosen and `seen` stays as it was, so the checks after the
        // call decide the outcome.
        if (!menu) {
            return;
        }
        QAction *chosen = nullptr;
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            // Separators are left out, so a test compares just the entries that carry text, in
            // menu order.
            if (seen && !action->isSeparator()) {
                seen->append(action->text());
            }
            // The loop runs on after a match, because `seen` has to receive the entries below the
            // chosen one too.
            if (!text.isEmpty() && action->text() == text) {
                chosen = action;
            }
        }
        if (chosen) {
            // The entry is made active and confirmed with Return, so the menu goes through its
            // usual activation and closes itself, instead of the action being triggered behind its
            // back.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Also reached when `text` names an entry the menu does not offer. Closing it lets a
            // caller blocked in the menu go on, with nothing chosen.
            menu->close();
        }
    });
}
}

// Drives a Pane from outside, in the role of its host: the fixture supplies the folder tree and
// the host's selection, and each test makes its own pane on them. The panes are locals of the test
// functions, so they are gone before cleanup() takes down the models they point to.
class PaneTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and again before each data row, so every row starts with an
    // unused configuration and freshly filled folders.
    void init()
    {
        ZuvoTest::resetSingletons();
        // Asking for the path goes through the settings object, which may already have read the
        // file that is being deleted. The second reset keeps such old entries from reaching the
        // test.
        QFile::remove(mainConfig()->filePath());
        ZuvoTest::resetSingletons();

        // The store must be emptied first, since the collections are created in it. The three
        // folders are siblings under "Local" and hold 3, 2 and 0 messages, so a row count alone
        // tells inbox from work.
        Olvenda::Testing::Store::reset();
        mLocal = Olvenda::Testing::Store::createCollection(QStringLiteral("Local"));
        mInbox = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"), mLocal);
        mWork = Olvenda::Testing::Store::createCollection(QStringLiteral("work"), mLocal);
        mDrafts = Olvenda::Testing::Store::createCollection(QStringLiteral("drafts"), mLocal);
        QCOMPARE(Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("inbox.mbox"), mInbox), 3);
        QCOMPARE(Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("work.mbox"), mWork), 2);

        // The monitor gets its scope before the tree is built on it, so that the tree's first
        // fetch already covers all collections and full payloads.
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        mMonitor->itemFetchScope().fetchFullPayload();
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        // indexOf() needs the folders to be in the tree already, so no test may start before the
        // asynchronous fill has ended.
        QTRY_VERIFY(mTree->isFullyPopulated());
        // The host's tree shows the folders through a proxy, as folder trees do.
        mProxy = std::make_unique<QSortFilterProxyModel>();
        mProxy->setSourceModel(mTree.get());
        // The host's selection works on proxy indexes while the pane is given mTree itself. The
        // pane therefore has to map between the two whenever it selects a folder for the host.
        mHostSelection = std::make_unique<QItemSelectionModel>(mProxy.get());
    }

    void cleanup()
    {
        // Taken down in the reverse order of creation: the selection model points to the proxy,
        // the proxy to the tree and the tree to the monitor.
        mHostSelection.reset();
        mProxy.reset();
        mTree.reset();
        mMonitor.reset();
    }

    // A restore is asked for, but init() has removed the file, so there is nothing to open and the
    // pane falls back to a single tab without a folder.
    void freshPaneHasOneEmptyTab()
    {
        auto pane = makePane(true);
        QCOMPARE(pane->count(), 1);
        QCOMPARE(pane->tabText(0), QStringLiteral("Empty"));
        // isVisibleTo() asks whether the bar would show if the pane did. The pane is not on screen
        // here, so isVisible() would be false even for a bar that is meant to be seen.
        QVERIFY(!pane->tabBar()->isVisibleTo(pane.get()));
        QVERIFY(!pane->cornerWidget(Qt::TopLeftCorner));
        QVERIFY(!pane->cornerWidget(Qt::TopRightCorner));
        QVERIFY(!pane->currentFolder().isValid());
        QVERIFY(pane->currentItemSelectionModel());
        // Nothing to navigate yet, but the answer comes from the tab, not from a missing one.
        QVERIFY(pane->selectionEmpty());
    }

    void showsFolderInCurrentTab()
    {
        auto pane = makePane(true);
        QSignalSpy selected(pane.get(), &Pane::messageSelected);
        showFolder(pane.get(), mInbox);
        QCOMPARE(pane->count(), 1);
        QCOMPARE(pane->tabText(0), QStringLiteral("inbox"));
        // The tool tip gives the path from the top folder down, while the tab text is the folder's
        // own name.
        QCOMPARE(pane->tabToolTip(0), QStringLiteral("Local/inbox"));
        QCOMPARE(pane->currentFolder(), mInbox);

        auto *tab = qobject_cast<Rostrel::Widget *>(pane->currentWidget());
        QVERIFY(tab);
        // Attached while the list may still be filling, so rows inserted during the load are
        // checked for consistency too. A violation is reported as a failure of this test.
        QAbstractItemModelTester tester(
            tab->view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(!tab->view()->model()->isLoading());
        QCOMPARE(tab->storageModel()->rowCount(), 3);

        // Drops whatever was reported while the folder loaded, so the signal awaited below comes
        // from the explicit selection.
        selected.clear();
        QVERIFY(pane->selectFirstMessageItem(Core::AnyMessage, false));
        // The signal may arrive after the selecting call has returned, hence the wait. The last
        // report is the one examined, as there may be several.
        QTRY_VERIFY(!selected.isEmpty());
        const auto item = selected.last().at(0).value<Olvenda::Item>();
        QVERIFY(item.isValid());
        QCOMPARE(item.parentCollection().id(), mInbox.id());

        // A second folder reuses the tab and gives it a new storage model.
        showFolder(pane.get(), mWork);
        QCOMPARE(pane->count(), 1);
        QCOMPARE(pane->tabText(0), QStringLiteral("work"));
        QCOMPARE(pane->currentFolder(), mWork);
        // The tab widget is the same but its storage model has been replaced, so it is asked for
        // again here. The row count goes from 3 to 2 once the new folder is in.
        QTRY_COMPARE(tab->storageModel()->rowCount(), 2);

        pane->setCurrentFolder(mWork, mTree->index(0, 0), Core::PreSelectLastSelected,
            QStringLiteral("Work (shared)"));
        // A label passed by the caller takes the place of the folder's name: "work" becomes "Work
        // (shared)".
        QCOMPARE(pane->tabText(0), QStringLiteral("Work (shared)"));
    }

    void indexOfAnotherModelGivesEmptyTab()
    {
        auto pane = makePane(true);
        const QModelIndex proxyIndex = mProxy->mapFromSource(indexOf(mInbox));
        // The collection is valid, but its index belongs to mProxy and the pane was built on
        // mTree. The pane must not use such an index, and the tab takes on the look of one without
        // a folder: "Empty", no tool tip, no icon.
        pane->setCurrentFolder(mInbox, proxyIndex);
        QCOMPARE(pane->tabText(0), QStringLiteral("Empty"));
        QVERIFY(pane->tabToolTip(0).isEmpty());
        QVERIFY(pane->tabIcon(0).isNull());
    }

    // The preference is spent by the first folder shown after it is set. Inbox sits in tab 0, work
    // opens tab 1, and drafts then replaces work in tab 1, so the count stays at 2.
    void preferEmptyTabOpensNewTabOnce()
    {
        auto pane = makePane(true);
        showFolder(pane.get(), mInbox);
        QSignalSpy tabChanged(pane.get(), &Pane::currentTabChanged);
        pane->setPreferEmptyTab(true);
        showFolder(pane.get(), mWork);
        QCOMPARE(pane->count(), 2);
        QCOMPARE(pane->currentIndex(), 1);
        QCOMPARE(pane->tabText(0), QStringLiteral("inbox"));
        QCOMPARE(pane->tabText(1), QStringLiteral("work"));
        // Opening the tab and giving it a folder must reach the host as one change of tab, not
        // two. The spy is made after inbox was shown, so that step is not counted.
        QCOMPARE(tabChanged.count(), 1);
        // The host's tree follows the new tab, through its proxy.
        QCOMPARE(hostSelectedFolders(), QList<qint64> { mWork.id() });

        showFolder(pane.get(), mDrafts);
        QCOMPARE(pane->count(), 2);
        QCOMPARE(pane->tabText(1), QStringLiteral("drafts"));

        // Going back to the first tab selects its folder in the host's tree.
        pane->setCurrentIndex(0);
        QCOMPARE(hostSelectedFolders(), QList<qint64> { mInbox.id() });
    }

    void lockedTabIgnoresFolders()
    {
        auto pane = makePane(true);
        showFolder(pane.get(), mInbox);
        auto *tab = qobject_cast<Rostrel::Widget *>(pane->currentWidget());
        // The pointer is kept to prove that the locked tab's storage model is left in place, not
        // replaced by another one with the same contents.
        Core::StorageModel *before = tab->storageModel();
        tab->setLockTab(true);
        // A pre-selection mode other than the helper's default is passed, and the lock holds
        // against that as well.
        showFolder(pane.get(), mWork, Core::PreSelectNewestCentered);
        QCOMPARE(pane->tabText(0), QStringLiteral("inbox"));
        QCOMPARE(pane->currentFolder(), mInbox);
        QCOMPARE(tab->storageModel(), before);
    }

    void tabControlsFollowTabCount()
    {
        auto pane = makePane(true);
        ZuvoXMLGUIClient client;
        pane->setXmlGuiClient(&client);
        const QStringList tabActions { QStringLiteral("close_current_tab"),
            QStringLiteral("activate_next_tab"), QStringLiteral("activate_previous_tab"),
            QStringLiteral("move_tab_left"), QStringLiteral("move_tab_right") };
        // All of these need a second tab to have any effect, so with one tab they exist in the
        // collection but are disabled.
        for (const QString &name : tabActions) {
            QVERIFY2(client.actionCollection()->action(name), qPrintable(name));
            QVERIFY2(!client.actionCollection()->action(name)->isEnabled(), qPrintable(name));
        }

        client.actionCollection()->action(QStringLiteral("create_new_tab"))->trigger();
        QCOMPARE(pane->count(), 2);
        // A new tab becomes the current one right away; several tests count on this when they call
        // createNewTab() and go on with currentWidget().
        QCOMPARE(pane->currentIndex(), 1);
        QVERIFY(pane->tabBar()->isVisibleTo(pane.get()));
        QVERIFY(pane->cornerWidget(Qt::TopLeftCorner));
        QVERIFY(pane->cornerWidget(Qt::TopRightCorner));
        for (const QString &name : tabActions) {
            QVERIFY2(client.actionCollection()->action(name)->isEnabled(), qPrintable(name));
        }
        // The client was attached while there was one tab, so this action has to be added when the
        // second tab appears.
        QVERIFY(client.actionCollection()->action(QStringLiteral("activate_tab_02")));
        // The close button on the tab itself follows the same rule as the actions: enabled with
        // two tabs, disabled again below once one is left.
        QVERIFY(pane->tabBar()->tabButton(0, QTabBar::RightSide)->isEnabled());

        client.actionCollection()->action(QStringLiteral("close_current_tab"))->trigger();
        QCOMPARE(pane->count(), 1);
        QVERIFY(!pane->tabBar()->isVisibleTo(pane.get()));
        QVERIFY(!pane->cornerWidget(Qt::TopLeftCorner));
        for (const QString &name : tabActions) {
            QVERIFY2(!client.actionCollection()->action(name)->isEnabled(), qPrintable(name));
        }
        QVERIFY(!pane->tabBar()->tabButton(0, QTabBar::RightSide)->isEnabled());
        // The last tab stays, whichever way it is asked to close.
        client.actionCollection()->action(QStringLiteral("close_current_tab"))->trigger();
        // Emitting the tab widget's signal reaches the pane without passing through the disabled
        // button, so the pane's own check on the last tab is what keeps the count at 1.
        Q_EMIT pane->tabCloseRequested(0);
        QCOMPARE(pane->count(), 1);
    }

    // One row for each way a user can close a tab. closingRules() puts all four through the same
    // steps, as they must agree on locked tabs and on the last tab.
    void closingRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("corner button") << QStringLiteral("button");
        QTest::newRow("action") << QStringLiteral("action");
        QTest::newRow("tab close request") << QStringLiteral("request");
        QTest::newRow("tab menu") << QStringLiteral("menu");
    }

    void closingRules()
    {
        QFETCH(QString, path);
        auto pane = makePane(true);
        ZuvoXMLGUIClient client;
        pane->setXmlGuiClient(&client);
        pane->show();
        // The menu row opens a popup at a place computed from the tab rectangles, so the pane has
        // to be on screen and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        pane->createNewTab();
        pane->createNewTab();
        QCOMPARE(pane->count(), 3);
        // The index is read at each call, because closing a tab makes another one current.
        auto close = [&] {
            const int index = pane->currentIndex();
            if (path == QLatin1String("button")) {
                QVERIFY(pane->cornerWidget(Qt::TopRightCorner));
                qobject_cast<QToolButton *>(pane->cornerWidget(Qt::TopRightCorner))->click();
            } else if (path == QLatin1String("action")) {
                client.actionCollection()->action(QStringLiteral("close_current_tab"))->trigger();
            } else if (path == QLatin1String("request")) {
                Q_EMIT pane->tabCloseRequested(index);
            } else {
                // The answer is set up before the signal is emitted, since the emit opens the menu
                // and may not return until the menu is closed.
                answerNextMenu(QStringLiteral("Close Tab"));
                // tabRect() is in the tab bar's coordinates, whereas the signal belongs to the
                // pane and carries a point in the pane's, so the centre is mapped across.
                const QPoint pos
                    = pane->tabBar()->mapTo(pane.get(), pane->tabBar()->tabRect(index).center());
                Q_EMIT pane->customContextMenuRequested(pos);
            }
        };

        auto *locked = qobject_cast<Rostrel::Widget *>(pane->currentWidget());
        locked->setLockTab(true);
        // A lock refuses every path. In the menu row a locked tab has no "Close Tab" entry, so
        // answerNextMenu() finds no match and just closes the menu.
        close();
        QCOMPARE(pane->count(), 3);
        QCOMPARE(pane->currentWidget(), locked);

        locked->setLockTab(false);
        close();
        QCOMPARE(pane->count(), 2);
        // The widget may be deleted by now. indexOf() merely compares the pointer, and -1 shows
        // that the unlocked tab itself was removed and not a neighbour.
        QCOMPARE(pane->indexOf(locked), -1);
        close();
        QCOMPARE(pane->count(), 1);
        // With a single tab neither the corner button nor the tab menu is offered.
        if (path == QLatin1String("action") || path == QLatin1String("request")) {
            close();
        } else {
            QVERIFY(!pane->cornerWidget(Qt::TopRightCorner));
        }
        QCOMPARE(pane->count(), 1);
    }

    void tabMenuLocksAndClosesOthers()
    {
        auto pane = makePane(true);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        showFolder(pane.get(), mInbox);
        pane->createNewTab();
        pane->createNewTab();
        pane->createNewTab();
        QCOMPARE(pane->count(), 4);
        // Tabs are remembered by widget because their indexes shift when others close. tabCenter()
        // turns the widget back into an index at the moment of the click.
        auto *first = qobject_cast<Rostrel::Widget *>(pane->widget(0));
        auto *second = qobject_cast<Rostrel::Widget *>(pane->widget(1));
        auto *third = qobject_cast<Rostrel::Widget *>(pane->widget(2));
        auto tabCenter = [&](QWidget *w) {
            return pane->tabBar()->mapTo(
                pane.get(), pane->tabBar()->tabRect(pane->indexOf(w)).center());
        };

        QStringList entries;
        answerNextMenu(QStringLiteral("Lock Tab"), &entries);
        Q_EMIT pane->customContextMenuRequested(tabCenter(first));
        // The menu acts on the tab under the pointer, not on the current one: the fourth tab is
        // current here and the first one gets locked.
        QCOMPARE(entries,
            (QStringList { QStringLiteral("Close Tab"), QStringLiteral("Close All Other Tabs"),
                QStringLiteral("Lock Tab") }));
        QVERIFY(first->isLocked());
        QCOMPARE(pane->tabIcon(0).name(), QIcon::fromTheme(QStringLiteral("lock")).name());

        // The helper appends to the list, so it has to be emptied before the next menu is read.
        entries.clear();
        // The empty text chooses nothing: the menu is opened to read its entries and closed again,
        // which leaves the lock as it is.
        answerNextMenu(QString(), &entries);
        Q_EMIT pane->customContextMenuRequested(tabCenter(first));
        // Once locked, the tab loses "Close Tab" and its lock entry reads "Unlock Tab". Closing
        // the others is still offered, as it does not touch this tab.
        QCOMPARE(entries,
            (QStringList { QStringLiteral("Close All Other Tabs"), QStringLiteral("Unlock Tab") }));

        second->setLockTab(true);
        // Asked from the third tab with the first two locked. Locked tabs survive as well as the
        // tab clicked, so just the fourth goes and the count drops from 4 to 3.
        answerNextMenu(QStringLiteral("Close All Other Tabs"));
        Q_EMIT pane->customContextMenuRequested(tabCenter(third));
        QCOMPARE(pane->count(), 3);
        QCOMPARE(pane->widget(0), first);
        QCOMPARE(pane->widget(1), second);
        QCOMPARE(pane->widget(2), third);

        answerNextMenu(QStringLiteral("Unlock Tab"));
        Q_EMIT pane->customContextMenuRequested(tabCenter(first));
        QVERIFY(!first->isLocked());
        // Copies of a QIcon share one cache key, so equal keys mean the tab shows the very icon
        // its widget holds and no longer the lock.
        QCOMPARE(pane->tabIcon(0).cacheKey(), first->folderIcon().cacheKey());

        // The corner button follows the lock of the current tab.
        auto *closeButton = qobject_cast<QToolButton *>(pane->cornerWidget(Qt::TopRightCorner));
        QVERIFY(closeButton);
        // The third tab is made current before it is locked, so the button has to change on the
        // lock itself. The switches to the first tab and back then check that it also follows a
        // change of tab.
        pane->setCurrentWidget(third);
        answerNextMenu(QStringLiteral("Lock Tab"));
        Q_EMIT pane->customContextMenuRequested(tabCenter(third));
        QVERIFY(third->isLocked());
        QVERIFY(!closeButton->isEnabled());
        pane->setCurrentWidget(first);
        QVERIFY(closeButton->isEnabled());
        pane->setCurrentWidget(third);
        QVERIFY(!closeButton->isEnabled());

        // A list that ends its own lock gets its folder icon back.
        third->setFolderIcon(QIcon::fromTheme(QStringLiteral("folder")));
        third->setLockTab(false);
        // Clearing the lock from code is followed by this signal, which is the pane's cue to take
        // the icon from the widget again.
        Q_EMIT third->unlockTabRequested();
        QCOMPARE(pane->tabIcon(pane->indexOf(third)).cacheKey(), third->folderIcon().cacheKey());
    }

    // A hidden tab that selects a message (its fill restoring a pre-selection, a script, a
    // removed row) must not put that message beside the current tab.
    void onlyCurrentTabDrivesViewer()
    {
        auto pane = makePane(true);
        // Inbox stays in tab 0 and work opens in a second tab that becomes current, so from here
        // inboxTab is hidden and workTab drives the viewer.
        showFolder(pane.get(), mInbox);
        auto *inboxTab = qobject_cast<Rostrel::Widget *>(pane->currentWidget());
        pane->setPreferEmptyTab(true);
        showFolder(pane.get(), mWork);
        auto *workTab = qobject_cast<Rostrel::Widget *>(pane->currentWidget());
        QVERIFY(inboxTab != workTab);
        // Both lists must have finished loading before the spy is made; otherwise a selection made
        // at the end of a load could be taken for the result of the calls below.
        QTRY_VERIFY(!inboxTab->view()->model()->isLoading());
        QTRY_VERIFY(!workTab->view()->model()->isLoading());

        QSignalSpy selected(pane.get(), &Pane::messageSelected);
        QVERIFY(inboxTab->selectFirstMessageItem(Core::AnyMessage, false));
        // A selection can be reported after the call has returned, so the event loop gets some
        // time before the silence counts. The call returned true, so the hidden tab did select a
        // message.
        QTest::qWait(50);
        QVERIFY(selected.isEmpty());

        QVERIFY(workTab->selectFirstMessageItem(Core::AnyMessage, false));
        QTRY_VERIFY(!selected.isEmpty());
        QCOMPARE(selected.last().at(0).value<Olvenda::Item>().parentCollection().id(), mWork.id());

        selected.clear();
        pane->setCurrentIndex(0);
        // The tab that was silent while hidden is heard once it is current. The last of its three
        // messages is chosen because the first is selected already, so there is a real change to
        // report.
        QVERIFY(inboxTab->selectLastMessageItem(Core::AnyMessage, false));
        QTRY_VERIFY(!selected.isEmpty());
        QCOMPARE(selected.last().at(0).value<Olvenda::Item>().parentCollection().id(), mInbox.id());
    }

    void relabelsTabsOfAFolder()
    {
        auto pane = makePane(true);
        showFolder(pane.get(), mInbox);
        pane->setPreferEmptyTab(true);
        showFolder(pane.get(), mWork);
        const QIcon icon = QIcon::fromTheme(QStringLiteral("mail-folder-inbox"));
        // Tabs are matched by the folder they show. Tab 0 shows inbox and gets the new text and
        // icon; tab 1 shows work and keeps its own.
        pane->updateTabIconText(mInbox, QStringLiteral("Inbox (3)"), icon);
        QCOMPARE(pane->tabText(0), QStringLiteral("Inbox (3)"));
        QCOMPARE(pane->tabText(1), QStringLiteral("work"));
        // The icon is stored in the tab's widget as well as on the tab bar, and that copy is what
        // comes back when a lock ends.
        QCOMPARE(qobject_cast<Rostrel::Widget *>(pane->widget(0))->folderIcon().cacheKey(),
            icon.cacheKey());
    }

    // A host may give the tabs storage models of its own.
    void storageModelFactoryIsUsed()
    {
        class CountingPane : public Pane
        {
        public:
            using Pane::Pane;
            // Counts the call, notes the selection model and hands over to the base class, so the
            // tabs work as in a plain Pane.
            Core::StorageModel *createStorageModel(QAbstractItemModel *model,
                QItemSelectionModel *selectionModel, QObject *parent) override
            {
                ++made;
                lastSelection = selectionModel;
                return Pane::createStorageModel(model, selectionModel, parent);
            }
            int made = 0;
            // Belongs to the tab it was made for. It can be read here because that tab lives as
            // long as the pane in this test.
            QItemSelectionModel *lastSelection = nullptr;
        };
        CountingPane pane(true, mTree.get(), mHostSelection.get());
        showFolder(&pane, mInbox);
        // Just the model for inbox is counted. A virtual call made inside Pane's constructor would
        // run Pane's own version, as the derived part does not exist yet.
        QCOMPARE(pane.made, 1);
        // Each tab selects its folder in a selection model of its own, set directly on mTree.
        // Sharing the host's would make every tab follow the folder chosen there.
        QVERIFY(pane.lastSelection && pane.lastSelection != mHostSelection.get());
        QCOMPARE(pane.lastSelection->model(), mTree.get());
        QVERIFY(pane.lastSelection->isSelected(indexOf(mInbox)));
        // With the tab as its parent the selection model is deleted together with the tab.
        QCOMPARE(pane.lastSelection->parent(), pane.currentWidget());
        pane.createNewTab();
        // A tab without a folder gets a storage model too, so the count goes from 1 to 2.
        QCOMPARE(pane.made, 2);
    }

    void placeholderReachesEveryTab()
    {
        auto pane = makePane(true);
        pane->createNewTab();
        // Set between the two createNewTab() calls: two tabs exist already and must be updated,
        // and the third has to pick the text up when it is created.
        pane->setQuickSearchClickMessage(QStringLiteral("Find in this folder"));
        pane->createNewTab();
        for (int i = 0; i < pane->count(); ++i) {
            auto *tab = qobject_cast<Rostrel::Widget *>(pane->widget(i));
            auto *edit = qobject_cast<QLineEdit *>(tab->quickSearchLine()->searchEdit());
            QVERIFY(edit);
            QCOMPARE(edit->placeholderText(), QStringLiteral("Find in this folder"));
        }
    }

    // ---- actions ----

    void actionsAndShortcuts()
    {
        auto pane = makePane(true);
        // The tabs are opened before the client is attached, so setXmlGuiClient() has to add an
        // activation action for each of the three at once.
        pane->createNewTab();
        pane->createNewTab();
        ZuvoXMLGUIClient client;
        pane->setXmlGuiClient(&client);
        ZuvoActionCollection *actions = client.actionCollection();

        QAction *quickSearch = actions->action(QStringLiteral("show_quick_search"));
        QVERIFY(quickSearch && quickSearch->isCheckable());
        QCOMPARE(quickSearch->isChecked(), RostrelSettings::showQuickSearch());
        QCOMPARE(
            ZuvoActionCollection::defaultShortcut(quickSearch), QKeySequence(Qt::CTRL | Qt::Key_H));
        QCOMPARE(ZuvoActionCollection::defaultShortcut(
                     actions->action(QStringLiteral("create_new_tab"))),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
        QCOMPARE(ZuvoActionCollection::defaultShortcuts(
                     actions->action(QStringLiteral("close_current_tab"))),
            (QList<QKeySequence> { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W),
                QKeySequence(Qt::CTRL | Qt::Key_W) }));
        QCOMPARE(ZuvoActionCollection::defaultShortcuts(
                     actions->action(QStringLiteral("activate_next_tab"))),
            ZuvoStandardShortcut::tabNext());
        QCOMPARE(actions->action(QStringLiteral("activate_next_tab"))->icon().name(),
            QIcon::fromTheme(QStringLiteral("go-next-view")).name());

        // Action names and texts count from 1 with two digits in the name: the second tab, index
        // 1, has "activate_tab_02", the text "Activate Tab 2" and Alt+2. With three tabs there is
        // no fourth action.
        for (int n = 1; n <= 3; ++n) {
            QAction *activate = actions->action(QString::asprintf("activate_tab_%02d", n));
            QVERIFY(activate);
            QCOMPARE(activate->text(), QStringLiteral("Activate Tab %1").arg(n));
            QCOMPARE(ZuvoActionCollection::defaultShortcut(activate),
                QKeySequence(QStringLiteral("Alt+%1").arg(n)));
        }
        QVERIFY(!actions->action(QStringLiteral("activate_tab_04")));
        // Created disabled; the next update of the tab controls turns them on.
        QVERIFY(!actions->action(QStringLiteral("activate_next_tab"))->isEnabled());
        pane->reloadGlobalConfiguration();
        QVERIFY(actions->action(QStringLiteral("activate_next_tab"))->isEnabled());

        actions->action(QStringLiteral("activate_tab_02"))->trigger();
        QCOMPARE(pane->currentIndex(), 1);

        auto *viewMenu
            = qobject_cast<QAction *>(actions->action(QStringLiteral("view_message_list")));
        QVERIFY(viewMenu && viewMenu->menu());
        QStringList entries;
        const auto menuActions = viewMenu->menu()->actions();
        for (QAction *a : menuActions) {
            // Separators are recorded as "-", so the comparison covers the grouping of the menu as
            // well as the order of its entries.
            entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        QCOMPARE(entries,
            (QStringList { QStringLiteral("Sorting"), QStringLiteral("Aggregation"),
                QStringLiteral("Theme"), QStringLiteral("-"), QStringLiteral("Create New Tab"),
                QStringLiteral("-"), QStringLiteral("Activate Next Tab"),
                QStringLiteral("Activate Previous Tab"), QStringLiteral("-"),
                QStringLiteral("Move Tab Left"), QStringLiteral("Move Tab Right"),
                QStringLiteral("-"), QStringLiteral("Close Tab") }));

        // The quick search bar of every tab follows the toggle, and the choice is kept.
        quickSearch->trigger();
        // init() removed the saved settings, so the toggle started from its default, which is on,
        // and one trigger turns it off.
        QCOMPARE(quickSearch->isChecked(), false);
        QVERIFY(!RostrelSettings::showQuickSearch());
        for (int i = 0; i < pane->count(); ++i) {
            QVERIFY(!qobject_cast<Rostrel::Widget *>(pane->widget(i))
                         ->quickSearch()
                         ->isVisibleTo(pane->widget(i)));
        }

        // A second client gets the menu afresh.
        ZuvoXMLGUIClient other;
        pane->setXmlGuiClient(&other);
        QVERIFY(other.actionCollection()->action(QStringLiteral("view_message_list")));
    }

    void onlyNineActivationActions()
    {
        // One tab from the start plus eleven new ones makes twelve. Activation actions stop at 09,
        // and the tabs beyond that are reached in other ways.
        auto pane = makePane(true);
        ZuvoXMLGUIClient client;
        pane->setXmlGuiClient(&client);
        for (int i = 0; i < 11; ++i) {
            pane->createNewTab();
        }
        QCOMPARE(pane->count(), 12);
        for (int n = 1; n <= 9; ++n) {
            QVERIFY(client.actionCollection()->action(QString::asprintf("activate_tab_%02d", n)));
        }
        QVERIFY(!client.actionCollection()->action(QStringLiteral("activate_tab_10")));
    }

    // Navigation runs in a circle. With three tabs, next goes from 2 to 0, and previous goes from
    // 0 to 2 and then to 1.
    void nextAndPreviousWrap()
    {
        auto pane = makePane(true);
        ZuvoXMLGUIClient client;
        pane->setXmlGuiClient(&client);
        QAction *next = client.actionCollection()->action(QStringLiteral("activate_next_tab"));
        QAction *previous
            = client.actionCollection()->action(QStringLiteral("activate_previous_tab"));
        pane->createNewTab();
        pane->createNewTab();
        QCOMPARE(pane->currentIndex(), 2);
        next->trigger();
        QCOMPARE(pane->currentIndex(), 0);
        previous->trigger();
        QCOMPARE(pane->currentIndex(), 2);
        previous->trigger();
        QCOMPARE(pane->currentIndex(), 1);
    }

    // "from" and "to" are tab indexes. Left to right, moving left lowers the index; right to left,
    // index 0 is at the right edge, so moving left raises it. Rows with equal values are tabs at
    // the edge, which stay where they are: moving does not wrap as navigation does.
    void moveTabs_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("ltr left from middle") << false << QStringLiteral("move_tab_left") << 1 << 0;
        QTest::newRow("ltr left from first") << false << QStringLiteral("move_tab_left") << 0 << 0;
        QTest::newRow("ltr right from first")
            << false << QStringLiteral("move_tab_right") << 0 << 1;
        QTest::newRow("ltr right from last") << false << QStringLiteral("move_tab_right") << 2 << 2;
        QTest::newRow("rtl left from first") << true << QStringLiteral("move_tab_left") << 0 << 1;
        QTest::newRow("rtl left from last") << true << QStringLiteral("move_tab_left") << 2 << 2;
        QTest::newRow("rtl right from middle")
            << true << QStringLiteral("move_tab_right") << 1 << 0;
        QTest::newRow("rtl right from first") << true << QStringLiteral("move_tab_right") << 0 << 0;
    }

    // Each move goes the way its name says, as the user sees the tab bar.
    void moveTabs()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(QString, action);
        QFETCH(int, from);
        QFETCH(int, to);
        auto pane = makePane(true);
        // The direction is set before the client is attached, so the actions are created in the
        // layout the row asks for.
        pane->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        ZuvoXMLGUIClient client;
        pane->setXmlGuiClient(&client);
        pane->createNewTab();
        pane->createNewTab();
        pane->show();
        // The positions compared below come from the laid-out tab bar, so the pane must be on
        // screen before they are read.
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        QWidget *moved = pane->widget(from);
        pane->setCurrentIndex(from);
        const int xBefore = pane->tabBar()->tabRect(from).center().x();
        client.actionCollection()->action(action)->trigger();
        QCOMPARE(pane->indexOf(moved), to);
        // The moved tab stays current, so repeated moves carry the same tab along.
        QCOMPARE(pane->currentWidget(), moved);
        const int xAfter = pane->tabBar()->tabRect(to).center().x();
        // Checks the direction on screen apart from the index. Left to right, 1 to 0 lowers x;
        // right to left, 0 to 1 lowers x as well, and both are "left". A tab that stayed put has
        // equal positions, which would fail the comparison for a left move, so those rows skip it.
        if (to != from) {
            QCOMPARE(xAfter < xBefore, action == QLatin1String("move_tab_left"));
        }
    }

    // Right to left, "next" takes the shortcuts and the icon that otherwise belong to "previous",
    // since the following tab lies to the left. What it does is unchanged: it still goes from
    // index 0 to 1.
    void rightToLeftSwapsNavigationShortcuts()
    {
        auto pane = makePane(true);
        pane->setLayoutDirection(Qt::RightToLeft);
        ZuvoXMLGUIClient client;
        pane->setXmlGuiClient(&client);
        QAction *next = client.actionCollection()->action(QStringLiteral("activate_next_tab"));
        QCOMPARE(ZuvoActionCollection::defaultShortcuts(next), ZuvoStandardShortcut::tabPrev());
        QCOMPARE(next->icon().name(), QIcon::fromTheme(QStringLiteral("go-previous-view")).name());
        pane->createNewTab();
        pane->setCurrentIndex(0);
        next->trigger();
        QCOMPARE(pane->currentIndex(), 1);
    }

    // ---- saved tabs ----

    void savedTabsRoundTrip()
    {
        {
            auto pane = makePane(true);
            showFolder(pane.get(), mInbox);
            pane->createNewTab(); // stays without a folder
            // The current tab has no folder and could have taken work, yet the preference opens a
            // third tab. That leaves the folderless tab in the middle, at index 1.
            pane->setPreferEmptyTab(true);
            showFolder(pane.get(), mWork);
            auto *workTab = qobject_cast<Rostrel::Widget *>(pane->currentWidget());
            // A width unlikely to be a default, so finding it again after the restore shows that
            // the column layout was saved with the tab.
            workTab->view()->header()->resizeSection(0, 321);
            QCOMPARE(pane->count(), 3);
            QCOMPARE(pane->currentIndex(), 2);
            pane->writeConfig(true);
        }
        // What reached the file, read back by a configuration object of its own.
        ZuvoConfig file(mainConfig()->filePath(), ZuvoConfig::SimpleConfig);
        QVERIFY(file.hasGroup(QStringLiteral("RostrelTab0")));
        QVERIFY(file.hasGroup(QStringLiteral("RostrelTab1")));
        // The folderless tab is not written and the numbering closes up behind it: pane tabs 0 and
        // 2 become groups 0 and 1, and tabNumber is 2 although three tabs were open.
        QVERIFY(!file.hasGroup(QStringLiteral("RostrelTab2")));
        const ZuvoConfigGroup paneGroup = file.group(QStringLiteral("RostrelPane"));
        QCOMPARE(paneGroup.readEntry(QStringLiteral("tabNumber"), 0), 2);
        // The current tab counted among the tabs written, so the restore lands on it.
        QCOMPARE(paneGroup.readEntry(QStringLiteral("currentIndex"), -1), 1);
        QCOMPARE(file.group(QStringLiteral("RostrelTab0"))
                     .readEntry(QStringLiteral("collectionId"), qint64(-1)),
            mInbox.id());
        QCOMPARE(file.group(QStringLiteral("RostrelTab1"))
                     .readEntry(QStringLiteral("collectionId"), qint64(-1)),
            mWork.id());

        // Drops the settings held in memory, so that the second pane starts from what is in the
        // file.
        ZuvoTest::resetSingletons();
        auto pane = makePane(true);
        QCOMPARE(pane->count(), 2);
        QCOMPARE(pane->currentIndex(), 1);
        QCOMPARE(qobject_cast<Rostrel::Widget *>(pane->widget(1))->view()->header()->sectionSize(0),
            321);
        // The saved folders were selected in the host's tree; the host shows them in turn.
        QVERIFY(hostSelectedFolders().contains(mInbox.id()));
        QVERIFY(hostSelectedFolders().contains(mWork.id()));
    }

    void restoreWithoutSessionKeepsFoldersUnselected()
    {
        {
            auto pane = makePane(true);
            showFolder(pane.get(), mInbox);
        } // the destructor writes the tabs
        ZuvoTest::resetSingletons();
        // Clears whatever the first pane left selected in the host's tree, so an empty selection
        // below says something about the second pane.
        mHostSelection->clear();
        auto pane = makePane(false);
        // The saved tab is opened in spite of restore being false. What is left out is selecting
        // its folder for the host.
        QCOMPARE(pane->count(), 1);
        QVERIFY(hostSelectedFolders().isEmpty());
    }

    void cleanupKeepsHostGroups()
    {
        // Two names contain "RostrelTab" and a digit but have more before or after it; the third
        // is exactly the prefix and a number, with no such tab open. Only the third may go, so
        // group names have to be matched as a whole.
        ZuvoConfig *config = mainConfig();
        config->group(QStringLiteral("MyRostrelTab1")).writeEntry(QStringLiteral("keep"), true);
        config->group(QStringLiteral("RostrelTab3Backup")).writeEntry(QStringLiteral("keep"), true);
        config->group(QStringLiteral("RostrelTab7"))
            .writeEntry(QStringLiteral("collectionId"), qint64(99));
        // Written to disk at once, as the outcome is later read from the file and not from this
        // object.
        config->sync();
        {
            auto pane = makePane(true);
            pane->writeConfig(false);
        }
        // Read after the scope has ended, so whatever the pane's destructor writes is covered as
        // well.
        ZuvoConfig file(mainConfig()->filePath(), ZuvoConfig::SimpleConfig);
        QVERIFY(file.hasGroup(QStringLiteral("MyRostrelTab1")));
        QVERIFY(file.hasGroup(QStringLiteral("RostrelTab3Backup")));
        QVERIFY(!file.hasGroup(QStringLiteral("RostrelTab7")));
    }

    void savedCountIsBounded_data()
    {
        QTest::addColumn<int>("tabNumber");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<int>("expectedTabs");
        QTest::addColumn<int>("expectedCurrent");
        QTest::newRow("as saved") << 3 << 3 << 2 << 3 << 2;
        // The groups found limit the count: twelve tabs are claimed, two have a group, and two are
        // opened.
        QTest::newRow("stale count") << 12 << 2 << 0 << 2 << 0;
        // A damaged count must not open a million tabs. With no group at all the pane ends up with
        // its one empty tab.
        QTest::newRow("huge count, no groups") << 1000000 << 0 << 0 << 1 << 0;
        // A count below zero means no saved tabs even though two groups exist, so again a single
        // empty tab is opened.
        QTest::newRow("negative count") << -4 << 2 << 0 << 1 << 0;
        // An index past the end falls on the last tab, so 40 with two tabs becomes 1. A negative
        // one, in the next row, becomes 0.
        QTest::newRow("current beyond tabs") << 2 << 2 << 40 << 2 << 1;
        QTest::newRow("negative current") << 2 << 2 << -3 << 2 << 0;
    }

    void savedCountIsBounded()
    {
        QFETCH(int, tabNumber);
        QFETCH(int, groups);
        QFETCH(int, currentIndex);
        QFETCH(int, expectedTabs);
        QFETCH(int, expectedCurrent);
        {
            // The file is written as text, so it can hold numbers a pane would not save itself.
            // The inner scope closes and flushes it before a pane reads it.
            QFile file(mainConfig()->filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[RostrelPane]\ntabNumber=%1\ncurrentIndex=%2\n")
                           .arg(tabNumber)
                           .arg(currentIndex)
                           .toUtf8());
            for (int i = 0; i < groups; ++i) {
                file.write(QStringLiteral("\n[RostrelTab%1]\ncollectionId=%2\n")
                               .arg(i)
                               .arg(mDrafts.id())
                               .toUtf8());
            }
        }
        // mainConfig() was used above to find the path, so the settings may already be loaded with
        // the earlier contents. The reset makes the pane read the new file.
        ZuvoTest::resetSingletons();
        auto pane = makePane(false);
        QCOMPARE(pane->count(), expectedTabs);
        QCOMPARE(pane->currentIndex(), expectedCurrent);
    }

    // Without a restore the groups go and the count stays; the next start must not open tabs
    // for groups that are gone.
    void writeWithoutRestoreLeavesOneTab()
    {
        {
            auto pane = makePane(true);
            showFolder(pane.get(), mInbox);
            pane->setPreferEmptyTab(true);
            showFolder(pane.get(), mWork);
            pane->writeConfig(true);
            // The first write saves two groups and a count of 2. The second removes the groups but
            // leaves the count, so the two no longer agree in the file.
            pane->writeConfig(false);
            ZuvoConfig file(mainConfig()->filePath(), ZuvoConfig::SimpleConfig);
            QCOMPARE(
                file.group(QStringLiteral("RostrelPane")).readEntry(QStringLiteral("tabNumber"), 0),
                2);
            QVERIFY(!file.hasGroup(QStringLiteral("RostrelTab0")));
            // Keep the destructor from writing the tabs again.
            QSignalSpy destroyed(pane.get(), &QObject::destroyed);
            pane.release()->deleteLater();
            QTRY_COMPARE(destroyed.count(), 1);
        }
        {
            QFile file(mainConfig()->filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sets up that state exactly: a count of 2, a current index of 1 and no tab groups.
            // Opening the file for writing discards its former contents.
            file.write("[RostrelPane]\ntabNumber=2\ncurrentIndex=1\n");
        }
        ZuvoTest::resetSingletons();
        auto pane = makePane(true);
        QCOMPARE(pane->count(), 1);
        QCOMPARE(pane->tabText(0), QStringLiteral("Empty"));
    }

private:
    // The pane opens its saved tabs while it is constructed, so a test has to prepare the file and
    // reset the singletons before calling this. The pane keeps working on mTree and mHostSelection
    // and has to be destroyed before them.
    std::unique_ptr<Pane> makePane(bool restore)
    {
        auto pane = std::make_unique<Pane>(restore, mTree.get(), mHostSelection.get());
        pane->resize(800, 400);
        return pane;
    }

    // Gives an index of mTree, the model the panes are built on. For the host's side it has to be
    // mapped through mProxy.
    QModelIndex indexOf(const Olvenda::Collection &collection) const
    {
        return Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), collection);
    }

    void showFolder(Pane *pane, const Olvenda::Collection &collection,
        Core::PreSelectionMode mode = Core::PreSelectLastSelected)
    {
        const QModelIndex index = indexOf(collection);
        QVERIFY(index.isValid());
        pane->setCurrentFolder(collection, index, mode);
    }

    // Reads what the pane has selected for the host. selectedRows() lists a row just when all its
    // columns are selected, so a single selected cell would not count. The folder id is read
    // through the proxy, which passes the role on to the tree.
    QList<qint64> hostSelectedFolders() const
    {
        QList<qint64> ids;
        const QModelIndexList rows = mHostSelection->selectedRows();
        for (const QModelIndex &row : rows) {
            ids.append(row.data(Olvenda::EntityTreeModel::CollectionIdRole).toLongLong());
        }
        // Sorted so that a comparison does not depend on the order in which the folders were
        // selected.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Parent of the other three folders. It holds no messages and supplies the first part of the
    // tool tip path.
    Olvenda::Collection mLocal;
    Olvenda::Collection mInbox;
    Olvenda::Collection mWork;
    Olvenda::Collection mDrafts;
    // These four are declared in the order in which they depend on one another, so destroying the
    // object would also release them from the selection model back to the monitor, just as
    // cleanup() does.
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QSortFilterProxyModel> mProxy;
    std::unique_ptr<QItemSelectionModel> mHostSelection;
};

ZUVO_TEST_GUI_MAIN(PaneTest)

#include "tst_pane.moc"
