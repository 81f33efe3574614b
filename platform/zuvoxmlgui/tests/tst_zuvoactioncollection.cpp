// Action collections, standard actions and shortcuts, action menus, select actions, the key
// sequence widget and the XML-GUI factory's containers.
#include "testsupport/testenvironment.h"

#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"
#include "zuvoxmlgui/zuvokeysequencewidget.h"
#include "zuvoxmlgui/zuvoselectaction.h"
#include "zuvoxmlgui/zuvostandardaction.h"
#include "zuvoxmlgui/zuvostandardshortcut.h"
#include "zuvoxmlgui/zuvotoggleaction.h"
#include "zuvoxmlgui/zuvoxmlguiclient.h"
#include "zuvoxmlgui/zuvoxmlguifactory.h"

#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// QTest runs each private slot as a separate test, and standardActions_data() supplies the rows
// for standardActions(). Every test builds its own objects, so none depends on another having run.
class ZuvoActionCollectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Follows two actions through adding, replacing, shortcuts, taking and removing; each step
    // relies on the state left by the one before.
    void collection()
    {
        ZuvoActionCollection ac;
        QAction *first = ac.addAction(QStringLiteral("first"));
        // Created without a parent, so the check below shows that addAction() makes the collection
        // its parent.
        auto second = new QAction;
        ac.addAction(QStringLiteral("second"), second);
        QCOMPARE(second->parent(), &ac);
        QCOMPARE(second->objectName(), QStringLiteral("second"));
        QCOMPARE(ac.actions(), QList<QAction *>({ first, second }));
        QCOMPARE(ac.action(QStringLiteral("second")), second);

        // Same name: the new action takes the place, the old one goes.
        QPointer<QAction> old(first);
        QAction *replacement = ac.addAction(QStringLiteral("first"));
        // A QPointer turns null when its object is destroyed, so this proves deletion and not just
        // removal from the collection.
        QVERIFY(!old);
        // The replacement joins at the end, not in the old slot: first, second becomes second,
        // replacement.
        QCOMPARE(ac.actions(), QList<QAction *>({ second, replacement }));

        // One call must set both the active shortcut and the remembered default, so both are read
        // back.
        ZuvoActionCollection::setDefaultShortcut(
            replacement, QKeySequence(QStringLiteral("Ctrl+Shift+A")));
        QCOMPARE(replacement->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
        QCOMPARE(ZuvoActionCollection::defaultShortcut(replacement),
            QKeySequence(QStringLiteral("Ctrl+Shift+A")));
        ZuvoActionCollection::setDefaultShortcuts(second,
            { QKeySequence(QStringLiteral("Ctrl+Shift+W")),
                QKeySequence(QStringLiteral("Ctrl+W")) });
        QCOMPARE(second->shortcuts().size(), 2);
        // Configurable must be the answer for an action on which it was never set.
        QVERIFY(ZuvoActionCollection::isShortcutsConfigurable(second));
        ZuvoActionCollection::setShortcutsConfigurable(second, false);
        QVERIFY(!ZuvoActionCollection::isShortcutsConfigurable(second));

        // A taken action comes back alive and leaves the collection, so the test deletes it
        // itself; only the replacement is left to count.
        QAction *taken = ac.takeAction(second);
        QCOMPARE(taken, second);
        QCOMPARE(ac.count(), 1);
        delete taken;
        ac.removeAction(replacement);
        QVERIFY(ac.isEmpty());
    }

    void standardActions_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("shortcut");
        // The zoom and actual size rows give the id as a bare number, so the test also fails if
        // the enum values behind 23, 27 and 28 shift.
        QTest::newRow("zoom in") << 27 << "view_zoom_in" << QKeySequence(Qt::CTRL | Qt::Key_Plus);
        QTest::newRow("zoom out") << 28 << "view_zoom_out"
                                  << QKeySequence(Qt::CTRL | Qt::Key_Minus);
        QTest::newRow("actual size")
            << 23 << "view_actual_size" << QKeySequence(Qt::CTRL | Qt::Key_0);
        // From here on the rows go by enum name, so they check the name and shortcut but not the
        // number.
        QTest::newRow("copy") << int(ZuvoStandardAction::Copy) << "edit_copy"
                              << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("find") << int(ZuvoStandardAction::Find) << "edit_find"
                              << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("save as") << int(ZuvoStandardAction::SaveAs) << "file_save_as"
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    }
    void standardActions()
    {
        // QFETCH finds a column by name, so names and types must match those declared in
        // standardActions_data().
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QKeySequence, shortcut);
        // Becomes the action's parent and so deletes it at the end of each row.
        QObject parent;
        QAction *action = ZuvoStandardAction::create(
            ZuvoStandardAction::StandardAction(id), nullptr, nullptr, &parent);
        QCOMPARE(action->parent(), &parent);
        QCOMPARE(action->objectName(), name);
        QCOMPARE(action->shortcut(), shortcut);
        QVERIFY(!action->text().isEmpty());
    }

    void standardShortcuts()
    {
        QCOMPARE(ZuvoStandardShortcut::find(),
            QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::Key_F) }));
        // Only the first tabNext() entry and the last tabPrev() entry are checked, so the lists
        // may hold other sequences too.
        QCOMPARE(
            ZuvoStandardShortcut::tabNext().constFirst(), QKeySequence(Qt::CTRL | Qt::Key_Tab));
        QCOMPARE(
            ZuvoStandardShortcut::tabPrev().constLast(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    }

    void actionMenu()
    {
        // Lives on the heap, since the test deletes it before the end to see what becomes of its
        // menu.
        auto menuAction = new ZuvoActionMenu(QIcon(), QStringLiteral("&Headers"), nullptr);
        // Both actions stay on the stack and belong to the test, not to the menu.
        QAction a(QStringLiteral("a"));
        QAction b(QStringLiteral("b"));
        menuAction->addAction(&a);
        menuAction->addSeparator();
        menuAction->addAction(&b);
        // A separator counts as an action too: a, separator and b make 3, and removing a leaves 2.
        QCOMPARE(menuAction->menu()->actions().size(), 3);
        menuAction->removeAction(&a);
        QCOMPARE(menuAction->menu()->actions().size(), 2);
        menuAction->setText(QStringLiteral("Message List"));
        // A new text on the action must reach the title of its menu.
        QCOMPARE(menuAction->menu()->title(), QStringLiteral("Message List"));
        menuAction->setPopupMode(QToolButton::DelayedPopup);
        QCOMPARE(menuAction->popupMode(), QToolButton::DelayedPopup);
        // Taken before the delete, because the menu can no longer be asked for afterwards; it must
        // die with its action.
        QPointer<QMenu> menu(menuAction->menu());
        delete menuAction;
        QVERIFY(!menu);
    }

    void selectAndToggleActions()
    {
        ZuvoToggleAction toggle(QStringLiteral("Show"), nullptr);
        QVERIFY(toggle.isCheckable());

        ZuvoSelectAction select(QStringLiteral("Encoding"), nullptr);
        select.setItems(
            { QStringLiteral("Auto"), QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-2") });
        QCOMPARE(select.items().size(), 3);
        // Setting the items selects none of them, and -1 stands for no selection.
        QCOMPARE(select.currentItem(), -1);
        QVERIFY(select.setCurrentItem(1));
        QCOMPARE(select.currentText(), QStringLiteral("UTF-8"));
        // Lower case finds ISO-8859-2 only because case is ignored; it is the third item, hence
        // index 2.
        QVERIFY(select.setCurrentAction(QStringLiteral("iso-8859-2"), Qt::CaseInsensitive));
        QCOMPARE(select.currentItem(), 2);
        // Three items end at index 2, so 7 must be refused with false.
        QVERIFY(!select.setCurrentItem(7));
        // The spies start after the selections above, so the first entry in each comes from
        // trigger() alone.
        QSignalSpy index(&select, &ZuvoSelectAction::indexTriggered);
        QSignalSpy text(&select, &ZuvoSelectAction::textTriggered);
        select.actions().at(0)->trigger();
        QCOMPARE(index.at(0).at(0).toInt(), 0);
        QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("Auto"));
    }

    // Takes a shortcut conflict from detection to its end: the widget is given a sequence that an
    // action already uses, names that action and then takes the sequence away from it.
    void keySequenceStealsShortcuts()
    {
        ZuvoActionCollection ac;
        QAction *reply = ac.addAction(QStringLiteral("reply"));
        // Two sequences, so that the test can tell the loss of one from the loss of all.
        reply->setShortcuts({ QKeySequence(QStringLiteral("Ctrl+R")),
            QKeySequence(QStringLiteral("Ctrl+Shift+R")) });
        QAction *other = ac.addAction(QStringLiteral("other"));
        other->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        ZuvoKeySequenceWidget widget;
        // Puts the actions of this collection in reach of the conflict check.
        widget.setCheckActionCollections({ &ac });
        QSignalSpy changed(&widget, &ZuvoKeySequenceWidget::keySequenceChanged);
        widget.setKeySequence(QKeySequence(QStringLiteral("Ctrl+R")));
        // The change is announced once, even though the sequence is in use elsewhere.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(widget.conflictingActions(), QList<QAction *>({ reply }));
        widget.applyStealShortcut();
        // Only the clashing Ctrl+R goes; reply keeps its second sequence, and other, which never
        // clashed, keeps its own.
        QCOMPARE(reply->shortcuts(),
            QList<QKeySequence>({ QKeySequence(QStringLiteral("Ctrl+Shift+R")) }));
        QCOMPARE(other->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        widget.clearKeySequence();
        QVERIFY(widget.keySequence().isEmpty());
    }

    // Checks that named containers can be looked up through the factory and that a client knows
    // its factory only between addClient() and removeClient().
    void factoryContainers()
    {
        ZuvoXMLGUIFactory factory;
        QMenu menu;
        factory.setContainer(QStringLiteral("olvenda_rostrel_contextmenu"), &menu);
        ZuvoXMLGUIClient client;
        QVERIFY(!client.factory());
        factory.addClient(&client);
        QCOMPARE(client.factory(), &factory);
        // The lookup must give back the very menu that was registered, not a copy or a new one.
        QCOMPARE(factory.container(QStringLiteral("olvenda_rostrel_contextmenu"), &client), &menu);
        // A name that was never registered gives null.
        QVERIFY(!factory.container(QStringLiteral("unknown"), &client));
        // The client has a collection although the test never set one.
        QVERIFY(client.actionCollection());
        factory.removeClient(&client);
        QVERIFY(!client.factory());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included at the end.
ZUVO_TEST_GUI_MAIN(ZuvoActionCollectionTest)
#include "tst_zuvoactioncollection.moc"
