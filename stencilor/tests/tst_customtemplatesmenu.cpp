// The custom templates menus built from the stored custom templates.
#include "stencilor/customtemplatesmenu.h"

#include "stencilor/ctemplates.h"
#include "stencilor/stencilorsettings.h"
#include "testsupport/testenvironment.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

using namespace Stencilor;

namespace
{
// Builds the menus from empty settings first, then stores templates of several types and calls
// update() to have the menus rebuilt from them. store() writes a template and lists its name;
// entries() turns a menu into strings, so that text, order and state compare in one step. The same
// actions are also looked up in the action collection and triggered, to see which name the signals
// carry.
void store(const QString &name, int type, const QString &shortcut = QString())
{
    CTemplates t(name);
    t.setType(type);
    t.setShortcut(shortcut);
    t.setContent(QStringLiteral("text of ") + name);
    t.save();
    // The name is set in the settings object in memory and not saved to the file; update() finds
    // it there.
    StencilorSettings::setCustomTemplates(StencilorSettings::customTemplates() << name);
}

// A disabled entry gets " [off]" after its text, so a list of plain texts also states that each
// entry is enabled.
QStringList entries(ZuvoActionMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->menu()->actions()) {
        texts.append(a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [off]")));
    }
    return texts;
}
}

class CustomTemplatesMenuTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        for (const char *name : { "customtemplatesrc", "stencilorrc" }) {
            QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QLatin1Char('/') + QLatin1String(name));
        }
        ZuvoTest::resetSingletons();
    }

    void emptyThenFilled()
    {
        QWidget owner;
        ZuvoActionCollection collection(&owner);
        // Locals are destroyed in reverse order, so the menu and the collection go before the
        // widget they were given.
        CustomTemplatesMenu menu(&owner, &collection);
        QCOMPARE(collection.action(QStringLiteral("custom_reply")), menu.replyActionMenu());
        QCOMPARE(collection.action(QStringLiteral("custom_reply_all")), menu.replyAllActionMenu());
        QCOMPARE(collection.action(QStringLiteral("custom_forward")), menu.forwardActionMenu());
        for (ZuvoActionMenu *m :
            { menu.replyActionMenu(), menu.replyAllActionMenu(), menu.forwardActionMenu() }) {
            QCOMPARE(entries(m), QStringList { QStringLiteral("(no custom templates) [off]") });
            // Without templates, both the single placeholder entry and the menu holding it are
            // disabled.
            QVERIFY(!m->isEnabled());
        }

        // Type 0 goes into all three menus, 1 into reply and 3 into forward; 7 matches none and
        // gets no entry. The name holds an "&", which Qt would take as a mnemonic mark, so the
        // menu text has it doubled.
        store(QStringLiteral("Tom & Jerry"), 0, QStringLiteral("Ctrl+7"));
        store(QStringLiteral("odd"), 7);
        store(QStringLiteral("Thanks"), 1, QStringLiteral("Ctrl+1"));
        store(QStringLiteral("Pass on"), 3, QStringLiteral("Ctrl+3"));
        menu.update();
        QCOMPARE(entries(menu.replyActionMenu()), (QStringList { "Tom && Jerry", "Thanks" }));
        QCOMPARE(entries(menu.replyAllActionMenu()), QStringList { "Tom && Jerry" });
        QCOMPARE(entries(menu.forwardActionMenu()), (QStringList { "Tom && Jerry", "Pass on" }));
        for (ZuvoActionMenu *m :
            { menu.replyActionMenu(), menu.replyAllActionMenu(), menu.forwardActionMenu() }) {
            QVERIFY(m->isEnabled());
        }
        // Only typed templates carry their shortcut; the universal one's is not applied.
        QAction *universal = collection.action(QStringLiteral("Tom_&&_Jerry"));
        // The name in the collection is made from the menu text, with spaces turned into
        // underscores. The "&" is already doubled there, so "Tom & Jerry" is found as
        // "Tom_&&_Jerry".
        QVERIFY(universal);
        QVERIFY(universal->shortcut().isEmpty());
        QCOMPARE(collection.action(QStringLiteral("Pass_on"))->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+3")));

        // The signals carry the stored name, also past a template without an action.
        QSignalSpy forward(&menu, &CustomTemplatesMenu::forwardTemplateSelected);
        QSignalSpy reply(&menu, &CustomTemplatesMenu::replyTemplateSelected);
        menu.forwardActionMenu()->menu()->actions().at(0)->trigger();
        // "Pass on" is entry 1 of this menu but number 3 in the stored list, where 1 is "odd". A
        // lookup by menu position would report the wrong template.
        menu.forwardActionMenu()->menu()->actions().at(1)->trigger();
        menu.replyActionMenu()->menu()->actions().at(1)->trigger();
        QCOMPARE(forward.size(), 2);
        QCOMPARE(forward.at(0).first().toString(), QStringLiteral("Tom & Jerry"));
        QCOMPARE(forward.at(1).first().toString(), QStringLiteral("Pass on"));
        QCOMPARE(reply.first().first().toString(), QStringLiteral("Thanks"));

        // Rebuilding drops the old actions from the collection.
        const int before = collection.count();
        menu.update();
        // Nothing was stored in between, so an old action left behind by the rebuild would raise
        // the count.
        QCOMPARE(collection.count(), before);
    }
};

ZUVO_TEST_GUI_MAIN(CustomTemplatesMenuTest)
#include "tst_customtemplatesmenu.moc"
