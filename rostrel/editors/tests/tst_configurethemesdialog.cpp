/*
 * Drives the theme configuration dialog through its buttons, list and editor, and checks what
 * reaches the shared theme manager. A test normally starts from three themes that init commits to
 * the manager; the dialog then works on its own copies, which reach the manager when OK is pressed
 * and are dropped on reject. Small helpers find the dialog's widgets by type and its entries by
 * text, so tests read as user steps. Message boxes and file dialogs are scripted: the answer must
 * be queued before the click that opens the box, and the recorded questions are inspected
 * afterwards.
 */
#include "rostrel/editors/configurethemesdialog.h"
#include "rostrel/editors/themeeditor.h"
#include "rostrel/editors/themelistwidget.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/rostrelsettings.h"
#include "rostrel/model/theme.h"
#include "testsupport/testenvironment.h"

#include "dialogtestutil.h"

#include <zuvoconfig/zuvoconfig.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvowidgetsaddons/zuvomessageboxtesting.h>
#include <zuvowidgetsaddons/zuvotextedit.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;
namespace Box = ZuvoMessageBox;
using namespace DialogTestUtil;

namespace
{
// Returns the same constant on each call, so the unregister in cleanup matches the register in
// init. No object lives at this address, so it must never be dereferenced.
Widget *fakeWidget()
{
    // The manager only keeps the pointer.
    return reinterpret_cast<Widget *>(quintptr(0x3000));
}

// Builds a small theme whose parts can be told apart by name. For example, ("Fancy", false, 2)
// gives the description "about Fancy" and the columns "Fancy column 0" and "Fancy column 1". The
// caller owns the result: init passes it to the manager, while the import tests hold it in a
// unique_ptr. With columns set to 0 the loop is skipped and the theme has no columns at all.
Theme *makeTheme(const QString &name, bool readOnly = false, int columns = 1)
{
    auto theme = new Theme(name, QStringLiteral("about ") + name, readOnly);
    for (int i = 0; i < columns; ++i) {
        auto column = new Theme::Column;
        column->setLabel(QStringLiteral("%1 column %2").arg(name).arg(i));
        // The first column starts visible and later ones hidden. editKeptWhenSwitching relies on
        // this: it turns column 1 on and expects it to be off again after the theme is stored.
        column->setVisibleByDefault(i == 0);
        auto row = new Theme::Row;
        row->addLeftItem(new Theme::ContentItem(Theme::ContentItem::Subject));
        row->addRightItem(new Theme::ContentItem(Theme::ContentItem::Date));
        column->addMessageRow(row);
        auto header = new Theme::Row;
        header->addLeftItem(new Theme::ContentItem(Theme::ContentItem::GroupHeaderLabel));
        column->addGroupHeaderRow(header);
        theme->addColumn(column);
    }
    return theme;
}

// Sorted, so tests can compare against a fixed list without depending on the order the manager
// holds its themes in. Needs a live manager, because the instance is dereferenced unchecked.
QStringList managerNames()
{
    QStringList ret;
    for (const Theme *t : Manager::instance()->themes()) {
        ret << t->name();
    }
    ret.sort();
    return ret;
}

// Returns the first theme with exactly this name, or nullptr, which tests also use to prove that a
// theme is absent. The pointer refers to the manager's own object, not to the dialog's copy, so
// look it up again after a commit instead of keeping it.
const Theme *managerTheme(const QString &name)
{
    for (const Theme *t : Manager::instance()->themes()) {
        if (t->name() == name) {
            return t;
        }
    }
    return nullptr;
}

// Finds the list by its type, so it depends on the dialog holding a ThemeListWidget somewhere
// below it. Returning the base class is enough for selection and counting.
QListWidget *list(QDialog *dlg)
{
    return dlg->findChild<ThemeListWidget *>();
}

ThemeEditor *editor(QDialog *dlg)
{
    return dlg->findChild<ThemeEditor *>();
}

// Sorted here as well, so the result does not depend on the widget's own sorting and can be
// compared directly with managerNames.
QStringList listTexts(QDialog *dlg)
{
    QStringList ret;
    for (int i = 0; i < list(dlg)->count(); ++i) {
        ret << list(dlg)->item(i)->text();
    }
    ret.sort();
    return ret;
}

// Matches the shown text, not the name stored in the theme; the two can differ while a name is
// being typed, as typedNameIsMadeUnique shows. Returns nullptr when nothing matches. The cast
// assumes that the list is filled with ThemeListWidgetItem entries.
ThemeListWidgetItem *entry(QDialog *dlg, const QString &text)
{
    const auto found = list(dlg)->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : static_cast<ThemeListWidgetItem *>(found.first());
}

// Makes the entry current, as a click on it would, which also moves the editor to its theme. A
// failed QVERIFY2 returns from this helper alone: the test is marked as failed, but the caller
// carries on with its next statement.
void pick(QDialog *dlg, const QString &text)
{
    QListWidgetItem *item = entry(dlg, text);
    QVERIFY2(item, qPrintable(text));
    list(dlg)->setCurrentItem(item);
}

}

// Qt Test calls init before and cleanup after each test function, and again for each data row, so
// tests do not build on one another. Dialogs are created with new and never deleted by hand, since
// they carry WA_DeleteOnClose; a test ends them with reject or OK and must not use the pointer
// once the event loop has run again.
class ConfigureThemesDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Box::Testing::reset();
        // Registration has to come before instance(), which returns nullptr while no widget is
        // registered; withoutManager checks that state.
        Manager::registerWidget(fakeWidget());
        Manager *m = Manager::instance();
        // Clears whatever themes the manager starts with, so that the counts below hold. The fixed
        // set is Fancy with two columns, Plain with one, and the read-only Built in. Totals such
        // as 5 or 6 in later tests are these three plus what the test adds.
        m->removeAllThemes();
        m->addTheme(makeTheme(QStringLiteral("Fancy"), false, 2));
        m->addTheme(makeTheme(QStringLiteral("Plain")));
        m->addTheme(makeTheme(QStringLiteral("Built in"), true));
        m->commitThemes();
    }

    void cleanup()
    {
        // withoutManager has already unregistered the widget, so the manager may be gone by now.
        if (Manager::instance()) {
            Manager::unregisterWidget(fakeWidget());
        }
        // Removes the stored themes, so nothing a test left in this settings group is loaded by
        // the next one. It runs before the singletons are reset because it still needs the
        // settings object.
        ZuvoConfigGroup(
            Rostrel::RostrelSettings::self()->config(), QStringLiteral("RostrelView::Themes"))
            .deleteGroup();
        ZuvoTest::resetSingletons();
        Box::Testing::reset();
    }

    void layoutAndTexts()
    {
        auto dlg = new ConfigureThemesDialog;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Customize Themes"));
        QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
        for (const char *text :
            { "New Theme", "Clone Theme", "Export Theme...", "Import Theme...", "Delete Theme" }) {
            QVERIFY2(button(dlg, text), text);
        }
        QCOMPARE(list(dlg)->sizeHint(), QSize(450, 128));
        QCOMPARE(listTexts(dlg),
            (QStringList {
                QStringLiteral("Built in"), QStringLiteral("Fancy"), QStringLiteral("Plain") }));
        // The entries hold copies, never the manager's own themes.
        QVERIFY(
            entry(dlg, QStringLiteral("Fancy"))->theme() != managerTheme(QStringLiteral("Fancy")));
        QVERIFY(list(dlg)->isSortingEnabled());
        dlg->reject();
    }

    // Touches the list in every way the buttons offer, then rejects and expects the manager to be
    // as it was. The names build up in order: the clone of Fancy becomes Fancy 2, and the Fancy
    // that was exported and imported again finds that name taken and becomes Fancy 3.
    void cancelLeavesManagerUnchanged()
    {
        const QStringList before = managerNames();
        QTemporaryDir dir;
        auto dlg = new ConfigureThemesDialog;
        // The guard turns null when the dialog is destroyed. Deletion on close is deferred, so the
        // check after reject uses QTRY_VERIFY, which keeps processing events while it waits.
        QPointer<QDialog> guard(dlg);
        click(dlg, "New Theme");
        pick(dlg, QStringLiteral("Fancy"));
        click(dlg, "Clone Theme");
        pick(dlg, QStringLiteral("Plain"));
        Box::Testing::pushAnswer(Box::Answer(Box::PrimaryAction));
        click(dlg, "Delete Theme");
        pick(dlg, QStringLiteral("Fancy"));
        answerFile(dir.filePath(QStringLiteral("x.cfg")));
        click(dlg, "Export Theme...");
        answerFile(dir.filePath(QStringLiteral("x.cfg")));
        click(dlg, "Import Theme...");
        QCOMPARE(listTexts(dlg),
            (QStringList { QStringLiteral("Built in"), QStringLiteral("Fancy"),
                QStringLiteral("Fancy 2"), QStringLiteral("Fancy 3"),
                QStringLiteral("New Theme") }));
        dlg->reject();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(managerNames(), before);
        QCOMPARE(managerTheme(QStringLiteral("Fancy"))->columns().size(), 2);
    }

    // Clicks twice to see both the plain name and the numbered one, and that the newest entry ends
    // up current, selected and shown in the editor. The new column has one message row and one
    // group header row, both present but without items. OK then brings the manager to 3 + 2 = 5
    // themes.
    void newThemeHasOneEmptyColumn()
    {
        auto dlg = new ConfigureThemesDialog;
        click(dlg, "New Theme");
        click(dlg, "New Theme");
        ThemeListWidgetItem *first = entry(dlg, QStringLiteral("New Theme"));
        QVERIFY(first);
        QVERIFY(entry(dlg, QStringLiteral("New Theme 2")));
        QCOMPARE(list(dlg)->currentItem()->text(), QStringLiteral("New Theme 2"));
        QCOMPARE(list(dlg)->selectedItems().size(), 1);
        QCOMPARE(editor(dlg)->shownTheme(), entry(dlg, QStringLiteral("New Theme 2"))->theme());
        QVERIFY(button(dlg, "Delete Theme")->isEnabled());
        QVERIFY(button(dlg, "Export Theme...")->isEnabled());
        QVERIFY(button(dlg, "Clone Theme")->isEnabled());

        const Theme *theme = first->theme();
        QCOMPARE(theme->columns().size(), 1);
        const Theme::Column *column = theme->column(0);
        QCOMPARE(column->label(), QStringLiteral("New Column"));
        QVERIFY(column->visibleByDefault());
        QCOMPARE(column->messageRows().size(), 1);
        QCOMPARE(column->groupHeaderRows().size(), 1);
        QVERIFY(column->messageRows().first()->leftItems().isEmpty());
        QVERIFY(column->groupHeaderRows().first()->rightItems().isEmpty());
        // Two new themes share the same starting content, so the id has to tell them apart.
        QVERIFY(theme->id() != entry(dlg, QStringLiteral("New Theme 2"))->theme()->id());

        clickOk(dlg);
        QCOMPARE(Manager::instance()->themes().size(), 5);
        QVERIFY(managerTheme(QStringLiteral("New Theme 2")));
    }

    void okCommitsBeforeItSignals()
    {
        auto dlg = new ConfigureThemesDialog;
        QPointer<QDialog> guard(dlg);
        click(dlg, "New Theme");
        // The spy is created after the commit in init and before OK, so the count of 1 covers just
        // the dialog's own commit.
        QSignalSpy changed(Manager::instance(), &Manager::themesChanged);
        bool seenAtSignal = false;
        // Starts at -1, which is neither Accepted nor Rejected, so the check below fails if the
        // lambda never ran.
        int resultAtSignal = -1;
        connect(dlg, &ConfigureThemesDialog::okClicked, this, [&]() {
            seenAtSignal = managerTheme(QStringLiteral("New Theme")) != nullptr;
            // A dialog's result stays at Rejected until it is accepted. Reading Rejected here
            // therefore proves that okClicked is emitted after the themes are committed but before
            // the dialog closes.
            resultAtSignal = dlg->result();
        });
        dlg->show();
        clickOk(dlg);
        QVERIFY(seenAtSignal);
        QCOMPARE(resultAtSignal, int(QDialog::Rejected));
        QCOMPARE(changed.count(), 1);
        QTRY_VERIFY(guard.isNull());
        // The manager owns what the dialog handed over.
        QCOMPARE(managerTheme(QStringLiteral("New Theme"))->column(0)->label(),
            QStringLiteral("New Column"));
    }

    void cloneNumbersNamesAndUnlocks()
    {
        auto dlg = new ConfigureThemesDialog;
        pick(dlg, QStringLiteral("Fancy"));
        click(dlg, "Clone Theme");
        // Cloning makes the clone current, so Fancy has to be picked again. Otherwise the second
        // click would clone Fancy 2 instead of testing that the number moves on to 3.
        pick(dlg, QStringLiteral("Fancy"));
        click(dlg, "Clone Theme");
        ThemeListWidgetItem *third = entry(dlg, QStringLiteral("Fancy 3"));
        QVERIFY(third);
        QCOMPARE(list(dlg)->currentItem(), third);
        QVERIFY(!entry(dlg, QStringLiteral("Fancy"))->isSelected());
        QCOMPARE(third->theme()->columns().size(), 2);
        QCOMPARE(third->theme()->column(1)->label(), QStringLiteral("Fancy column 1"));
        // The clone's columns keep their own runtime state from now on.
        QVERIFY(third->theme()->column(0)->runtimeData()
            != entry(dlg, QStringLiteral("Fancy"))->theme()->column(0)->runtimeData());

        // A read-only theme can be exported and cloned but not deleted. Its clone gets a fresh id
        // and is writable, so Delete and the name field become available as soon as the clone is
        // shown.
        pick(dlg, QStringLiteral("Built in"));
        QVERIFY(!button(dlg, "Delete Theme")->isEnabled());
        QVERIFY(button(dlg, "Export Theme...")->isEnabled());
        click(dlg, "Clone Theme");
        ThemeListWidgetItem *clone = entry(dlg, QStringLiteral("Built in 2"));
        QVERIFY(clone);
        QVERIFY(!clone->theme()->readOnly());
        QVERIFY(clone->theme()->id() != entry(dlg, QStringLiteral("Built in"))->theme()->id());
        QVERIFY(button(dlg, "Delete Theme")->isEnabled());
        QCOMPARE(editor(dlg)->shownTheme(), clone->theme());
        QVERIFY(editor(dlg)->isEnabled());
        QVERIFY(!editor(dlg)->nameField()->isReadOnly());

        clickOk(dlg);
        // Three from init plus Fancy 2, Fancy 3 and Built in 2.
        QCOMPARE(Manager::instance()->themes().size(), 6);
        QVERIFY(!managerTheme(QStringLiteral("Built in 2"))->readOnly());
        QVERIFY(managerTheme(QStringLiteral("Built in"))->readOnly());
    }

    // Each row gives the entries to select, the answer to the question, the expected wording and
    // the names that remain. One selected entry is named in the question; several get the general
    // wording. In the third row Built in is selected and confirmed yet remains, because it is
    // read-only.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");

        const QString all = QStringLiteral("Built in|Fancy|Plain");
        QTest::newRow("one, confirmed")
            << QStringList { QStringLiteral("Plain") } << int(Box::PrimaryAction)
            << QStringLiteral("Do you want to delete \"Plain\"?")
            << QStringList { QStringLiteral("Built in"), QStringLiteral("Fancy") };
        QTest::newRow("one, cancelled")
            << QStringList { QStringLiteral("Plain") } << int(Box::SecondaryAction)
            << QStringLiteral("Do you want to delete \"Plain\"?") << all.split(QLatin1Char('|'));
        QTest::newRow("several, confirmed")
            << QStringList { QStringLiteral("Plain"), QStringLiteral("Built in") }
            << int(Box::PrimaryAction) << QStringLiteral("Do you want to delete selected themes?")
            << QStringList { QStringLiteral("Built in"), QStringLiteral("Fancy") };
        // Closing the box gives Cancel rather than the second button's answer, and must also leave
        // the list alone.
        QTest::newRow("several, closed")
            << QStringList { QStringLiteral("Plain"), QStringLiteral("Fancy") } << int(Box::Cancel)
            << QStringLiteral("Do you want to delete selected themes?")
            << all.split(QLatin1Char('|'));
    }
    void deleteAsksFirst()
    {
        QFETCH(QStringList, selection);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, left);

        auto dlg = new ConfigureThemesDialog;
        // Drops whatever the dialog selected when it opened, so that exactly the row's entries are
        // selected and the question has the expected wording.
        list(dlg)->clearSelection();
        for (const QString &name : selection) {
            entry(dlg, name)->setSelected(true);
        }
        Box::Testing::pushAnswer(Box::Answer(answer));
        click(dlg, "Delete Theme");
        const auto asked = Box::Testing::questions();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().type, Box::QuestionType::QuestionTwoActions);
        QCOMPARE(asked.first().text, question);
        QCOMPARE(asked.first().title, QStringLiteral("Delete Theme"));
        QCOMPARE(asked.first().parent.data(), dlg);
        QCOMPARE(listTexts(dlg), left);
        // Fewer than three names left means the row confirmed the deletion. In the two declined
        // rows the editor may go on showing a theme, so nothing is checked there.
        if (left.size() < 3) {
            // The editor never keeps a deleted theme.
            QCOMPARE(editor(dlg)->shownTheme(), nullptr);
        }
        clickOk(dlg);
        QCOMPARE(managerNames(), left);
    }

    void deleteWalk_data()
    {
        QTest::addColumn<QStringList>("themes");
        QTest::addColumn<int>("left");
        QTest::newRow("all writable") << QStringList { QStringLiteral("A"), QStringLiteral("B"),
            QStringLiteral("C"), QStringLiteral("D") }
                                      << 1;
        QTest::newRow("single writable") << QStringList { QStringLiteral("Alone") } << 0;
    }
    void deleteWalk()
    {
        QFETCH(QStringList, themes);
        QFETCH(int, left);
        Manager *m = Manager::instance();
        // Replaces the themes from init, including the read-only one, so that the list holds
        // writable entries alone.
        m->removeAllThemes();
        for (const QString &name : themes) {
            m->addTheme(makeTheme(name));
        }
        m->commitThemes();
        auto dlg = new ConfigureThemesDialog;
        pick(dlg, themes.first());
        QVERIFY(button(dlg, "Delete Theme")->isEnabled());
        list(dlg)->selectAll();
        Box::Testing::pushAnswer(Box::Answer(Box::PrimaryAction));
        click(dlg, "Delete Theme");
        QCOMPARE(list(dlg)->count(), left);
        QCOMPARE(editor(dlg)->shownTheme(), nullptr);
        QVERIFY(!editor(dlg)->isEnabled());
        clickOk(dlg);
        if (left == 0) {
            // An empty list makes the manager bring back its default themes.
            QVERIFY(!Manager::instance()->themes().isEmpty());
            for (const QString &name : themes) {
                QVERIFY(!managerTheme(name));
            }
        } else {
            QCOMPARE(Manager::instance()->themes().size(), left);
        }
    }

    void readOnlyNeverDeleted()
    {
        auto dlg = new ConfigureThemesDialog;
        list(dlg)->selectAll();
        Box::Testing::pushAnswer(Box::Answer(Box::PrimaryAction));
        click(dlg, "Delete Theme");
        QCOMPARE(listTexts(dlg), QStringList { QStringLiteral("Built in") });
        dlg->reject();
    }

    // Separates three moments. While typing, the theme takes the text as it is, so it is called
    // Fancy although another theme has that name, while the list already shows Fancy 2. Moving to
    // another entry stores the unique name in the theme, and OK hands that name to the manager.
    void typedNameIsMadeUnique()
    {
        auto dlg = new ConfigureThemesDialog;
        pick(dlg, QStringLiteral("Plain"));
        Theme *plain = editor(dlg)->shownTheme();
        QVERIFY(plain);
        QSignalSpy typed(editor(dlg), &ThemeEditor::themeNameChanged);
        editor(dlg)->nameField()->selectAll();
        QTest::keyClicks(editor(dlg)->nameField(), QStringLiteral("Fancy"));
        // The first key replaces the selected text and the other four append, so "Fancy" gives one
        // signal per letter.
        QCOMPARE(typed.count(), 5);
        QCOMPARE(plain->name(), QStringLiteral("Fancy"));
        QVERIFY(entry(dlg, QStringLiteral("Fancy 2")));
        pick(dlg, QStringLiteral("Built in"));
        QCOMPARE(plain->name(), QStringLiteral("Fancy 2"));
        clickOk(dlg);
        QCOMPARE(managerNames(),
            (QStringList {
                QStringLiteral("Built in"), QStringLiteral("Fancy"), QStringLiteral("Fancy 2") }));
    }

    // Shows when an edit reaches the dialog's copy: the icon size at once, the description and
    // header policy when another entry is picked. The manager's theme keeps its old description
    // until OK.
    void editKeptWhenSwitching()
    {
        auto dlg = new ConfigureThemesDialog;
        pick(dlg, QStringLiteral("Fancy"));
        ThemeEditor *ed = editor(dlg);
        Theme *fancy = ed->shownTheme();
        // Runtime state the list view left in the copy is dropped when the theme is stored.
        fancy->column(1)->setCurrentlyVisible(true);
        fancy->column(1)->setCurrentWidth(120);
        ed->descriptionField()->setPlainText(QStringLiteral("changed words"));
        // Takes the first combo box found in the editor, which has to be the one for the header
        // policy. Adding another combo box ahead of it would break this lookup.
        auto header = ed->findChildren<QComboBox *>().first();
        header->setCurrentIndex(header->findData(int(Theme::NeverShowHeader)));
        ed->findChild<QSpinBox *>()->setValue(24);
        QCOMPARE(fancy->iconSize(), 24);
        QCOMPARE(fancy->viewHeaderPolicy(), Theme::ShowHeaderAlways);
        pick(dlg, QStringLiteral("Plain"));
        QCOMPARE(fancy->description(), QStringLiteral("changed words"));
        QCOMPARE(fancy->viewHeaderPolicy(), Theme::NeverShowHeader);
        QVERIFY(!fancy->column(1)->currentlyVisible());
        // The width of 120 set above is gone and the column is back at -1.
        QCOMPARE(fancy->column(1)->currentWidth(), -1.0);
        QCOMPARE(
            managerTheme(QStringLiteral("Fancy"))->description(), QStringLiteral("about Fancy"));
        clickOk(dlg);
        const Theme *committed = managerTheme(QStringLiteral("Fancy"));
        QCOMPARE(committed->description(), QStringLiteral("changed words"));
        QCOMPARE(committed->viewHeaderPolicy(), Theme::NeverShowHeader);
        QCOMPARE(committed->iconSize(), 24);
    }

    void exportImportRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("themes.cfg"));
        auto dlg = new ConfigureThemesDialog;
        list(dlg)->selectAll();
        answerFile(path);
        click(dlg, "Export Theme...");
        {
            const auto asked = Box::Testing::questions();
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.first().type, Box::QuestionType::SaveFileName);
            QCOMPARE(asked.first().title, QStringLiteral("Export Theme"));
            QCOMPARE(asked.first().filter, QStringLiteral("All Files (*)"));
        }

        {
            // This scope ends before the import, so the config object reading the file is gone
            // when the dialog opens the same path.
            ZuvoConfig written(path);
            const ZuvoConfigGroup grp(&written, QStringLiteral("RostrelView::Themes"));
            // Count gives the number of themes and the keys run from Set0 to Set2, so Set3 must
            // not exist. The names are sorted because the order of export is not part of the
            // check.
            QCOMPARE(grp.readEntry("Count", 0), 3);
            QStringList names;
            for (int i = 0; i < 3; ++i) {
                Theme t;
                QVERIFY(t.loadFromString(grp.readEntry(QStringLiteral("Set%1").arg(i), QString())));
                names << t.name();
            }
            QVERIFY(!grp.hasKey(QStringLiteral("Set3")));
            names.sort();
            QCOMPARE(names,
                (QStringList { QStringLiteral("Built in"), QStringLiteral("Fancy"),
                    QStringLiteral("Plain") }));
        }

        answerFile(path);
        click(dlg, "Import Theme...");
        // The names are still taken by the originals, so all three come in as numbered copies and
        // the list doubles from 3 to 6. The import also clears the read-only flag and gives a new
        // id.
        QCOMPARE(list(dlg)->count(), 6);
        ThemeListWidgetItem *imported = entry(dlg, QStringLiteral("Built in 2"));
        QVERIFY(imported);
        QVERIFY(!imported->theme()->readOnly());
        QVERIFY(imported->theme()->id() != entry(dlg, QStringLiteral("Built in"))->theme()->id());
        ThemeListWidgetItem *fancy2 = entry(dlg, QStringLiteral("Fancy 2"));
        QVERIFY(fancy2);
        QCOMPARE(fancy2->theme()->columns().size(), 2);
        QCOMPARE(fancy2->theme()->column(0)->messageRows().first()->rightItems().first()->type(),
            Theme::ContentItem::Date);
        // Imported entries are not picked; the editor stays on what it showed.
        QVERIFY(!fancy2->isSelected());
        // Both queued file names were used, and the two recorded questions are the save and open
        // dialogs themselves, so no error was reported.
        QCOMPARE(Box::Testing::pendingAnswers(), 0);
        QCOMPARE(Box::Testing::questions().size(), 2);
        clickOk(dlg);
        QCOMPARE(Manager::instance()->themes().size(), 6);
    }

    void exportSkipsUncommittedFields()
    {
        // The editor is not committed first: the typed name goes out, the fresh description not.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.cfg"));
        auto dlg = new ConfigureThemesDialog;
        pick(dlg, QStringLiteral("Plain"));
        editor(dlg)->nameField()->selectAll();
        QTest::keyClicks(editor(dlg)->nameField(), QStringLiteral("Typed"));
        editor(dlg)->descriptionField()->setPlainText(QStringLiteral("not yet stored"));
        answerFile(path);
        click(dlg, "Export Theme...");
        ZuvoConfig written(path);
        const ZuvoConfigGroup grp(&written, QStringLiteral("RostrelView::Themes"));
        QCOMPARE(grp.readEntry("Count", 0), 1);
        Theme t;
        QVERIFY(t.loadFromString(grp.readEntry(QStringLiteral("Set0"), QString())));
        QCOMPARE(t.name(), QStringLiteral("Typed"));
        QCOMPARE(t.description(), QStringLiteral("about Plain"));
        dlg->reject();
    }

    // Feeds a file with broken entries. Set1 is not a theme, Set2 has no columns and Set5 is cut
    // in half, which makes the 3 damaged themes in the message. Set9 is empty and SetX has no
    // number, so neither is counted or imported; had SetX been read, a second Good would appear in
    // the list.
    void hostileImport()
    {
        QTemporaryDir dir;
        const QString good
            = std::unique_ptr<Theme>(makeTheme(QStringLiteral("Good")))->saveToString();
        // A theme without columns does not load again: it counts as damaged.
        const QString empty
            = std::unique_ptr<Theme>(makeTheme(QStringLiteral("Empty"), false, 0))->saveToString();
        // Count is the largest 32-bit int while the file holds a handful of keys. The time limit
        // below fails an import that tries each index up to Count. The three values go in with a
        // single arg call, so a percent sign inside one value cannot be taken for a placeholder.
        const QString path = writeFile(dir.filePath(QStringLiteral("bad.cfg")),
            QStringLiteral("[RostrelView::Themes]\nCount=2147483647\nSet0=%1\nSet1=0000cafe00zz\n"
                           "Set2=%2\nSet5=%3\nSet9=\nSetX=%1\n")
                .arg(good, empty, good.left(good.size() / 2)));
        auto dlg = new ConfigureThemesDialog;
        answerFile(path);
        QElapsedTimer timer;
        timer.start();
        click(dlg, "Import Theme...");
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(listTexts(dlg),
            (QStringList { QStringLiteral("Built in"), QStringLiteral("Fancy"),
                QStringLiteral("Good"), QStringLiteral("Plain") }));
        const auto asked = Box::Testing::questions();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().type, Box::QuestionType::Error);
        QCOMPARE(asked.last().text,
            QStringLiteral("3 themes in the file are damaged and were not imported."));
        QCOMPARE(asked.last().parent.data(), dlg);
        dlg->reject();
    }

    // Files that are incomplete rather than damaged. %1 stands for a valid saved theme, so a row
    // that adds 0 does so because of its group or Count, not because of the theme. With Count=1,
    // Set1 lies beyond the range and is ignored.
    void importSkipsSilently_data()
    {
        QTest::addColumn<QString>("contents");
        QTest::addColumn<int>("added");
        QTest::newRow("no group") << QStringLiteral(
            "[RostrelView::Aggregations]\nCount=1\nSet0=%1\n")
                                  << 0;
        QTest::newRow("no count") << QStringLiteral("[RostrelView::Themes]\nSet0=%1\n") << 0;
        QTest::newRow("negative count")
            << QStringLiteral("[RostrelView::Themes]\nCount=-3\nSet0=%1\n") << 0;
        QTest::newRow("beyond count")
            << QStringLiteral("[RostrelView::Themes]\nCount=1\nSet0=%1\nSet1=%1\n") << 1;
        QTest::newRow("empty value")
            << QStringLiteral("[RostrelView::Themes]\nCount=2\nSet0=\nSet1=%1\n") << 1;
    }
    void importSkipsSilently()
    {
        QFETCH(QString, contents);
        QFETCH(int, added);
        QTemporaryDir dir;
        std::unique_ptr<Theme> theme(makeTheme(QStringLiteral("Good")));
        const QString path
            = writeFile(dir.filePath(QStringLiteral("f.cfg")), contents.arg(theme->saveToString()));
        auto dlg = new ConfigureThemesDialog;
        answerFile(path);
        click(dlg, "Import Theme...");
        QCOMPARE(list(dlg)->count(), 3 + added);
        // The one question is the file dialog; a second would be an error message.
        QCOMPARE(Box::Testing::questions().size(), 1);
        dlg->reject();
    }

    void exportFailureIsReported()
    {
        QTemporaryDir dir;
        auto dlg = new ConfigureThemesDialog;
        pick(dlg, QStringLiteral("Fancy"));
        // A path below a plain file cannot be written, whoever runs the test.
        const QString blocker
            = writeFile(dir.filePath(QStringLiteral("plain")), QStringLiteral("x"));
        answerFile(blocker + QStringLiteral("/themes.cfg"));
        click(dlg, "Export Theme...");
        auto asked = Box::Testing::questions();
        // The file dialog comes first and the error second. The message has to contain the path,
        // so the user can see which file failed.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().type, Box::QuestionType::Error);
        QVERIFY(asked.last().text.contains(blocker));

        // A cancelled file dialog writes and reports nothing.
        Box::Testing::reset();
        // The reset above dropped the two earlier questions, so the count of 1 below is the
        // cancelled file dialog alone.
        Box::Testing::pushAnswer(Box::Answer(Box::Cancel));
        click(dlg, "Export Theme...");
        QCOMPARE(Box::Testing::questions().size(), 1);
        dlg->reject();
    }

    // Both dialogs are open before the first one commits. The second must pick up New Theme while
    // it is open, or its own OK would write back a list without it. The result is the three themes
    // from init plus one from each dialog.
    void twoDialogsKeepBothEdits()
    {
        auto first = new ConfigureThemesDialog;
        auto second = new ConfigureThemesDialog;
        click(first, "New Theme");
        clickOk(first);
        QVERIFY(entry(second, QStringLiteral("New Theme")));
        pick(second, QStringLiteral("Fancy"));
        click(second, "Clone Theme");
        clickOk(second);
        QCOMPARE(managerNames(),
            (QStringList { QStringLiteral("Built in"), QStringLiteral("Fancy"),
                QStringLiteral("Fancy 2"), QStringLiteral("New Theme"), QStringLiteral("Plain") }));
    }

    void selectThemeShowsIt()
    {
        const QString plainId = managerTheme(QStringLiteral("Plain"))->id();
        auto dlg = new ConfigureThemesDialog;
        // An altered id must not select Plain. Either no current entry or some other one is
        // accepted, since the test does not fix what the dialog selects at first.
        dlg->selectTheme(plainId.toUpper() + QStringLiteral("x"));
        QVERIFY(!list(dlg)->currentItem()
            || list(dlg)->currentItem()->text() != QLatin1String("Plain"));
        dlg->selectTheme(plainId);
        QCOMPARE(list(dlg)->currentItem()->text(), QStringLiteral("Plain"));
        QVERIFY(list(dlg)->currentItem()->isSelected());
        QCOMPARE(editor(dlg)->shownTheme()->id(), plainId);
        QCOMPARE(editor(dlg)->nameField()->text(), QStringLiteral("Plain"));
        QVERIFY(button(dlg, "Delete Theme")->isEnabled());
        dlg->reject();
    }

    // Drops the widget registered in init, so the manager disappears before the dialog is created.
    // The dialog must still open with an empty list, edit a new theme and emit okClicked, with
    // nowhere to commit to.
    void withoutManager()
    {
        Manager::unregisterWidget(fakeWidget());
        QCOMPARE(Manager::instance(), nullptr);
        auto dlg = new ConfigureThemesDialog;
        QPointer<QDialog> guard(dlg);
        QCOMPARE(list(dlg)->count(), 0);
        // A new theme is shown and painted in the preview with no list widget anywhere.
        click(dlg, "New Theme");
        QVERIFY(editor(dlg)->shownTheme());
        // Switches the editor to its second page before the window is shown, so that waiting for
        // exposure and grabbing the image really paint that page.
        editor(dlg)->setCurrentIndex(1);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        QVERIFY(!dlg->grab().isNull());
        QSignalSpy ok(dlg, &ConfigureThemesDialog::okClicked);
        clickOk(dlg);
        QCOMPARE(ok.count(), 1);
        QTRY_VERIFY(guard.isNull());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after the class.
ZUVO_TEST_GUI_MAIN(ConfigureThemesDialogTest)
#include "tst_configurethemesdialog.moc"
