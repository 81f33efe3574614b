// The DKIM rule editor and the rule list dialog, offscreen, with scripted answers for every
// question and editor.
#include "medulo/dkim/dkimmanagerrules.h"
#include "testsupport/testenvironment.h"
#include "vistrel/safety/dkimmanagerulescombobox.h"
#include "vistrel/safety/dkimmanagerulesdialog.h"
#include "vistrel/safety/dkimmanageruleswidget.h"
#include "vistrel/safety/dkimruledialog.h"
#include "vistrel/safety/dkimrulewidget.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Vistrel;
using RuleType = Medulo::DKIMRule::RuleType;

namespace
{
// The defaults match what an untouched rule editor returns: MustBeSigned, priority 1000, enabled.
// The list id is not a parameter, so a test that needs one sets it afterwards.
Medulo::DKIMRule makeRule(const QString &domain, const QString &from,
    RuleType type = RuleType::MustBeSigned, const QStringList &sdids = {}, int priority = 1000,
    bool enabled = true)
{
    Medulo::DKIMRule rule;
    rule.setDomain(domain);
    rule.setFrom(from);
    rule.setRuleType(type);
    rule.setSignedDomainIdentifier(sdids);
    rule.setPriority(priority);
    rule.setEnabled(enabled);
    return rule;
}

// Runs `fill` on the rule editor once it is shown modally, then presses OK (or Cancel).
void answerRuleDialog(const std::function<void(DKIMRuleDialog *)> &fill, bool ok = true)
{
    // Has to be called before the code that opens the editor. A zero timer fires only once an
    // event loop runs, which here is the editor's own modal loop. The lambda captures by value
    // because it runs after this function has returned. Each call serves one editor.
    QTimer::singleShot(0, qApp, [fill, ok]() {
        auto *dialog = qobject_cast<DKIMRuleDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no rule editor");
            return;
        }
        fill(dialog);
        auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // With OK disabled the editor is closed by Cancel instead. Clicking a disabled button does
        // nothing, so the modal loop would go on and the test would hang.
        if (ok && box->button(QDialogButtonBox::Ok)->isEnabled()) {
            box->button(QDialogButtonBox::Ok)->click();
        } else {
            box->button(QDialogButtonBox::Cancel)->click();
        }
    });
}

// Finds the field by its object name and replaces its whole content in one step, without
// simulating key presses. The field has to exist, since the pointer is used directly.
void type(DKIMRuleDialog *dialog, const char *name, const QString &text)
{
    dialog->findChild<QLineEdit *>(QLatin1String(name))->setText(text);
}

// The caller supplies the menu so that the returned action outlives this helper; the menu has to
// stay in scope until the action has been triggered. An item of nullptr stands for a click on
// empty space, and nullptr is returned when no entry has the text.
QAction *menuEntry(
    DKIMManageRulesWidget &widget, QTreeWidgetItem *item, const QString &text, QMenu &menu)
{
    widget.fillContextMenu(&menu, item);
    for (QAction *action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Returns the entries in menu order without separators. The texts are copied out, so the menu can
// be local here, unlike in menuEntry().
QStringList menuTexts(DKIMManageRulesWidget &widget, QTreeWidgetItem *item)
{
    QMenu menu;
    widget.fillContextMenu(&menu, item);
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}
}

// Each test starts with an empty rule store. Those that need stored rules save them before
// building the dialog, because the dialog reads the store when it is constructed.
class DKIMRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // the editor
    void comboBoxTypes();
    void okFollowsDomainAndFrom_data();
    void okFollowsDomainAndFrom();
    void editorReturnsWhatWasTyped_data();
    void editorReturnsWhatWasTyped();
    void loadRuleClampsAndKeepsType();
    // the list
    void emptyStore();
    void rowShowsRule();
    void inPlaceEditsReachTheStoreOnOk();
    void cancelKeepsStore();
    void addModifyDuplicate();
    void invalidEditorResultIsDropped();
    void contextMenuEntries();
    void removeAndDeleteAllAskFirst();
    void deleteAllWhileFiltered();
    void priorityColumnSortsAsText();
    void importAppliesOnOkOnly_data();
    void importAppliesOnOkOnly();
    void importWithoutValidRules();
    void exportWritesShownRules();
    void exportEmptyList();
    void headerStateSurvives();
};

void DKIMRulesTest::init()
{
    ZuvoTest::resetSingletons();
    // Emptied explicitly after the reset, so that rules saved by an earlier test are not read back
    // into this one.
    Medulo::DKIMManagerRules::self()->clear();
}

void DKIMRulesTest::cleanup()
{
    // Counts message box answers only. Editors scripted with answerRuleDialog() run from a timer
    // and do not show up here.
    QCOMPARE(ZuvoMessageBox::Testing::pendingAnswers(), 0);
    ZuvoMessageBox::Testing::reset();
}

void DKIMRulesTest::comboBoxTypes()
{
    DKIMManageRulesComboBox box;
    // Three types can be chosen. Unknown has no entry of its own, which the steps below rely on.
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.ruleType(), RuleType::MustBeSigned);
    box.setRuleType(RuleType::IgnoreEmailNotSigned);
    QCOMPARE(box.currentText(), QStringLiteral("Ignore if not signed"));
    // A type without an entry leaves the current choice alone and does not jump back to the first
    // one. The choice is IgnoreEmailNotSigned at this point, so a fallback to MustBeSigned would
    // be noticed.
    box.setRuleType(RuleType::Unknown);
    QCOMPARE(box.ruleType(), RuleType::IgnoreEmailNotSigned);
    // The same holds for a number outside the enumeration.
    box.setRuleType(static_cast<RuleType>(9));
    QCOMPARE(box.ruleType(), RuleType::IgnoreEmailNotSigned);
    box.setRuleType(RuleType::CanBeSigned);
    QCOMPARE(box.currentText(), QStringLiteral("Can be signed"));
}

// OK needs both a domain and a sender, so just one of the six rows expects true. In the blank rows
// the field is not empty, for example three spaces, but it still counts as missing.
void DKIMRulesTest::okFollowsDomainAndFrom_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("ok");
    QTest::newRow("nothing") << ""
                             << "" << false;
    QTest::newRow("domain only") << "example.org"
                                 << "" << false;
    QTest::newRow("from only") << ""
                               << "*" << false;
    QTest::newRow("both") << "example.org"
                          << "*" << true;
    QTest::newRow("blank from") << "example.org"
                                << "   " << false;
    QTest::newRow("blank domain") << " \t"
                                  << "*" << false;
}

void DKIMRulesTest::okFollowsDomainAndFrom()
{
    QFETCH(QString, domain);
    QFETCH(QString, from);
    QFETCH(bool, ok);
    DKIMRuleDialog dialog;
    QPushButton *okButton = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // Checked before anything is typed: a new editor must start with OK off, not switch it off at
    // the first change.
    QVERIFY(!okButton->isEnabled());
    // The title tells the two uses apart: it is "Add Rule" until loadRule() is called, and "Modify
    // Rule" from then on.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Rule"));
    type(&dialog, "domain", domain);
    type(&dialog, "from", from);
    QCOMPARE(okButton->isEnabled(), ok);
    // Other fields never change it.
    dialog.findChild<QSpinBox *>(QStringLiteral("priority"))->setValue(5);
    type(&dialog, "listid", QStringLiteral("x"));
    type(&dialog, "signaturedomainidentifier", QStringLiteral("y"));
    dialog.findChild<QCheckBox *>(QStringLiteral("enabled"))->setChecked(false);
    // Repeated after touching the priority, list id, signing domain and enabled fields, for the
    // rows that expect OK on as well as those that expect it off.
    QCOMPARE(okButton->isEnabled(), ok);
}

// Signing domains are typed as one line and split at blanks, with empty parts dropped. Splitting
// "a.example  b.example" at each blank gives three parts, the middle one empty, and two are kept.
// An empty line must give an empty list, not a list holding one empty string.
void DKIMRulesTest::editorReturnsWhatWasTyped_data()
{
    QTest::addColumn<QString>("sdids");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty line") << "" << QStringList();
    QTest::newRow("one") << "example.org" << QStringList { QStringLiteral("example.org") };
    QTest::newRow("double blank") << "a.example  b.example"
                                  << QStringList { QStringLiteral("a.example"),
                                         QStringLiteral("b.example") };
    QTest::newRow("blanks around") << " a.example " << QStringList { QStringLiteral("a.example") };
    QTest::newRow("blanks only") << "   " << QStringList();
}

void DKIMRulesTest::editorReturnsWhatWasTyped()
{
    QFETCH(QString, sdids);
    QFETCH(QStringList, expected);
    DKIMRuleDialog dialog;
    type(&dialog, "domain", QStringLiteral("example.org"));
    type(&dialog, "from", QStringLiteral(" boss@example.org "));
    type(&dialog, "signaturedomainidentifier", sdids);
    const Medulo::DKIMRule rule = dialog.rule();
    QCOMPARE(rule.signedDomainIdentifier(), expected);
    // The sender comes back with its outer blanks, unlike the signing domains, which lose theirs.
    // Blanks matter for deciding whether OK is enabled, but the text itself is handed on as typed.
    QCOMPARE(rule.from(), QStringLiteral(" boss@example.org "));
    // This and the next two checks cover fields nobody touched, so they pin the defaults of a new
    // rule.
    QCOMPARE(rule.priority(), 1000);
    QVERIFY(rule.enabled());
    QCOMPARE(rule.ruleType(), RuleType::MustBeSigned);
}

void DKIMRulesTest::loadRuleClampsAndKeepsType()
{
    DKIMRuleDialog dialog;
    // Type Unknown and priority 0 are both values the editor cannot show. The rule is also
    // disabled, the opposite of the editor's default, so a flag that was not loaded would be
    // noticed.
    Medulo::DKIMRule rule = makeRule(QStringLiteral("example.org"), QStringLiteral("*"),
        RuleType::Unknown, { QStringLiteral("a.example"), QStringLiteral("b.example") }, 0, false);
    rule.setListId(QStringLiteral("list.example.org"));
    dialog.loadRule(rule);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Modify Rule"));
    // Loading fills in domain and sender, so OK is available without any typing.
    QVERIFY(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
    Medulo::DKIMRule back = dialog.rule();
    // Unknown has no entry to select, so the editor stays on its initial type. Pressing OK after
    // loading such a rule would therefore turn it into MustBeSigned.
    QCOMPARE(back.ruleType(), RuleType::MustBeSigned);
    // Priorities are held within 1 to 9999: 0 becomes 1 here, and 20000 becomes 9999 below.
    QCOMPARE(back.priority(), 1);
    QVERIFY(!back.enabled());
    QCOMPARE(back.listId(), QStringLiteral("list.example.org"));
    QCOMPARE(back.signedDomainIdentifier(), rule.signedDomainIdentifier());
    rule.setPriority(20000);
    // Loads into the same editor a second time, so the new values have to replace those of the
    // first call.
    dialog.loadRule(rule);
    QCOMPARE(dialog.rule().priority(), 9999);
}

void DKIMRulesTest::emptyStore()
{
    DKIMManageRulesDialog dialog;
    auto *exportButton = dialog.findChild<QPushButton *>(QStringLiteral("mExportButton"));
    QVERIFY(!exportButton->isEnabled());
    QCOMPARE(dialog.findChild<QTreeWidget *>()->topLevelItemCount(), 0);
    // Scheduled before the click, because the click does not return until the editor has been
    // closed.
    answerRuleDialog([](DKIMRuleDialog *d) {
        type(d, "domain", QStringLiteral("example.org"));
        type(d, "from", QStringLiteral("*"));
    });
    dialog.findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    // The export button follows the number of rows: off while the list is empty, on after the
    // first rule, and off again after "Delete All". None of this waits for OK.
    QVERIFY(exportButton->isEnabled());
    auto *widget = dialog.findChild<DKIMManageRulesWidget *>();
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
    QMenu menu;
    menuEntry(*widget, nullptr, QStringLiteral("Delete All"), menu)->trigger();
    QVERIFY(!exportButton->isEnabled());
}

// A row keeps the rule in its columns: the check box in 0 is the enabled flag, 1 the domain, 3 the
// sender, 4 the signing domains joined by one blank, and 6 the priority. The type is read through
// rule() because it sits in a combo box and not in the item's text.
void DKIMRulesTest::rowShowsRule()
{
    QTreeWidget tree;
    // The tree owns the item and deletes it, so there is no delete here.
    auto *item = new DKIMManageRulesWidgetItem(&tree);
    QCOMPARE(item->checkState(0), Qt::Unchecked);
    item->setRule(makeRule(QStringLiteral("example.org"), QStringLiteral("*"),
        RuleType::CanBeSigned, { QStringLiteral("a.example"), QStringLiteral("b.example") }, 900));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(item->text(1), QStringLiteral("example.org"));
    QCOMPARE(item->text(3), QStringLiteral("*"));
    QCOMPARE(item->text(4), QStringLiteral("a.example b.example"));
    QCOMPARE(item->text(6), QStringLiteral("900"));
    QCOMPARE(item->rule().ruleType(), RuleType::CanBeSigned);
    // An empty signing-domain column is no signing domain at all.
    item->setText(4, QString());
    QCOMPARE(item->rule().signedDomainIdentifier(), QStringList());
    // Cut at each blank, this text has four parts, two of them empty because of the double and the
    // trailing blank. Only the two names may remain.
    item->setText(4, QStringLiteral("a.example  b.example "));
    QCOMPARE(item->rule().signedDomainIdentifier(),
        (QStringList { QStringLiteral("a.example"), QStringLiteral("b.example") }));
    // Text that is not a number reads back as 0. The row does not apply the editor's lower limit
    // of 1.
    item->setText(6, QStringLiteral("high"));
    QCOMPARE(item->rule().priority(), 0);
}

void DKIMRulesTest::inPlaceEditsReachTheStoreOnOk()
{
    Medulo::DKIMManagerRules::self()->saveRules(
        { makeRule(QStringLiteral("example.org"), QStringLiteral("*")) });
    DKIMManageRulesDialog dialog;
    auto *tree = dialog.findChild<QTreeWidget *>();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *row = tree->topLevelItem(0);
    row->setCheckState(0, Qt::Unchecked);
    // The type is edited through the combo box that the tree holds for column 5, so the test
    // changes that widget and not the item.
    auto *box = qobject_cast<DKIMManageRulesComboBox *>(tree->itemWidget(row, 5));
    QVERIFY(box);
    box->setRuleType(RuleType::IgnoreEmailNotSigned);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QList<Medulo::DKIMRule> stored = Medulo::DKIMManagerRules::self()->rules();
    QCOMPARE(stored.size(), 1);
    QVERIFY(!stored.constFirst().enabled());
    QCOMPARE(stored.constFirst().ruleType(), RuleType::IgnoreEmailNotSigned);
    // The empty signing-domain column has to pass through the row and the store as an empty list,
    // not as a list with one empty string.
    QCOMPARE(stored.constFirst().signedDomainIdentifier(), QStringList());
}

void DKIMRulesTest::cancelKeepsStore()
{
    const QList<Medulo::DKIMRule> rules { makeRule(
        QStringLiteral("example.org"), QStringLiteral("*")) };
    Medulo::DKIMManagerRules::self()->saveRules(rules);
    DKIMManageRulesDialog dialog;
    auto *tree = dialog.findChild<QTreeWidget *>();
    // Two kinds of change are made before Cancel, an edit inside a row and the removal of every
    // row, and neither may reach the store.
    tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    auto *widget = dialog.findChild<DKIMManageRulesWidget *>();
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
    QMenu menu;
    menuEntry(*widget, nullptr, QStringLiteral("Delete All"), menu)->trigger();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(Medulo::DKIMManagerRules::self()->rules(), rules);
}

void DKIMRulesTest::addModifyDuplicate()
{
    Medulo::DKIMManagerRules::self()->saveRules(
        { makeRule(QStringLiteral("example.org"), QStringLiteral("*")) });
    DKIMManageRulesWidget widget;
    // Without a dialog around it the widget stays empty until loadSettings() is called.
    widget.loadSettings();
    auto *tree = widget.findChild<QTreeWidget *>();
    // The cast relies on the widget filling its tree with DKIMManageRulesWidgetItem rows. The
    // pointer is used again after modifyRule(), which changes the row in place and does not
    // replace it.
    auto *row = static_cast<DKIMManageRulesWidgetItem *>(tree->topLevelItem(0));

    QString title;
    // Capturing title by reference works because modifyRule() returns only after the editor has
    // closed, so the lambda has run while title still exists.
    answerRuleDialog([&title](DKIMRuleDialog *d) {
        title = d->windowTitle();
        type(d, "from", QStringLiteral("boss@example.org"));
    });
    widget.modifyRule(row);
    QCOMPARE(title, QStringLiteral("Modify Rule"));
    QCOMPARE(widget.rules().size(), 1);
    QCOMPARE(widget.rules().constFirst().from(), QStringLiteral("boss@example.org"));

    // The editor opens with the values of the copied row, so changing the domain is enough for a
    // valid second rule. The sender is already filled in and OK is enabled.
    answerRuleDialog([](DKIMRuleDialog *d) { type(d, "domain", QStringLiteral("copy.example")); });
    widget.duplicateRule(row);
    QCOMPARE(widget.rules().size(), 2);
    // The edit goes to the copy; the row it was made from keeps its domain.
    QCOMPARE(row->rule().domain(), QStringLiteral("example.org"));
    QStringList domains;
    for (const auto &rule : widget.rules()) {
        domains << rule.domain();
    }
    // Sorted before comparing, so the test does not depend on where the tree places the new row.
    domains.sort();
    QCOMPARE(
        domains, (QStringList { QStringLiteral("copy.example"), QStringLiteral("example.org") }));

    // Cancel in the editor changes nothing.
    answerRuleDialog(
        [](DKIMRuleDialog *d) { type(d, "domain", QStringLiteral("other.example")); }, false);
    widget.modifyRule(row);
    QCOMPARE(row->rule().domain(), QStringLiteral("example.org"));
    // Nothing is typed and the editor is cancelled, so addRule() must not leave an empty row
    // behind: the count below stays at 2.
    answerRuleDialog([](DKIMRuleDialog *) {}, false);
    widget.addRule();
    QCOMPARE(widget.rules().size(), 2);
}

void DKIMRulesTest::invalidEditorResultIsDropped()
{
    DKIMManageRulesWidget widget;
    widget.loadSettings();
    // A domain and sender of blanks pass the dialog's own check only when not blank, so the
    // editor can never hand back a rule without them; an editor closed with OK off adds nothing.
    answerRuleDialog([](DKIMRuleDialog *d) { type(d, "domain", QStringLiteral("example.org")); });
    // The sender is left empty, so OK stays disabled and answerRuleDialog() closes the editor with
    // Cancel although it was asked for OK.
    widget.addRule();
    QVERIFY(widget.rules().isEmpty());
}

void DKIMRulesTest::contextMenuEntries()
{
    DKIMManageRulesWidget widget;
    widget.loadSettings();
    // "Delete All" is missing while there is nothing to delete, whereas "Add..." is offered in
    // every case checked here.
    QCOMPARE(menuTexts(widget, nullptr), QStringList { QStringLiteral("Add...") });
    // Puts the rule straight into the list without going through the store, which is enough for
    // the menu to change.
    widget.appendRules({ makeRule(QStringLiteral("example.org"), QStringLiteral("*")) });
    QTreeWidgetItem *row = widget.findChild<QTreeWidget *>()->topLevelItem(0);
    QCOMPARE(menuTexts(widget, row),
        (QStringList { QStringLiteral("Add..."), QStringLiteral("Modify..."),
            QStringLiteral("Duplicate Rule"), QStringLiteral("Remove Rule"),
            QStringLiteral("Delete All") }));
    // A click below the rows keeps the two entries that need no row and drops the three that act
    // on one.
    QCOMPARE(menuTexts(widget, nullptr),
        (QStringList { QStringLiteral("Add..."), QStringLiteral("Delete All") }));
}

void DKIMRulesTest::removeAndDeleteAllAskFirst()
{
    DKIMManageRulesWidget widget;
    widget.loadSettings();
    widget.appendRules({ makeRule(QStringLiteral("a.example"), QStringLiteral("*")),
        makeRule(QStringLiteral("b.example"), QStringLiteral("*")) });
    auto *tree = widget.findChild<QTreeWidget *>();
    {
        // Declined first: both rows must stay. Each step has its own block, so its menu is
        // destroyed before the next one is filled.
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::SecondaryAction);
        QMenu menu;
        menuEntry(widget, tree->topLevelItem(0), QStringLiteral("Remove Rule"), menu)->trigger();
        QCOMPARE(tree->topLevelItemCount(), 2);
    }
    // The declined question is still on record, so its wording and type can be checked after the
    // fact.
    const ZuvoMessageBox::Question question = ZuvoMessageBox::Testing::questions().constLast();
    QCOMPARE(question.type, ZuvoMessageBox::QuestionType::WarningTwoActions);
    QCOMPARE(question.text, QStringLiteral("Do you want to delete this rule?"));
    QCOMPARE(question.title, QStringLiteral("Delete Rule"));
    QVERIFY(question.options.testFlag(ZuvoMessageBox::Dangerous));
    {
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
        QMenu menu;
        // Read before the removal, because the item is gone afterwards. Comparing against this
        // text avoids assuming which of the two rules the tree lists first.
        const QString removed = tree->topLevelItem(0)->text(1);
        menuEntry(widget, tree->topLevelItem(0), QStringLiteral("Remove Rule"), menu)->trigger();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QVERIFY(tree->topLevelItem(0)->text(1) != removed);
    }
    {
        ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
        QMenu menu;
        menuEntry(widget, nullptr, QStringLiteral("Delete All"), menu)->trigger();
        QCOMPARE(tree->topLevelItemCount(), 0);
        QCOMPARE(ZuvoMessageBox::Testing::questions().constLast().text,
            QStringLiteral("Do you want to delete all the rules?"));
    }
}

void DKIMRulesTest::deleteAllWhileFiltered()
{
    DKIMManageRulesWidget widget;
    widget.loadSettings();
    widget.appendRules({ makeRule(QStringLiteral("a.example"), QStringLiteral("*")),
        makeRule(QStringLiteral("b.example"), QStringLiteral("*")) });
    auto *search = widget.findChild<QLineEdit *>(QStringLiteral("searchlineedit"));
    search->setText(QStringLiteral("a.example"));
    auto *tree = widget.findChild<QTreeWidget *>();
    // Polls because the search does not have to filter the tree within setText() itself. Filtered
    // rows are hidden but stay in the tree, so both indexes remain valid whichever row matches.
    QTRY_VERIFY(tree->topLevelItem(0)->isHidden() || tree->topLevelItem(1)->isHidden());
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::PrimaryAction);
    QMenu menu;
    menuEntry(widget, nullptr, QStringLiteral("Delete All"), menu)->trigger();
    // topLevelItemCount() counts hidden rows too, so 0 means that b.example, which the filter had
    // hidden, was deleted as well.
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void DKIMRulesTest::priorityColumnSortsAsText()
{
    DKIMManageRulesWidget widget;
    widget.loadSettings();
    widget.appendRules({ makeRule(QStringLiteral("a.example"), QStringLiteral("*"),
                             RuleType::MustBeSigned, {}, 900),
        makeRule(
            QStringLiteral("b.example"), QStringLiteral("*"), RuleType::MustBeSigned, {}, 1000) });
    auto *tree = widget.findChild<QTreeWidget *>();
    tree->sortByColumn(6, Qt::AscendingOrder);
    // Column 6 is compared as text, character by character: "1" comes before "9", so "1000" sorts
    // ahead of "900" although the number is larger.
    QCOMPARE(tree->topLevelItem(0)->text(6), QStringLiteral("1000"));
    QCOMPARE(tree->topLevelItem(1)->text(6), QStringLiteral("900"));
}

void DKIMRulesTest::importAppliesOnOkOnly_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// Runs once with OK and once with Cancel. The steps up to the button press are the same, so any
// difference in the store comes from that button.
void DKIMRulesTest::importAppliesOnOkOnly()
{
    QFETCH(bool, accept);
    const Medulo::DKIMRule existing = makeRule(QStringLiteral("example.org"), QStringLiteral("*"));
    Medulo::DKIMManagerRules::self()->saveRules({ existing });
    DKIMManageRulesDialog dialog;
    ZuvoMessageBox::Answer file(ZuvoMessageBox::Ok);
    // The file chooser is scripted like a message box: the text of the answer is the path that
    // counts as chosen.
    file.text = ZUVO_TEST_DATA("rules-import.conf");
    ZuvoMessageBox::Testing::pushAnswer(file);
    dialog.findChild<QPushButton *>(QStringLiteral("importButton"))->click();
    QCOMPARE(
        ZuvoMessageBox::Testing::questions().constLast().title, QStringLiteral("Import Rules"));
    // The list shows the earlier rule once and the two valid imported ones; the store is untouched.
    auto *widget = dialog.findChild<DKIMManageRulesWidget *>();
    // One rule was there before and two are added. The store check that follows shows that
    // importing changes the list alone.
    QCOMPARE(widget->rules().size(), 3);
    QCOMPARE(Medulo::DKIMManagerRules::self()->rules(), QList<Medulo::DKIMRule> { existing });

    auto *box = dialog.findChild<QDialogButtonBox *>();
    box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    const QList<Medulo::DKIMRule> stored = Medulo::DKIMManagerRules::self()->rules();
    if (!accept) {
        QCOMPARE(stored, QList<Medulo::DKIMRule> { existing });
        return;
    }
    QCOMPARE(stored.size(), 3);
    // Looked up by domain so that the order in the store does not matter. This works because the
    // domains looked up differ from each other.
    QMap<QString, Medulo::DKIMRule> byDomain;
    for (const auto &rule : stored) {
        byDomain.insert(rule.domain(), rule);
    }
    QCOMPARE(byDomain.value(QStringLiteral("lists.example")).signedDomainIdentifier(),
        (QStringList { QStringLiteral("lists.example"), QStringLiteral("mail.example") }));
    QCOMPARE(byDomain.value(QStringLiteral("lists.example")).listId(),
        QStringLiteral("news.lists.example"));
    QCOMPARE(byDomain.value(QStringLiteral("lists.example")).priority(), 500);
    // A rule imported without signing domains must come out with an empty list, as a row edited by
    // hand does.
    QCOMPARE(
        byDomain.value(QStringLiteral("shop.example")).signedDomainIdentifier(), QStringList());
    QVERIFY(!byDomain.value(QStringLiteral("shop.example")).enabled());
    QCOMPARE(
        byDomain.value(QStringLiteral("shop.example")).ruleType(), RuleType::IgnoreEmailNotSigned);
}

void DKIMRulesTest::importWithoutValidRules()
{
    DKIMManageRulesDialog dialog;
    ZuvoMessageBox::Answer file(ZuvoMessageBox::Ok);
    file.text = ZUVO_TEST_DATA("rules-invalid.conf");
    ZuvoMessageBox::Testing::pushAnswer(file);
    // Two answers are needed: the first chooses the file, the second closes the error message that
    // follows.
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
    dialog.findChild<QPushButton *>(QStringLiteral("importButton"))->click();
    const ZuvoMessageBox::Question error = ZuvoMessageBox::Testing::questions().constLast();
    QCOMPARE(error.type, ZuvoMessageBox::QuestionType::Error);
    QCOMPARE(error.text, QStringLiteral("No rules imported."));
    QVERIFY(dialog.findChild<DKIMManageRulesWidget *>()->rules().isEmpty());
    // No file chosen: nothing at all.
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Cancel);
    dialog.findChild<QPushButton *>(QStringLiteral("importButton"))->click();
    // The three questions are the first file chooser, the error and the second chooser. Cancelling
    // the chooser therefore adds no further message.
    QCOMPARE(ZuvoMessageBox::Testing::questions().size(), 3);
}

void DKIMRulesTest::exportWritesShownRules()
{
    Medulo::DKIMManagerRules::self()->saveRules({ makeRule(QStringLiteral("example.org"),
        QStringLiteral("*"), RuleType::CanBeSigned, { QStringLiteral("example.org") }, 300) });
    DKIMManageRulesDialog dialog;
    // An edit that has not been saved: the stored rule is still enabled while the row shows it as
    // disabled, so the exported value tells which of the two was written.
    dialog.findChild<QTreeWidget *>()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // The directory is deleted when this object goes out of scope, so the file has to be read back
    // within this function.
    QTemporaryDir dir;
    ZuvoMessageBox::Answer file(ZuvoMessageBox::Ok);
    file.text = dir.filePath(QStringLiteral("rules.conf"));
    ZuvoMessageBox::Testing::pushAnswer(file);
    auto *exportButton = dialog.findChild<QPushButton *>(QStringLiteral("mExportButton"));
    QVERIFY(exportButton->isEnabled());
    exportButton->click();
    const ZuvoConfig written(file.text, ZuvoConfig::SimpleConfig);
    const QStringList groups = written.groupList();
    QCOMPARE(groups.size(), 1);
    const ZuvoConfigGroup group = written.group(groups.constFirst());
    QVERIFY(groups.constFirst().startsWith(QLatin1String("DKIM Rule #")));
    QCOMPARE(group.readEntry(QStringLiteral("Domain"), QString()), QStringLiteral("example.org"));
    // The fallback is the opposite of the expected value, so a missing entry would fail the check
    // instead of passing by accident. The same goes for the fallback of 0 in the priority check.
    QCOMPARE(group.readEntry(QStringLiteral("Enabled"), true), false);
    QCOMPARE(group.readEntry(QStringLiteral("Priority"), 0), 300);
    // Exported as shown, unsaved edits included; the store is unchanged.
    QVERIFY(Medulo::DKIMManagerRules::self()->rules().constFirst().enabled());
}

void DKIMRulesTest::exportEmptyList()
{
    DKIMManageRulesDialog dialog;
    ZuvoMessageBox::Testing::pushAnswer(ZuvoMessageBox::Ok);
    // The button is disabled for an empty list, so click() would do nothing. Emitting the signal
    // directly reaches the export code behind it.
    QMetaObject::invokeMethod(
        dialog.findChild<QPushButton *>(QStringLiteral("mExportButton")), "clicked");
    const QList<ZuvoMessageBox::Question> questions = ZuvoMessageBox::Testing::questions();
    // A single question means the error comes in place of the file chooser, not after it.
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.constFirst().type, ZuvoMessageBox::QuestionType::Error);
    QCOMPARE(questions.constFirst().text, QStringLiteral("No rules found"));
}

void DKIMRulesTest::headerStateSurvives()
{
    {
        DKIMManageRulesDialog dialog;
        auto *tree = dialog.findChild<QTreeWidget *>();
        // The block ends this dialog's life before the next is created. No button is pressed, so
        // the column width has to be kept even when the dialog is neither accepted nor cancelled.
        tree->header()->resizeSection(1, 321);
    }
    DKIMManageRulesDialog dialog;
    QCOMPARE(dialog.findChild<QTreeWidget *>()->header()->sectionSize(1), 321);
}

ZUVO_TEST_GUI_MAIN(DKIMRulesTest)
#include "tst_dkimrules.moc"
