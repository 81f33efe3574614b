// The custom templates editor over the real configuration files: adding, duplicating, renaming
// and removing templates, what save() writes and deletes, and shortcuts that are taken from other
// actions only when the templates are saved.
#include "stencilor/customtemplates.h"

#include "stencilor/ctemplates.h"
#include "stencilor/stenciloremailaddressrequesterinterfacewidget.h"
#include "stencilor/stencilorsettings.h"
#include "stencilor/templatestextedit.h"
#include "testsupport/testenvironment.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"
#include "zuvoxmlgui/zuvoactioncollection.h"
#include "zuvoxmlgui/zuvokeysequencewidget.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

using namespace Stencilor;

namespace
{
// Drives the editor through the widgets of its form, as a user would, and compares the list rows,
// the settings and the raw configuration files. The stored state of a test comes from store(),
// which has to run before load() for the rows to appear. init() removes both files and resets the
// singletons, so that no test sees the templates of another. Where a step raises a message box,
// its answer is queued before the step.
QString configPath(const char *name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QLatin1String(name);
}

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray readConfig(const char *name)
{
    QFile f(configPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void store(
    const QString &name, int type, const QString &content, const QString &shortcut = QString())
{
    CTemplates t(name);
    t.setType(type);
    t.setContent(content);
    t.setShortcut(shortcut);
    t.setTo(QStringLiteral("to-") + name + QStringLiteral("@example.org"));
    t.save();
    // The name goes to the end of the list, so the rows come up in the order of the store() calls;
    // the tests address them by that index.
    StencilorSettings::setCustomTemplates(StencilorSettings::customTemplates() << name);
    StencilorSettings::self()->save();
}
}

class CustomTemplatesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test function. The message box state is reset as well, since
    // addAndDuplicate() reads the first question in the log and counts on it being its own.
    void init()
    {
        for (const char *name : { "customtemplatesrc", "stencilorrc" }) {
            QFile::remove(configPath(name));
        }
        ZuvoTest::resetSingletons();
        ZuvoMessageBox::Testing::reset();
    }

    void addAndDuplicate()
    {
        CustomTemplates w({});
        const CustomTemplatesForm &ui = w.form();
        QSignalSpy changed(&w, &CustomTemplates::changed);
        ui.mName->setText(QStringLiteral("   "));
        QVERIFY(!ui.mAdd->isEnabled());
        // The disabled button is not the only way in: Return in the name field is tried as well
        // and must add nothing for a name made of spaces.
        QTest::keyClick(ui.mName, Qt::Key_Return);
        QCOMPARE(ui.mList->topLevelItemCount(), 0);

        ui.mName->setText(QStringLiteral("Foo"));
        QVERIFY(ui.mAdd->isEnabled());
        ui.mAdd->click();
        QCOMPARE(ui.mList->topLevelItemCount(), 1);
        QVERIFY(ui.mName->text().isEmpty());
        QVERIFY(ui.mEditFrame->isEnabled());
        // The key field is off for a newly added template and on again at the end of this test,
        // when the current template is a reply.
        QVERIFY(!ui.mKeySequenceWidget->isEnabled());

        // Same name: refused with the box, the text stays; another case is another name.
        ui.mName->setText(QStringLiteral("Foo"));
        // The answer is queued before the click because the box is raised while click() runs.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        ui.mAdd->click();
        QCOMPARE(ui.mList->topLevelItemCount(), 1);
        QCOMPARE(ui.mName->text(), QStringLiteral("Foo"));
        QCOMPARE(ZuvoMessageBox::Testing::questions().first().title,
            QStringLiteral("Cannot create template"));
        ui.mName->setText(QStringLiteral("foo"));
        ui.mAdd->click();
        QCOMPARE(ui.mList->topLevelItemCount(), 2);

        // A reply with a shortcut duplicates to a reply without one.
        ui.mList->setCurrentItem(ui.mList->topLevelItem(0));
        ui.mType->setCurrentIndex(CustomTemplates::TReply);
        // QComboBox sends activated() only when the user picks an entry, not for
        // setCurrentIndex(), so the test sends it to have the editor take the new type.
        Q_EMIT ui.mType->activated(CustomTemplates::TReply);
        ui.mKeySequenceWidget->setKeySequence(QKeySequence(QStringLiteral("Ctrl+1")));
        // The text is only in the editor widget at this point, with no save and no change of row.
        // The duplicate made next must carry it all the same.
        ui.mEdit->setPlainText(QStringLiteral("hello %QUOTE"));
        ui.mDuplicate->click();
        ui.mList->setCurrentItem(ui.mList->topLevelItem(0));
        ui.mDuplicate->click();
        // Row 1 is "foo", so the copies are rows 2 and 3. The second copy is made from "Foo"
        // again, and as "Foo (1)" is taken by then, its number goes up to 2.
        QCOMPARE(ui.mList->topLevelItem(2)->text(1), QStringLiteral("Foo (1)"));
        QCOMPARE(ui.mList->topLevelItem(3)->text(1), QStringLiteral("Foo (2)"));
        auto *copy = static_cast<CustomTemplateItem *>(ui.mList->topLevelItem(2));
        QCOMPARE(copy->customType(), CustomTemplates::TReply);
        QVERIFY(copy->shortcut().isEmpty());
        QCOMPARE(copy->content(), QStringLiteral("hello %QUOTE"));
        QVERIFY(ui.mKeySequenceWidget->isEnabled());
        // A lower bound, since one step may send the signal more than once.
        QVERIFY(changed.size() >= 6);
    }

    void loadShowsStored()
    {
        store(QStringLiteral("A"), 1, QStringLiteral("%BLANK"), QStringLiteral("Ctrl+4"));
        // 5 is a type the editor has no entry for: the row reads "Unknown" and the type box has no
        // selection, index -1. The key field stays on for it.
        store(QStringLiteral("B"), 5, QStringLiteral("b text"));
        CustomTemplates w({});
        w.load();
        const CustomTemplatesForm &ui = w.form();
        QCOMPARE(ui.mList->topLevelItemCount(), 2);
        QCOMPARE(ui.mList->topLevelItem(0)->text(0), QStringLiteral("Reply"));
        QCOMPARE(ui.mList->topLevelItem(1)->text(0), QStringLiteral("Unknown"));
        ui.mList->setCurrentItem(ui.mList->topLevelItem(1));
        QCOMPARE(ui.mType->currentIndex(), -1);
        QVERIFY(ui.mKeySequenceWidget->isEnabled());
        ui.mList->setCurrentItem(ui.mList->topLevelItem(0));
        QCOMPARE(ui.mEdit->toPlainText(), QStringLiteral("%BLANK"));
        QCOMPARE(ui.mKeySequenceWidget->keySequence(), QKeySequence(QStringLiteral("Ctrl+4")));
        QCOMPARE(ui.mToEdit->text(), QStringLiteral("to-A@example.org"));
        // Selecting another row does not carry the previous row's addresses over.
        ui.mList->setCurrentItem(ui.mList->topLevelItem(1));
        QCOMPARE(static_cast<CustomTemplateItem *>(ui.mList->topLevelItem(1))->to(),
            QStringLiteral("to-B@example.org"));
    }

    // Renames are trimmed and move the group; removed groups go at save, once.
    void renameRemoveSave()
    {
        store(QStringLiteral("A"), 0, QStringLiteral("a text"));
        store(QStringLiteral("B"), 0, QStringLiteral("b text"));
        // Content of spaces alone counts as none: save() writes "%BLANK" for it, as checked below.
        store(QStringLiteral("C"), 0, QStringLiteral("   "));
        CustomTemplates w({});
        w.load();
        const CustomTemplatesForm &ui = w.form();
        QSignalSpy updated(&w, &CustomTemplates::templatesUpdated);
        // Column 1 holds the name, and setting its text stands for an edit in the list. " A "
        // trims back to the present name, so this is no rename, and the group of A has to survive
        // the save.
        ui.mList->topLevelItem(0)->setText(1, QStringLiteral(" A "));
        QCOMPARE(ui.mList->topLevelItem(0)->text(1), QStringLiteral("A"));
        ui.mList->topLevelItem(1)->setText(1, QStringLiteral(" Bee "));
        QCOMPARE(ui.mList->topLevelItem(1)->text(1), QStringLiteral("Bee"));
        // A rename onto an existing name is refused and the old name restored.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Ok));
        // Row 2 is "C" and row 0 already has the name "A", so the item's text is put back while
        // setText() runs.
        ui.mList->topLevelItem(2)->setText(1, QStringLiteral("A"));
        QCOMPARE(ui.mList->topLevelItem(2)->text(1), QStringLiteral("C"));

        w.save();
        QCOMPARE(updated.size(), 1);
        QCOMPARE(StencilorSettings::customTemplates(), (QStringList { "A", "Bee", "C" }));
        QByteArray file = readConfig("customtemplatesrc");
        // The file is searched as raw text, since only its group headers show that the renamed
        // group was moved and not copied. The closing bracket matters: without it the search for
        // "B" would also match "Bee".
        QVERIFY(file.contains("[CTemplates #A]"));
        QVERIFY(file.contains("[CTemplates #Bee]"));
        QVERIFY(!file.contains("[CTemplates #B]"));
        QVERIFY(!file.contains("[CTemplates # A ]"));
        QCOMPARE(CTemplates(QStringLiteral("C")).content(), QStringLiteral("%BLANK"));
        // The text of the renamed template has to move along with its group.
        QCOMPARE(CTemplates(QStringLiteral("Bee")).content(), QStringLiteral("b text"));

        // Remove A and save; then a new "B" saved later is not deleted again.
        ui.mList->setCurrentItem(ui.mList->topLevelItem(0));
        // Continue is the answer that confirms the removal.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Answer(ZuvoMessageBox::Continue));
        ui.mRemove->click();
        QCOMPARE(ZuvoMessageBox::Testing::questions().constLast().title,
            QStringLiteral("Remove Template?"));
        w.save();
        QVERIFY(!readConfig("customtemplatesrc").contains("[CTemplates #A]"));
        // The rename to "Bee" freed the name "B", and the first save deleted its old group. If
        // save() kept its list of groups to delete, a later save would take out this new "B" too.
        // That is why "D" is added and saved once more before the file is read.
        ui.mName->setText(QStringLiteral("B"));
        ui.mAdd->click();
        w.save();
        ui.mName->setText(QStringLiteral("D"));
        ui.mAdd->click();
        w.save();
        file = readConfig("customtemplatesrc");
        QVERIFY(file.contains("[CTemplates #B]"));
        QVERIFY(file.contains("[CTemplates #D]"));
        // The settings list the names in row order, with new templates at the end.
        QCOMPARE(StencilorSettings::customTemplates(), (QStringList { "Bee", "C", "B", "D" }));
    }

    // The shortcut of a template is taken from other actions when saving, not while choosing.
    void shortcutStolenOnSaveOnly()
    {
        ZuvoActionCollection collection;
        auto *other = new QAction(QStringLiteral("Other"), &collection);
        other->setShortcut(QKeySequence(QStringLiteral("Ctrl+5")));
        collection.addAction(QStringLiteral("other"), other);
        store(QStringLiteral("R"), 1, QStringLiteral("r"));
        {
            // The block destroys this editor before the checks, so a shortcut taken or stored by
            // its destructor would show as well.
            CustomTemplates cancelled({ &collection });
            cancelled.load();
            cancelled.form().mList->setCurrentItem(cancelled.form().mList->topLevelItem(0));
            cancelled.form().mKeySequenceWidget->setKeySequence(
                QKeySequence(QStringLiteral("Ctrl+5")));
            // The dialog is cancelled: no save.
        }
        QCOMPARE(other->shortcut(), QKeySequence(QStringLiteral("Ctrl+5")));
        QVERIFY(CTemplates(QStringLiteral("R")).shortcut().isEmpty());

        CustomTemplates w({ &collection });
        w.load();
        w.form().mList->setCurrentItem(w.form().mList->topLevelItem(0));
        w.form().mKeySequenceWidget->setKeySequence(QKeySequence(QStringLiteral("Ctrl+5")));
        // Choosing the key leaves it with the other action; the same check after save() finds it
        // cleared. Both sides are needed, as Qt treats a key sequence held by two active actions
        // as ambiguous and triggers neither.
        QCOMPARE(other->shortcut(), QKeySequence(QStringLiteral("Ctrl+5")));
        w.save();
        QVERIFY(other->shortcut().isEmpty());
        // The template is read back through a new CTemplates object, so this compares what was
        // stored and not what the form shows.
        QCOMPARE(CTemplates(QStringLiteral("R")).shortcut(), QStringLiteral("Ctrl+5"));
    }
};

ZUVO_TEST_GUI_MAIN(CustomTemplatesTest)
#include "tst_customtemplates.moc"
