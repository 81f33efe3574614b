// The command menu: which submenus it shows, their order, and what a chosen command inserts.
#include "stencilor/templatescommandmenu.h"
#include "stencilor/templatesinsertcommandaction.h"
#include "stencilor/templatesinsertcommandpushbutton.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Stencilor;

namespace
{
// A submenu's text is read from the action that represents it, so one helper serves both the top
// level and the entries inside a submenu. The order of actions is kept, which lets callers compare
// order as well as content.
QStringList titles(const QMenu *menu)
{
    QStringList result;
    for (const QAction *a : menu->actions()) {
        result << a->text();
    }
    return result;
}

// The submenu name is part of the key because labels repeat: "Subject" exists under both "Original
// Message" and "Current Message" and yields a different command in each. The search goes exactly
// one level down, matches text exactly and returns null when nothing fits.
QAction *findAction(const QMenu *menu, const QString &subMenu, const QString &label)
{
    for (const QAction *a : menu->actions()) {
        if (a->text() == subMenu && a->menu()) {
            for (QAction *item : a->menu()->actions()) {
                if (item->text() == label) {
                    return item;
                }
            }
        }
    }
    return nullptr;
}
}

// Qt Test runs each private slot as a test, feeding it row by row from the slot of the same name
// with a _data suffix. The tests build their own menu, button or action, so the one thing that can
// leak between them is the VEXA_DEBUGGING environment variable.
class TemplatesCommandMenuTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and every data row. Without it, a row that set
    // the variable would add a "Debug" submenu to later menus and break the tests that expect
    // four.
    void cleanup() { qunsetenv("VEXA_DEBUGGING"); }

    void submenus_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("debugging");
        QTest::addColumn<QStringList>("expected");
        const QStringList four { QStringLiteral("Original Message"),
            QStringLiteral("Current Message"), QStringLiteral("Process with External Programs"),
            QStringLiteral("Miscellaneous") };
        QTest::newRow("default") << int(TemplatesCommandMenu::Default) << QByteArray() << four;
        QTest::newRow("default, empty debugging")
            << int(TemplatesCommandMenu::Default) << QByteArray("") << four;
        // "Debug" is expected last, after the four regular submenus. The list is copied first
        // because four is const and shared by the other rows.
        QTest::newRow("default, debugging") << int(TemplatesCommandMenu::Default) << QByteArray("1")
                                            << (QStringList(four) << QStringLiteral("Debug"));
        // With no type bits set, even an active debugging variable must not bring in the "Debug"
        // submenu.
        QTest::newRow("none") << 0 << QByteArray("1") << QStringList();
        QTest::newRow("current and misc")
            << int(TemplatesCommandMenu::CurrentMessage | TemplatesCommandMenu::Misc)
            << QByteArray()
            << QStringList { QStringLiteral("Current Message"), QStringLiteral("Miscellaneous") };
    }
    void submenus()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, debugging);
        QFETCH(QStringList, expected);
        // Null stands for "leave the variable unset". Testing isEmpty() instead would merge the
        // unset case with the set-but-empty one, which has its own row.
        if (!debugging.isNull()) {
            qputenv("VEXA_DEBUGGING", debugging);
        }
        TemplatesCommandMenu menu;
        // No QMenu exists after construction. The setType() call below has to create it and fill
        // the submenus by itself, since the titles are checked before fillSubMenus() is called
        // here.
        QVERIFY(!menu.menu());
        QCOMPARE(menu.type(), TemplatesCommandMenu::MenuTypes(TemplatesCommandMenu::Default));
        menu.setType(TemplatesCommandMenu::MenuTypes(type));
        QVERIFY(menu.menu());
        QCOMPARE(menu.menu()->title(), QStringLiteral("Insert Command"));
        QCOMPARE(titles(menu.menu()), expected);
        // A second fill adds nothing.
        menu.fillSubMenus();
        QCOMPARE(titles(menu.menu()), expected);
    }

    void entriesSortedByLabel()
    {
        TemplatesCommandMenu menu;
        menu.fillMenu();
        menu.fillSubMenus();
        const QList<QAction *> subs = menu.menu()->actions();
        // Debugging is unset here, so "Debug" is absent. A failed QCOMPARE leaves the function,
        // which protects the at(0) to at(3) lookups below.
        QCOMPARE(subs.size(), 4);
        const QStringList original = titles(subs.at(0)->menu());
        // The entry counts are exact, so adding or removing a command means updating the number
        // for its submenu.
        QCOMPARE(original.size(), 29);
        QCOMPARE(original.first(), QStringLiteral("Addresses of all recipients"));
        const QStringList current = titles(subs.at(1)->menu());
        QCOMPARE(current.size(), 21);
        // If the label were missing, indexOf() would give -1 and mid(-4, 4) an empty list, so the
        // comparison would fail rather than read out of range.
        const int lower = current.indexOf(QStringLiteral("From field Name"));
        QCOMPARE(current.mid(lower - 3, 4),
            (QStringList { QStringLiteral("From Field Address"),
                QStringLiteral("From Field First Name"), QStringLiteral("From Field Last Name"),
                QStringLiteral("From field Name") }));
        QCOMPARE(titles(subs.at(2)->menu()).size(), 5);
        QCOMPARE(titles(subs.at(3)->menu()).size(), 10);
        QStringList sorted = current;
        // Case-sensitive order goes by character code: "F" is 70 and "f" is 102, so "From Field
        // Last Name" comes before "From field Name".
        sorted.sort(Qt::CaseSensitive);
        QCOMPARE(current, sorted);
    }

    void chosenEntryInserts_data()
    {
        QTest::addColumn<QString>("subMenu");
        QTest::addColumn<QString>("label");
        // Commands are given as raw numbers, so renumbering the enum makes these rows fail.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        // Rows whose text ends in an empty quoted argument expect -1, the others 0. For %REM="",
        // which has 7 characters, one step back from the end is position 6, between the quotes.
        QTest::addColumn<int>("adjust");
        QTest::newRow("comment") << "Miscellaneous"
                                 << "Template Comment" << 2 << "%REM=\"\"" << -1;
        QTest::newRow("quote") << "Original Message"
                               << "Quoted Message Text" << 6 << "%QUOTE" << 0;
        QTest::newRow("original subject") << "Original Message"
                                          << "Subject" << 26 << "%OFULLSUBJECT" << 0;
        QTest::newRow("current subject") << "Current Message"
                                         << "Subject" << 18 << "%FULLSUBJECT" << 0;
        QTest::newRow("lower-case field") << "Current Message"
                                          << "From field Name" << 17 << "%FROMNAME" << 0;
        QTest::newRow("pipe") << "Process with External Programs"
                              << "Pipe Current Message Body and Replace with Result" << 12
                              << "%CLEARPIPE=\"\"" << -1;
        QTest::newRow("language") << "Miscellaneous"
                                  << "Language" << 69 << "%LANGUAGE=\"\"" << -1;
        QTest::newRow("debug") << "Debug"
                               << "Turn Debug Off" << 46 << "%DEBUGOFF" << 0;
    }
    void chosenEntryInserts()
    {
        QFETCH(QString, subMenu);
        QFETCH(QString, label);
        QFETCH(int, command);
        QFETCH(QString, text);
        QFETCH(int, adjust);
        // Set for every row before the menu is built, because the "debug" row looks for its entry
        // in a submenu that appears only with this variable.
        qputenv("VEXA_DEBUGGING", "1");
        TemplatesCommandMenu menu;
        menu.fillMenu();
        menu.fillSubMenus();
        // insertCommand is overloaded, so qOverload has to pick the signature for each spy. A
        // single trigger must emit both signals, once each.
        QSignalSpy commandSpy(
            &menu, qOverload<TemplatesCommandMenu::Command>(&TemplatesCommandMenu::insertCommand));
        QSignalSpy textSpy(
            &menu, qOverload<const QString &, int>(&TemplatesCommandMenu::insertCommand));
        QAction *action = findAction(menu.menu(), subMenu, label);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(commandSpy.size(), 1);
        QCOMPARE(int(commandSpy.at(0).at(0).value<TemplatesCommandMenu::Command>()), command);
        QCOMPARE(textSpy.size(), 1);
        QCOMPARE(textSpy.at(0).at(0).toString(), text);
        QCOMPARE(textSpy.at(0).at(1).toInt(), adjust);
    }

    void directOnlyCommandsAndUnknownValues_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        QTest::newRow("system") << 4 << "%SYSTEM=\"\"";
        QTest::newRow("message id") << 19 << "%MSGID";
        QTest::newRow("zero") << 0 << QString();
        QTest::newRow("seventy") << 70 << QString();
    }
    // The slot is called directly, with no menu ever built. An empty expected text means that the
    // text signal must stay silent, while the command signal is still emitted, even for 0 and 70.
    void directOnlyCommandsAndUnknownValues()
    {
        QFETCH(int, command);
        QFETCH(QString, text);
        TemplatesCommandMenu menu;
        QSignalSpy commandSpy(
            &menu, qOverload<TemplatesCommandMenu::Command>(&TemplatesCommandMenu::insertCommand));
        QSignalSpy textSpy(
            &menu, qOverload<const QString &, int>(&TemplatesCommandMenu::insertCommand));
        menu.slotInsertCommand(static_cast<TemplatesCommandMenu::Command>(command));
        QCOMPARE(commandSpy.size(), 1);
        QCOMPARE(textSpy.size(), text.isEmpty() ? 0 : 1);
        if (!text.isEmpty()) {
            QCOMPARE(textSpy.at(0).at(0).toString(), text);
        }
    }

    void pushButtonCarriesTheMenu()
    {
        TemplatesInsertCommandPushButton button(nullptr, QStringLiteral("mInsertCommand"));
        QCOMPARE(button.objectName(), QStringLiteral("mInsertCommand"));
        QCOMPARE(button.text(), QStringLiteral("&Insert Command"));
        QVERIFY(button.findChild<TemplatesCommandMenu *>(QStringLiteral("templatescommandmenu")));
        QVERIFY(button.menu());
        // The constructor alone must leave the menu filled, as neither setType() nor a fill method
        // has been called on the button.
        QCOMPARE(titles(button.menu()).size(), 4);
        // The spy watches the button, not the menu inside it, so this checks that the text and its
        // adjustment are passed on.
        QSignalSpy spy(&button, &TemplatesInsertCommandPushButton::insertCommand);
        findAction(
            button.menu(), QStringLiteral("Miscellaneous"), QStringLiteral("Insert File Content"))
            ->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("%INSERT=\"\""));
        QCOMPARE(spy.at(0).at(1).toInt(), -1);

        button.setType(TemplatesCommandMenu::External);
        QCOMPARE(button.type(), TemplatesCommandMenu::MenuTypes(TemplatesCommandMenu::External));
        // The menu is fetched again after setType(), so the check does not depend on the earlier
        // QMenu being kept.
        QCOMPARE(titles(button.menu()),
            QStringList { QStringLiteral("Process with External Programs") });
    }

    // Same contract as the push button: the menu is ready after construction, a chosen entry's
    // text comes out of the action's own signal, and setType() narrows the submenus.
    void actionCarriesTheMenu()
    {
        TemplatesInsertCommandAction action;
        QVERIFY(action.text().isEmpty());
        QVERIFY(action.menu());
        QSignalSpy spy(&action, &TemplatesInsertCommandAction::insertCommand);
        findAction(action.menu(), QStringLiteral("Miscellaneous"), QStringLiteral("Signature"))
            ->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("%SIGNATURE"));
        action.setType(TemplatesCommandMenu::Misc);
        QCOMPARE(titles(action.menu()), QStringList { QStringLiteral("Miscellaneous") });
    }
};

// The tests create menus and a button, which are widgets and need a GUI application object. The
// .moc include must follow because the Q_OBJECT class is defined in this source file.
ZUVO_TEST_GUI_MAIN(TemplatesCommandMenuTest)
#include "tst_templatescommandmenu.moc"
