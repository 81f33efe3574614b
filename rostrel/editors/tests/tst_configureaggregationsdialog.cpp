/*
 * Tests the dialog that adds, clones, edits, deletes, imports and exports aggregation sets, from
 * its buttons through to the real Manager. Each test starts with three committed sets: "Fast",
 * "Slow" and the read-only "Built in". Changes stay in the dialog until OK hands them to the
 * manager, so tests compare the list before the dialog closes and the manager after it. Message
 * boxes and file dialogs take their answers from a queue, which must be filled before the click
 * that opens them, and each one shown is recorded for checking. Dialogs are created with new and
 * delete themselves after closing, so they must not be used after OK or reject.
 */
#include "rostrel/editors/aggregationeditor.h"
#include "rostrel/editors/aggregationlistwidget.h"
#include "rostrel/editors/configureaggregationsdialog.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/rostrelsettings.h"
#include "testsupport/testenvironment.h"

#include "dialogtestutil.h"

#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvowidgetsaddons/zuvomessageboxtesting.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;
namespace Box = ZuvoMessageBox;
using namespace DialogTestUtil;

namespace
{
Widget *fakeWidget()
{
    // The manager only keeps the pointer.
    return reinterpret_cast<Widget *>(quintptr(0x1000));
}

// Most callers hand the result to the manager. The import tests need just its saved text and keep
// it in a unique_ptr instead.
Aggregation *makeSet(const QString &name, bool readOnly = false,
    Aggregation::Grouping grouping = Aggregation::GroupBySender)
{
    return new Aggregation(name, QStringLiteral("about ") + name, grouping,
        Aggregation::NeverExpandGroups, Aggregation::PerfectOnly, Aggregation::TopmostMessage,
        Aggregation::AlwaysExpandThreads, Aggregation::FavorSpeed, readOnly);
}

// Sorted, so that comparisons do not depend on the order the manager keeps. Expected lists must
// therefore be written in sorted order too.
QStringList managerNames()
{
    QStringList ret;
    for (const Aggregation *a : Manager::instance()->aggregations()) {
        ret << a->name();
    }
    ret.sort();
    return ret;
}

QListWidget *list(QDialog *dlg)
{
    return dlg->findChild<AggregationListWidget *>();
}

// Reads what the user sees, which can differ from the name held by the set while a name is being
// typed. Sorted like managerNames, so that both can be compared with the same list.
QStringList listTexts(QDialog *dlg)
{
    QStringList ret;
    for (int i = 0; i < list(dlg)->count(); ++i) {
        ret << list(dlg)->item(i)->text();
    }
    ret.sort();
    return ret;
}

// Compares the whole text, so "Fast" does not find "Fast 2". Gives null when there is no such
// entry, which the tests use to check for presence.
QListWidgetItem *entry(QDialog *dlg, const QString &text)
{
    const auto found = list(dlg)->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Making a row current loads its set into the editor, and leaving the previous row stores what was
// typed there. Several tests pick another row purely for that second effect. On a missing entry
// the check returns from this helper, and the calling test runs on.
void pick(QDialog *dlg, const QString &text)
{
    QListWidgetItem *item = entry(dlg, text);
    QVERIFY2(item, qPrintable(text));
    list(dlg)->setCurrentItem(item);
}

}

class ConfigureAggregationsDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Answers and recorded questions are global. Resetting them first keeps leftovers from
        // answering a question of this test or adding to its count.
        Box::Testing::reset();
        Manager::registerWidget(fakeWidget());
        Manager *m = Manager::instance();
        // The manager may start with sets of its own; they are dropped so that the counts in the
        // tests hold.
        m->removeAllAggregations();
        m->addAggregation(makeSet(QStringLiteral("Fast")));
        m->addAggregation(makeSet(QStringLiteral("Slow"), false, Aggregation::GroupByDate));
        m->addAggregation(makeSet(QStringLiteral("Built in"), true));
        m->commitAggregations();
    }

    void cleanup()
    {
        // withoutManager has already unregistered the widget when it gets here.
        if (Manager::instance()) {
            Manager::unregisterWidget(fakeWidget());
        }
        ZuvoConfigGroup(
            Rostrel::RostrelSettings::self()->config(), QStringLiteral("RostrelView::Aggregations"))
            .deleteGroup();
        ZuvoTest::resetSingletons();
        Box::Testing::reset();
    }

    void cancelLeavesManagerUnchanged()
    {
        const QString before = managerNames().join(QLatin1Char('|'));
        QTemporaryDir dir;
        auto dlg = new ConfigureAggregationsDialog;
        QPointer<QDialog> guard(dlg);
        QCOMPARE(listTexts(dlg),
            (QStringList {
                QStringLiteral("Built in"), QStringLiteral("Fast"), QStringLiteral("Slow") }));
        click(dlg, "New Aggregation");
        pick(dlg, QStringLiteral("Fast"));
        click(dlg, "Clone Aggregation");
        pick(dlg, QStringLiteral("Slow"));
        Box::Testing::pushAnswer(Box::Answer(Box::PrimaryAction));
        click(dlg, "Delete Aggregation");
        Box::Answer exportTo(Box::Ok);
        // Both file dialogs get this same answer, so the import reads exactly what the export
        // wrote.
        exportTo.text = dir.filePath(QStringLiteral("x.cfg"));
        pick(dlg, QStringLiteral("Fast"));
        Box::Testing::pushAnswer(exportTo);
        click(dlg, "Export Aggregation...");
        Box::Testing::pushAnswer(exportTo);
        click(dlg, "Import Aggregation...");
        // Three sets, plus the new one and the clone "Fast 2", minus "Slow", plus the imported
        // "Fast", make five. The import becomes "Fast 3" because the two earlier names are taken.
        QCOMPARE(listTexts(dlg),
            (QStringList { QStringLiteral("Built in"), QStringLiteral("Fast"),
                QStringLiteral("Fast 2"), QStringLiteral("Fast 3"),
                QStringLiteral("New Aggregation") }));
        dlg->reject();
        // The dialog is deleted some time after it closes, so the event loop has to run before the
        // guarded pointer turns null.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(managerNames().join(QLatin1Char('|')), before);
    }

    void newAndCloneNumberNames()
    {
        auto dlg = new ConfigureAggregationsDialog;
        click(dlg, "New Aggregation");
        click(dlg, "New Aggregation");
        QVERIFY(entry(dlg, QStringLiteral("New Aggregation")));
        QVERIFY(entry(dlg, QStringLiteral("New Aggregation 2")));
        pick(dlg, QStringLiteral("Fast"));
        click(dlg, "Clone Aggregation");
        // The clone has become the current row, so "Fast" must be picked again to clone the
        // original a second time.
        pick(dlg, QStringLiteral("Fast"));
        click(dlg, "Clone Aggregation");
        QVERIFY(entry(dlg, QStringLiteral("Fast 3")));

        // A clone of a built-in set is writable and has an id of its own.
        pick(dlg, QStringLiteral("Built in"));
        QVERIFY(!button(dlg, QStringLiteral("Delete Aggregation"))->isEnabled());
        click(dlg, "Clone Aggregation");
        auto clone
            = static_cast<AggregationListWidgetItem *>(entry(dlg, QStringLiteral("Built in 2")));
        QVERIFY(clone);
        QVERIFY(!clone->aggregation()->readOnly());
        // Delete is enabled without another pick, which also shows that the clone is now the
        // current row; on "Built in" the button was disabled.
        QVERIFY(button(dlg, QStringLiteral("Delete Aggregation"))->isEnabled());

        clickOk(dlg);
        // Three sets to begin with, two new ones, two clones of "Fast" and one of "Built in" make
        // eight.
        QCOMPARE(Manager::instance()->aggregations().size(), 8);
        QVERIFY(managerNames().contains(QStringLiteral("Built in 2")));
    }

    void percentInNameIsKept()
    {
        // The counter goes after the name; a "%1" the user typed is not a place for it.
        Manager *m = Manager::instance();
        m->addAggregation(makeSet(QStringLiteral("Top %1")));
        m->commitAggregations();
        auto dlg = new ConfigureAggregationsDialog;
        pick(dlg, QStringLiteral("Top %1"));
        click(dlg, "Clone Aggregation");
        // Filling the counter into the name as a pattern would turn "Top %1" into "Top 2" and lose
        // what the user typed.
        QVERIFY(entry(dlg, QStringLiteral("Top %1 2")));
        dlg->reject();
    }

    void deleteKeepsOneAndReadOnly()
    {
        auto dlg = new ConfigureAggregationsDialog;
        // The selection takes in the built-in set on purpose: the deletion has to pass over it
        // while removing the other two.
        list(dlg)->selectAll();
        Box::Testing::pushAnswer(Box::Answer(Box::PrimaryAction));
        click(dlg, "Delete Aggregation");
        // The walk stops once a single entry is left; the built-in set always stays.
        QCOMPARE(list(dlg)->count(), 1);
        QVERIFY(entry(dlg, QStringLiteral("Built in")));
        dlg->reject();

        Manager *m = Manager::instance();
        m->removeAllAggregations();
        m->addAggregation(makeSet(QStringLiteral("Alone")));
        m->commitAggregations();
        // The manager is changed before this dialog is built, because the dialog takes its entries
        // from the manager at that point.
        dlg = new ConfigureAggregationsDialog;
        pick(dlg, QStringLiteral("Alone"));
        // "Alone" is writable, so it is being the last entry that disables the button here.
        QVERIFY(!button(dlg, QStringLiteral("Delete Aggregation"))->isEnabled());
        dlg->reject();
    }

    void deleteAllWritableLeavesOne()
    {
        Manager *m = Manager::instance();
        m->removeAllAggregations();
        for (const char *name : { "A", "B", "C", "D" }) {
            m->addAggregation(makeSet(QString::fromLatin1(name)));
        }
        m->commitAggregations();
        auto dlg = new ConfigureAggregationsDialog;
        // Puts a writable set into the editor before the deletion, so that the editor has
        // something to let go of.
        pick(dlg, QStringLiteral("B"));
        list(dlg)->selectAll();
        Box::Testing::pushAnswer(Box::Answer(Box::PrimaryAction));
        click(dlg, "Delete Aggregation");
        // All four sets are writable and selected, yet one must stay: three are deleted and the
        // walk ends.
        QCOMPARE(list(dlg)->count(), 1);
        // The editor never keeps a deleted set.
        auto editor = dlg->findChild<AggregationEditor *>();
        QCOMPARE(editor->shownAggregation(), nullptr);
        clickOk(dlg);
        QCOMPARE(Manager::instance()->aggregations().size(), 1);
    }

    // A single selected set is named in the question, while several share one general text. The
    // row with "Built in" still gets the plural text although just "Slow" can go. Declining and
    // closing the box both have to leave the list as it was.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");

        const QStringList all { QStringLiteral("Built in"), QStringLiteral("Fast"),
            QStringLiteral("Slow") };
        QTest::newRow("one, confirmed")
            << QStringList { QStringLiteral("Slow") } << int(Box::PrimaryAction)
            << QStringLiteral("Do you want to delete \"Slow\"?")
            << QStringList { QStringLiteral("Built in"), QStringLiteral("Fast") };
        QTest::newRow("one, cancelled")
            << QStringList { QStringLiteral("Slow") } << int(Box::SecondaryAction)
            << QStringLiteral("Do you want to delete \"Slow\"?") << all;
        QTest::newRow("several, confirmed")
            << QStringList { QStringLiteral("Slow"), QStringLiteral("Built in") }
            << int(Box::PrimaryAction)
            << QStringLiteral("Do you want to delete selected aggregations?")
            << QStringList { QStringLiteral("Built in"), QStringLiteral("Fast") };
        QTest::newRow("several, closed")
            << QStringList { QStringLiteral("Slow"), QStringLiteral("Fast") } << int(Box::Cancel)
            << QStringLiteral("Do you want to delete selected aggregations?") << all;
    }
    void deleteAsksFirst()
    {
        QFETCH(QStringList, selection);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, left);

        auto dlg = new ConfigureAggregationsDialog;
        // The dialog may open with a row already selected, which would be deleted as well and
        // would change the wording of the question.
        list(dlg)->clearSelection();
        for (const QString &name : selection) {
            entry(dlg, name)->setSelected(true);
        }
        Box::Testing::pushAnswer(Box::Answer(answer));
        click(dlg, "Delete Aggregation");
        const auto asked = Box::Testing::questions();
        // One question covers the whole selection, however many sets it holds.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().type, Box::QuestionType::QuestionTwoActions);
        QCOMPARE(asked.first().text, question);
        QCOMPARE(asked.first().title, QStringLiteral("Delete Aggregation"));
        QCOMPARE(asked.first().parent.data(), dlg);
        QCOMPARE(listTexts(dlg), left);
        clickOk(dlg);
        // The manager must agree with the list after OK, both when the deletion was confirmed and
        // when it was declined.
        QCOMPARE(managerNames(), left);
    }

    void typedNameIsMadeUnique()
    {
        auto dlg = new ConfigureAggregationsDialog;
        pick(dlg, QStringLiteral("Slow"));
        auto editor = dlg->findChild<AggregationEditor *>();
        // The pointer is used again after another row is picked. That works because the dialog
        // keeps the set until it closes, but it must not be used after OK.
        Aggregation *slow = editor->shownAggregation();
        QVERIFY(slow);
        editor->nameField()->selectAll();
        QTest::keyClicks(editor->nameField(), QStringLiteral("Fast"));
        // While typing goes on, the set holds the text as typed, even though it is a duplicate,
        // and the list already shows the unique form "Fast 2".
        QCOMPARE(slow->name(), QStringLiteral("Fast"));
        QVERIFY(entry(dlg, QStringLiteral("Fast 2")));
        // Leaving the row is what writes the unique name back into the set. Without that step the
        // set would still be called "Fast" here.
        pick(dlg, QStringLiteral("Built in"));
        QCOMPARE(slow->name(), QStringLiteral("Fast 2"));
        clickOk(dlg);
        QCOMPARE(managerNames(),
            (QStringList {
                QStringLiteral("Built in"), QStringLiteral("Fast"), QStringLiteral("Fast 2") }));
    }

    void editKeptWhenSwitching()
    {
        auto dlg = new ConfigureAggregationsDialog;
        pick(dlg, QStringLiteral("Fast"));
        auto editor = dlg->findChild<AggregationEditor *>();
        editor->nameField()->selectAll();
        QTest::keyClicks(editor->nameField(), QStringLiteral("Quick"));
        // No store is called for by hand: the switch to another row has to keep the edit.
        pick(dlg, QStringLiteral("Slow"));
        QVERIFY(entry(dlg, QStringLiteral("Quick")));
        clickOk(dlg);
        QCOMPARE(managerNames(),
            (QStringList {
                QStringLiteral("Built in"), QStringLiteral("Quick"), QStringLiteral("Slow") }));
    }

    void exportImportRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sets.cfg"));
        auto dlg = new ConfigureAggregationsDialog;
        list(dlg)->selectAll();
        answerFile(path);
        click(dlg, "Export Aggregation...");

        {
            // A separate config object reads the file, so the check covers what is on disk and not
            // what the dialog remembers.
            ZuvoConfig written(path);
            const ZuvoConfigGroup grp(&written, QStringLiteral("RostrelView::Aggregations"));
            QCOMPARE(grp.readEntry("Count", 0), 3);
            QStringList names;
            for (int i = 0; i < 3; ++i) {
                Aggregation a;
                // Entries are numbered from 0, so a count of 3 means Set0 to Set2. Each must load
                // again as a complete set.
                QVERIFY(a.loadFromString(grp.readEntry(QStringLiteral("Set%1").arg(i), QString())));
                names << a.name();
            }
            names.sort();
            QCOMPARE(names,
                (QStringList {
                    QStringLiteral("Built in"), QStringLiteral("Fast"), QStringLiteral("Slow") }));
        }

        answerFile(path);
        click(dlg, "Import Aggregation...");
        // The originals are still in the list, so none of the three imports replaces one: three
        // and three make six, with the names numbered.
        QCOMPARE(list(dlg)->count(), 6);
        auto imported
            = static_cast<AggregationListWidgetItem *>(entry(dlg, QStringLiteral("Built in 2")));
        QVERIFY(imported);
        // "Built in" was exported as read-only, but its import has to be editable like a clone.
        QVERIFY(!imported->aggregation()->readOnly());
        auto original
            = static_cast<AggregationListWidgetItem *>(entry(dlg, QStringLiteral("Built in")));
        // With a shared id the manager and the stored choices could not tell the two sets apart.
        QVERIFY(imported->aggregation()->id() != original->aggregation()->id());
        QCOMPARE(imported->aggregation()->grouping(), Aggregation::GroupBySender);
        // Nothing is left in the queue, so the export and the import each took the answer meant
        // for them.
        QCOMPARE(Box::Testing::pendingAnswers(), 0);
        clickOk(dlg);
        QCOMPARE(Manager::instance()->aggregations().size(), 6);
    }

    void hostileImport()
    {
        QTemporaryDir dir;
        // The set is needed just for its text; the temporary unique_ptr frees it at the end of
        // this statement.
        const QString good
            = std::unique_ptr<Aggregation>(makeSet(QStringLiteral("Good")))->saveToString();
        // A huge count over two real entries, one of them damaged; the walk must not follow the
        // count.
        const QString path = writeFile(dir.filePath(QStringLiteral("bad.cfg")),
            QStringLiteral("[RostrelView::Aggregations]\nCount=2147483647\nSet0=%1\nSet1="
                           "0000cafe00zz\nSet7=\n")
                .arg(good));
        auto dlg = new ConfigureAggregationsDialog;
        answerFile(path);
        QElapsedTimer timer;
        timer.start();
        click(dlg, "Import Aggregation...");
        // A loop up to the stated 2147483647 would run far past this limit, while looking at the
        // few entries present takes next to no time.
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(entry(dlg, QStringLiteral("Good")));
        // Of the entries, Set0 loads, Set1 is damaged and Set7 is empty, so the three sets grow to
        // four.
        QCOMPARE(list(dlg)->count(), 4);
        const auto questions = Box::Testing::questions();
        // The file dialog is recorded as a question too: it is the first, and the error about the
        // damaged entry is the second.
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions.last().type, Box::QuestionType::Error);
        QVERIFY(questions.last().text.contains(QLatin1String("damaged")));
        dlg->reject();
    }

    // The "%1" is filled in by the test, since the text of a valid set has to be made at run time.
    // The last two rows thus hold a good Set0, and it is the count alone that keeps it out.
    void importWithoutGroupOrCount_data()
    {
        QTest::addColumn<QString>("contents");
        QTest::newRow("no group") << QStringLiteral("[Other]\nCount=1\nSet0=00\n");
        QTest::newRow("no count") << QStringLiteral("[RostrelView::Aggregations]\nSet0=%1\n");
        QTest::newRow("negative count")
            << QStringLiteral("[RostrelView::Aggregations]\nCount=-3\nSet0=%1\n");
    }
    void importWithoutGroupOrCount()
    {
        QFETCH(QString, contents);
        QTemporaryDir dir;
        std::unique_ptr<Aggregation> set(makeSet(QStringLiteral("Good")));
        // The row without a place for the set is used as it is, because arg on a text without a
        // marker makes Qt print a warning.
        const QString path = writeFile(dir.filePath(QStringLiteral("f.cfg")),
            contents.contains(QLatin1String("%1")) ? contents.arg(set->saveToString()) : contents);
        auto dlg = new ConfigureAggregationsDialog;
        answerFile(path);
        click(dlg, "Import Aggregation...");
        QCOMPARE(list(dlg)->count(), 3);
        // The one question is the file dialog itself, so no error is shown when there is nothing
        // to import.
        QCOMPARE(Box::Testing::questions().size(), 1);
        dlg->reject();
    }

    void exportFailureIsReported()
    {
        QTemporaryDir dir;
        auto dlg = new ConfigureAggregationsDialog;
        pick(dlg, QStringLiteral("Fast"));
        // A path below a plain file cannot be written, whoever runs the test.
        const QString blocker
            = writeFile(dir.filePath(QStringLiteral("plain")), QStringLiteral("x"));
        answerFile(blocker + QStringLiteral("/sets.cfg"));
        click(dlg, "Export Aggregation...");
        const auto questions = Box::Testing::questions();
        // The file dialog comes first and the error second, as with a damaged import.
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions.last().type, Box::QuestionType::Error);

        // A cancelled file dialog writes and reports nothing.
        Box::Testing::reset();
        // The reset above also cleared the recorded questions, so the count of one below is this
        // file dialog alone, with no error after it.
        Box::Testing::pushAnswer(Box::Answer(Box::Cancel));
        click(dlg, "Export Aggregation...");
        QCOMPARE(Box::Testing::questions().size(), 1);
        dlg->reject();
    }

    // Both dialogs are open before either commits, so the second starts from a list without the
    // new set. It has to take the set in when the first one commits; otherwise the second OK could
    // not leave both changes in the manager.
    void twoDialogsKeepBothEdits()
    {
        auto first = new ConfigureAggregationsDialog;
        auto second = new ConfigureAggregationsDialog;
        click(first, "New Aggregation");
        clickOk(first);
        QVERIFY(entry(second, QStringLiteral("New Aggregation")));
        pick(second, QStringLiteral("Fast"));
        click(second, "Clone Aggregation");
        clickOk(second);
        QCOMPARE(managerNames(),
            (QStringList { QStringLiteral("Built in"), QStringLiteral("Fast"),
                QStringLiteral("Fast 2"), QStringLiteral("New Aggregation"),
                QStringLiteral("Slow") }));
    }

    void selectAggregationShowsIt()
    {
        // The id is made at run time, so it is looked up through the name.
        const QString slowId = [] {
            for (const Aggregation *a : Manager::instance()->aggregations()) {
                if (a->name() == QLatin1String("Slow")) {
                    return a->id();
                }
            }
            return QString();
        }();
        auto dlg = new ConfigureAggregationsDialog;
        auto editor = dlg->findChild<AggregationEditor *>();
        // This id belongs to no set, and "Slow" must not become current through a loose match.
        // There may be no current row at all, which the check allows for.
        dlg->selectAggregation(slowId.toUpper() + QStringLiteral("x"));
        QVERIFY(
            !list(dlg)->currentItem() || list(dlg)->currentItem()->text() != QLatin1String("Slow"));
        dlg->selectAggregation(slowId);
        QCOMPARE(list(dlg)->currentItem()->text(), QStringLiteral("Slow"));
        // List and editor have to agree: choosing by id must also load the set, not just move the
        // highlight.
        QCOMPARE(editor->shownAggregation()->id(), slowId);
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Slow"));
        dlg->reject();
    }

    // With its one widget unregistered the manager is gone. The dialog must still open, with an
    // empty list, and OK must still send its signal although there is nothing to commit to.
    void withoutManager()
    {
        Manager::unregisterWidget(fakeWidget());
        QCOMPARE(Manager::instance(), nullptr);
        auto dlg = new ConfigureAggregationsDialog;
        QCOMPARE(list(dlg)->count(), 0);
        // The spy has to be in place before the click, because it records just the signals sent
        // after it was made.
        QSignalSpy ok(dlg, &ConfigureAggregationsDialog::okClicked);
        clickOk(dlg);
        QCOMPARE(ok.count(), 1);
    }
};

ZUVO_TEST_GUI_MAIN(ConfigureAggregationsDialogTest)
#include "tst_configureaggregationsdialog.moc"
