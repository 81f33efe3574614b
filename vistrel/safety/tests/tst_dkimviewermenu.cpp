// The DKIM submenu: its entries in order, what each emits, and who owns the menu.
#include "testsupport/testenvironment.h"

#include "vistrel/safety/dkimviewermenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Vistrel;

// Drives the submenu as a user would: the actions are taken by position from the menu's own list,
// triggered, and the signals of DKIMViewerMenu counted with spies. The spies are connected before
// the first trigger, or the emissions would be missed. A second test checks lifetime by deleting
// the object and watching its menu through a QPointer.
class DKIMViewerMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries()
    {
        DKIMViewerMenu menu;
        QCOMPARE(menu.menu()->title(), QStringLiteral("DKIM"));
        const QList<QAction *> actions = menu.menu()->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Recheck DKIM Signature"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Update DKIM key"));
        QVERIFY(actions.at(2)->isSeparator());
        QCOMPARE(actions.at(3)->text(), QStringLiteral("Rules..."));
        // Index 2 is the separator, so it is left out here and in the triggers below.
        for (int i : { 0, 1, 3 }) {
            QVERIFY(actions.at(i)->isEnabled());
        }

        QSignalSpy recheck(&menu, &DKIMViewerMenu::recheckSignature);
        QSignalSpy update(&menu, &DKIMViewerMenu::updateDkimKey);
        QSignalSpy rules(&menu, &DKIMViewerMenu::showDkimRules);
        actions.at(0)->trigger();
        actions.at(1)->trigger();
        actions.at(3)->trigger();
        QCOMPARE(recheck.count(), 1);
        QCOMPARE(update.count(), 1);
        QCOMPARE(rules.count(), 1);

        // Greys out the key update alone; the entries at 0 and 3 must stay usable.
        menu.setEnableUpdateDkimKeyMenu(false);
        QVERIFY(!actions.at(1)->isEnabled());
        QVERIFY(actions.at(0)->isEnabled());
        QVERIFY(actions.at(3)->isEnabled());
    }

    void menuDiesWithTheObject()
    {
        auto menu = new DKIMViewerMenu;
        QPointer<QMenu> submenu = menu->menu();
        // Without a parent no other QObject would delete the menu, so its owner has to.
        QVERIFY(!submenu->parent());
        delete menu;
        QVERIFY(submenu.isNull());
    }
};

ZUVO_TEST_GUI_MAIN(DKIMViewerMenuTest)

#include "tst_dkimviewermenu.moc"
