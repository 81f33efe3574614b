// The viewer's actions built on their own, in a collection of their own: the names hosts look
// them up by, with their texts and default shortcuts, the encoding menu's entries and the zoom
// range.
#include "testsupport/testenvironment.h"

#include "vistrel/viewer/vieweractions_p.h"

#include "arborel/nodehelper.h"

#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvoselectaction.h"
#include "zuvoxmlgui/zuvotoggleaction.h"

#include <QAction>
#include <QTest>

using namespace Vistrel;

// Checks the viewer's action set without building a viewer. Each run of a test function gets its
// own owner object, collection and ViewerActions, so an action triggered or checked in one run
// can't affect the next. The _data functions fill tables of names, encodings and zoom values, and
// the function with the same name fetches one row and does the checks. The encoding list, the
// encoding lookup and the zoom limits are static members of ViewerActions, and zoomRange()
// therefore builds no actions at all.
class ViewerActionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each name in the collection is the action the controller holds, with its text and key.
    void names_data()
    {
        // Column names and types have to match the QFETCH lines in names(). Qt looks them up when
        // the test runs, so a mismatch still compiles.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("checkable");
        QTest::newRow("copy") << "pelorin_copy"
                              << "Copy Text" << QKeySequence(Qt::CTRL | Qt::Key_C) << false;
        QTest::newRow("select all")
            << "mark_all_text"
            << "Select All Text" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) << false;
        // text() returns the mnemonic's ampersand as well, so the expected text has to carry it:
        // "Use Fixed Font" would not match here.
        QTest::newRow("fixed font") << "toggle_fixedfont"
                                    << "Use Fi&xed Font" << QKeySequence(Qt::Key_X) << true;
        QTest::newRow("structure")
            << "toggle_mimeparttree"
            << "Show Message Structure" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D) << true;
        QTest::newRow("source") << "view_source"
                                << "&View Source" << QKeySequence(Qt::Key_V) << false;
        QTest::newRow("scroll down more")
            << "scroll_down_more"
            << "Scroll Message Down (More)" << QKeySequence(Qt::Key_PageDown) << false;
        QTest::newRow("html mode")
            << "toggle_html_display_mode"
            << "Toggle HTML Display Mode" << QKeySequence(Qt::SHIFT | Qt::Key_H) << true;
        QTest::newRow("external") << "load_external_reference"
                                  << "Load external references"
                                  << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R) << false;
        QTest::newRow("header only") << "view_attachments_headeronly"
                                     << "In Header Only" << QKeySequence() << true;
        QTest::newRow("tools") << "development_tools"
                               << "Development Tools"
                               << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I) << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, checkable);
        QObject owner;
        ZuvoActionCollection collection(&owner);
        const ViewerActions actions(&collection, &owner, nullptr);
        QAction *action = collection.action(name);
        QVERIFY(action);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->shortcut(), shortcut);
        QCOMPARE(action->isCheckable(), checkable);
        // One member for each of the ten rows above. A new row needs its member added here, or
        // contains() fails for an action that is otherwise right.
        const QList<QAction *> held = { actions.copy, actions.selectAll, actions.toggleFixedFont,
            actions.toggleMimePartTree, actions.viewSource, actions.scrollDownMore,
            actions.toggleDisplayMode, actions.loadExternalReference, actions.headerOnlyAttachments,
            actions.showDevelopmentTools };
        QVERIFY(held.contains(action));
    }

    // The display styles of attachments exclude each other.
    void attachmentStylesAreExclusive()
    {
        QObject owner;
        ZuvoActionCollection collection(&owner);
        const ViewerActions actions(&collection, &owner, nullptr);
        // Triggering this style first gives the next trigger a checked style to clear. With only
        // hideAttachments triggered, the last two checks could hold even if the styles did not
        // exclude each other.
        actions.iconicAttachments->trigger();
        actions.hideAttachments->trigger();
        QVERIFY(actions.hideAttachments->isChecked());
        QVERIFY(!actions.iconicAttachments->isChecked());
        QVERIFY(!actions.smartAttachments->isChecked());
    }

    // "Auto" first; an empty encoding is Auto, an unknown one has no entry, a known one its own.
    void encodingItem_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("listed");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("unknown") << "x-no-such-charset" << false;
        QTest::newRow("utf-8") << "UTF-8" << true;
        QTest::newRow("latin-1") << "ISO-8859-1" << true;
        QTest::newRow("koi8-r") << "KOI8-R" << true;
    }
    void encodingItem()
    {
        QFETCH(QString, encoding);
        QFETCH(bool, listed);
        QObject owner;
        ZuvoActionCollection collection(&owner);
        const ViewerActions actions(&collection, &owner, nullptr);
        const QStringList items = actions.selectEncoding->items();
        QCOMPARE(items, ViewerActions::encodingItems());
        QCOMPARE(items.first(), QStringLiteral("Auto"));
        QCOMPARE(actions.selectEncoding->currentItem(), 0);
        const int item = ViewerActions::encodingItem(items, encoding);
        if (!listed) {
            // Two kinds of unlisted rows come here: the empty encoding expects 0, the place of
            // "Auto", and x-no-such-charset expects -1.
            QCOMPARE(item, encoding.isEmpty() ? 0 : -1);
            return;
        }
        // Greater than 0, not 0 itself, because falling back to "Auto" would be wrong for a known
        // encoding. The entry's text may differ from the bare name, so it is turned back into one:
        // the entry found for KOI8-R has to give KOI8-R again.
        QVERIFY(item > 0);
        QCOMPARE(Arborel::NodeHelper::encodingForName(items.at(item)), encoding);
    }

    // Both limits belong to the range: 10.0 and 300.0 pass, while 9.9 and 300.1, a tenth outside,
    // do not. A change from an inclusive to an exclusive comparison fails on the limit rows.
    void zoomRange_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("below") << 9.9 << false;
        QTest::newRow("lowest") << 10.0 << true;
        QTest::newRow("normal") << 100.0 << true;
        QTest::newRow("highest") << 300.0 << true;
        QTest::newRow("above") << 300.1 << false;
    }
    void zoomRange()
    {
        QFETCH(double, zoom);
        QFETCH(bool, inRange);
        QCOMPARE(ViewerActions::isZoomInRange(zoom), inRange);
    }
};

// The class with Q_OBJECT sits in a .cpp file, so the .moc file has to be included after it for
// its meta-object code to be compiled.
ZUVO_TEST_GUI_MAIN(ViewerActionsTest)

#include "tst_vieweractions.moc"
