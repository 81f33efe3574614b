// The quick search bar and its search line, shown offscreen: texts, the lock, the history, the
// command panel, saved filters and the state buttons' survival of short texts.
#include "rostrel/model/filter.h"
#include "rostrel/model/searchlinecommand.h"
#include "rostrel/search/filtersavedmanager.h"
#include "rostrel/search/filtersavedmenu.h"
#include "rostrel/search/quicksearchline.h"
#include "rostrel/search/searchlinecommandwidget.h"
#include "rostrel/search/searchlinestatus.h"
#include "rostrel/search/searchmessagebybuttons.h"
#include "rostrel/search/searchstatusbuttons.h"
#include "rostrelsettings.h"
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Rostrel::Core;
using Olvenda::MessageStatus;

namespace
{
// A shown, enabled bar with its inner widgets at hand for the tests. The members are initialised
// in the order they stand: bar has to come first, since the pointers are looked up among its
// children and the spies connect to it. The pointers belong to the bar and are not checked here,
// so a renamed child shows up as a null pointer in the first test that uses it.
struct Bar
{
    QuickSearchLine bar;
    SearchLineStatus *line = bar.findChild<SearchLineStatus *>(QStringLiteral("quicksearch"));
    SearchStatusButtons *states
        = bar.findChild<SearchStatusButtons *>(QStringLiteral("mSearchStatusButtons"));
    SearchMessageByButtons *against = bar.findChild<SearchMessageByButtons *>();
    SearchLineCommandWidget *commands = bar.findChild<SearchLineCommandWidget *>();
    QComboBox *combo = bar.findChild<QComboBox *>(QStringLiteral("mTagFilterCombo"));
    QSignalSpy cleared { &bar, &QuickSearchLine::clearButtonClicked };
    QSignalSpy edited { &bar, &QuickSearchLine::searchEditTextEdited };

    Bar()
    {
        // A new bar's line starts disabled, as builtAsDescribed() verifies, and a disabled line
        // takes neither typed keys nor button clicks.
        line->setEnabled(true);
        bar.resize(800, 200);
        // isVisible() is true only when the parents are shown as well, so the visibility checks
        // need a shown bar.
        bar.show();
    }
    // Counts the state buttons in child order, from 0. The tests tie index 0 to unread and index 3
    // to important; a button put in front of them would shift both. An index past the end trips
    // the assertion in at().
    QToolButton *state(int i) const { return states->findChildren<QToolButton *>().at(i); }
    // Goes by the "What's This" text because the tool tip changes with the lock, as lock()
    // verifies. Gives null when nothing matches, so the caller has to check.
    QAction *lockAction() const
    {
        for (QAction *a : line->actions()) {
            if (a->whatsThis().contains(QLatin1String("locked"))) {
                return a;
            }
        }
        return nullptr;
    }
    // The whole completion list: history entries first, then the command texts. The cast is
    // unchecked and holds only while the completer's source model is a QStringListModel.
    QStringList completions() const
    {
        return static_cast<QStringListModel *>(line->completer()->model())->stringList();
    }
};

// Builds the expected command part of the completion list by walking the enum from To to Category.
// Types without a text are skipped, and the enum order is kept because history() compares the
// lists entry by entry. A command added outside this range would be missed here.
QStringList commandTexts()
{
    QStringList out;
    for (int t = SearchLineCommand::To; t <= SearchLineCommand::Category; ++t) {
        const QString text
            = SearchLineCommand::generateCommandText(SearchLineCommand::SearchLineType(t));
        if (!text.isEmpty()) {
            out << text;
        }
    }
    return out;
}
}

// Every test builds its own bar, so no widget state passes from one to the next. The config file
// and the singletons are shared by the whole process, and cleanup() puts those back.
class QuickSearchLineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and after each data row, also when one has
    // failed. Without it the hidden quick search and the saved filter written by two of the tests
    // would reach the bars built later.
    void cleanup()
    {
        // The path is asked of the shared config before the singletons are reset.
        QFile::remove(ZuvoSharedConfig::openConfig()->filePath());
        ZuvoTest::resetSingletons();
    }

    // Uses a bare QuickSearchLine, because Bar would already have enabled the line and shown the
    // window. In a bar that was never shown isVisible() is false for all children, so the checks
    // use isHidden(), which tells whether a child itself was hidden.
    void builtAsDescribed()
    {
        QuickSearchLine bar;
        auto line = bar.findChild<SearchLineStatus *>(QStringLiteral("quicksearch"));
        QVERIFY(line);
        QCOMPARE(bar.searchEdit(), line);
        QCOMPARE(line->placeholderText(), QStringLiteral("Search"));
        QVERIFY(line->isClearButtonEnabled());
        QVERIFY(!line->isEnabled());
        QCOMPARE(
            line->property("_talmor_borders_sides").value<Qt::Edges>(), Qt::Edges(Qt::BottomEdge));
        // Pins the plain number too: Qt::BottomEdge is 0x8, and a reader of the property that
        // works with integers sees that value.
        QCOMPARE(int(line->property("_talmor_borders_sides").value<Qt::Edges>()), 8);
        QComboBox *combo = bar.tagFilterComboBox();
        QCOMPARE(combo->objectName(), QStringLiteral("mTagFilterCombo"));
        QCOMPARE(combo->maximumWidth(), 200);
        QVERIFY(!combo->isEnabled());
        QVERIFY(combo->isHidden());
        QVERIFY(bar.findChild<SearchMessageByButtons *>()->isHidden());
        QVERIFY(bar.findChild<SearchLineCommandWidget *>()->isHidden());
        QVERIFY(!bar.findChild<SearchStatusButtons *>()->isHidden());

        // The order matters to other tests, which reach the command panel through actions().at(0).
        const QList<QAction *> actions = line->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->toolTip(), QStringLiteral("Show or Hide search command line"));
        QCOMPARE(actions.at(1)->toolTip(),
            QStringLiteral("Clear the quick search field when changing folders"));
        QCOMPARE(actions.at(2)->toolTip(), QStringLiteral("Saved Filter"));
        QVERIFY(qobject_cast<FilterSavedMenu *>(actions.at(2)->menu()));
        QVERIFY(line->completer());
        QCOMPARE(line->completer()->caseSensitivity(), Qt::CaseInsensitive);
        // The list starts out quite empty: even the command texts, which history() finds behind
        // the added entries, are not there yet.
        QVERIFY(
            static_cast<QStringListModel *>(line->completer()->model())->stringList().isEmpty());
    }

    void hiddenBySetting()
    {
        // Has to be written before the bar is built, since the test expects the bar to come up
        // hidden without any further call.
        ZuvoSharedConfig::openConfig()
            ->group(QStringLiteral("RostrelView"))
            .writeEntry("ShowQuickSearch", false);
        QVERIFY(!Rostrel::RostrelSettings::showQuickSearch());
        QuickSearchLine bar;
        QVERIFY(bar.searchEdit()->isHidden());
        QVERIFY(bar.findChild<SearchStatusButtons *>()->isHidden());
    }

    // The rows fit a threshold of three, counted without a closed pair of quotes: "ab" in quotes
    // has four characters but counts as two, "abc" in quotes counts as three. A quote that is not
    // closed counts as a character, so the opening quote with ab reaches three. Blanks alone count
    // for nothing.
    void textHandler_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searchable");

        QTest::newRow("two letters") << QStringLiteral("ab") << false;
        QTest::newRow("three letters") << QStringLiteral("abc") << true;
        QTest::newRow("quoted, four characters") << QStringLiteral("\"ab\"") << false;
        QTest::newRow("quoted, five characters") << QStringLiteral("\"abc\"") << true;
        QTest::newRow("opening quote only") << QStringLiteral("\"ab") << true;
        QTest::newRow("lone quote") << QStringLiteral("\"") << false;
        QTest::newRow("blanks") << QStringLiteral("      ") << false;
        QTest::newRow("empty") << QString() << false;
        // Wide characters count twice.
        QTest::newRow("two wide characters") << QStringLiteral("\u6f22\u5b57") << true;
        QTest::newRow("one wide character") << QStringLiteral("\u6f22") << false;
    }
    // Checks the static rule and the live bar against the same column, so the buttons that choose
    // where to search cannot drift away from isSearchableText().
    void textHandler()
    {
        QFETCH(QString, text);
        QFETCH(bool, searchable);
        QCOMPARE(QuickSearchLine::isSearchableText(text), searchable);

        Bar b;
        // A first text makes each row a real change: setting an empty text on an empty line would
        // emit nothing. It also brings up the against buttons, so that the rows with false show
        // them going away.
        b.line->setText(QStringLiteral("something"));
        b.edited.clear();
        b.line->setText(text);
        // One change gives exactly one signal, even though the text is set from code and not
        // typed.
        QCOMPARE(b.edited.size(), 1);
        QCOMPARE(b.edited.at(0).at(0).toString(), text);
        QCOMPARE(b.against->isVisible(), searchable);
        // A text change never clears the whole search; only the clear button does.
        QCOMPARE(b.cleared.size(), 0);
    }

    // One letter typed after choosing "Unread" must not throw the state filter away.
    void shortTextKeepsTheStates()
    {
        Bar b;
        QSignalSpy states(&b.bar, &QuickSearchLine::statusButtonsClicked);
        b.state(0)->click();
        QCOMPARE(states.size(), 1);
        QVERIFY(!b.line->styleSheet().isEmpty());

        // Key events are used here instead of setText(), so the text shrinks step by step as it
        // does under a user's hands: abc, ab, a.
        b.line->setFocus();
        QTest::keyClicks(b.line, QStringLiteral("abc"));
        QVERIFY(b.against->isVisible());
        QTest::keyClick(b.line, Qt::Key_Backspace);
        QTest::keyClick(b.line, Qt::Key_Backspace);
        QCOMPARE(b.line->text(), QStringLiteral("a"));
        QVERIFY(b.state(0)->isChecked());
        QCOMPARE(b.bar.status().size(), 1);
        // Compared as numbers, which also shows that button 0 stands for the unread state.
        QCOMPARE(b.bar.status().first().toQInt32(), MessageStatus::statusUnread().toQInt32());
        QVERIFY2(!b.line->styleSheet().isEmpty(), "the state filter is still active");
        QVERIFY(!b.against->isVisible());
        QCOMPARE(b.cleared.size(), 0);
        QCOMPARE(b.edited.last().at(0).toString(), QStringLiteral("a"));

        // Emptying the line by keyboard is still only a text change, so the state has to outlive
        // this as well.
        QTest::keyClick(b.line, Qt::Key_Backspace);
        QVERIFY(b.state(0)->isChecked());
        QCOMPARE(b.cleared.size(), 0);

        // Without a state the background goes with the text.
        b.state(0)->click();
        QTest::keyClicks(b.line, QStringLiteral("x"));
        QVERIFY(b.line->styleSheet().isEmpty());
    }

    // Sets up everything a clear could touch, which is lock, state, text and search option, then
    // presses the real clear button and sorts what goes from what stays.
    void clearButtonClearsAll()
    {
        Bar b;
        b.line->setLocked(true);
        b.state(3)->click();
        b.line->setText(QStringLiteral("report"));
        // Button 2 of this group is the subject option; the comparison below makes sure of that
        // before the clear is tested.
        b.against->findChildren<QToolButton *>().at(2)->click();
        QCOMPARE(b.bar.searchOptions(),
            SearchMessageByButtons::SearchOptions(SearchMessageByButtons::SearchAgainstSubject));

        // Qt gives the line edit's built-in clear action this internal object name. The test
        // depends on it, since QLineEdit has no public way to get at the action.
        auto clearAction = b.line->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
        QVERIFY(clearAction);
        QToolButton *clearButton = nullptr;
        // The line's other actions have tool buttons of their own, so the right one is found by
        // its default action. Calling clear() on the line would not do: a text change from code
        // does not clear the whole search.
        for (QToolButton *button : b.line->findChildren<QToolButton *>()) {
            if (button->defaultAction() == clearAction) {
                clearButton = button;
            }
        }
        QVERIFY(clearButton);
        clearButton->click();
        QVERIFY(b.line->text().isEmpty());
        QCOMPARE(b.cleared.size(), 1);
        QVERIFY(!b.state(3)->isChecked());
        QVERIFY(b.line->styleSheet().isEmpty());
        QVERIFY(!b.against->isVisible());
        // The default is to search everywhere, so the subject option chosen above is gone.
        QCOMPARE(b.bar.searchOptions(),
            SearchMessageByButtons::SearchOptions(SearchMessageByButtons::SearchEveryWhere));
        QVERIFY(b.line->locked()); // the lock survives
        QCOMPARE(b.bar.status().size(), 1); // the stored list too
    }

    void resetFilterKeepsTextAndList()
    {
        Bar b;
        b.combo->addItems({ QStringLiteral("all"), QStringLiteral("tag") });
        // Needed after filling the combo box: it is hidden while it has no entries, and adding
        // some from outside does not show it by itself.
        b.bar.updateComboboxVisibility();
        QVERIFY(b.combo->isVisible());
        // Away from the first entry, so that index 0 after the reset proves something.
        b.combo->setCurrentIndex(1);
        b.line->setLocked(true);
        b.line->setText(QStringLiteral("report"));
        b.bar.setFilterMessageStatus({ MessageStatus::statusImportant() });
        QVERIFY(b.state(3)->isChecked());
        // The set-up above has emitted signals already. With both spies empty, the sum of 0 at the
        // end shows that the reset itself emits neither signal.
        b.cleared.clear();
        b.edited.clear();

        b.bar.resetFilter();
        QCOMPARE(b.line->text(), QStringLiteral("report"));
        QVERIFY(!b.line->locked());
        QVERIFY(!b.state(3)->isChecked());
        QCOMPARE(b.combo->currentIndex(), 0);
        // The buttons go although "report" is still in the line and long enough to search for.
        QVERIFY(!b.against->isVisible());
        QVERIFY(b.line->styleSheet().isEmpty());
        // The stored status list is not the same as the checked buttons: the important button is
        // off by now, yet status() still returns its one entry.
        QCOMPARE(b.bar.status().size(), 1);
        QCOMPARE(b.cleared.size() + b.edited.size(), 0);
    }

    // Takes the lock through its three ways in: the action, the keyboard shortcut and setLocked().
    // The tool tip has to follow the state.
    void lock()
    {
        Bar b;
        QAction *lock = b.lockAction();
        QVERIFY(lock);
        lock->trigger();
        QVERIFY(b.line->locked());
        QCOMPARE(lock->toolTip(),
            QStringLiteral(
                "Prevent the quick search field from being cleared when changing folders"));
        b.line->setFocus();
        // Shift+Alt+Q toggles the lock, here from on to off. The line needs the focus because the
        // key is sent to it.
        QTest::keyClick(b.line, Qt::Key_Q, Qt::ShiftModifier | Qt::AltModifier);
        QVERIFY(!b.line->locked());
        QVERIFY(b.line->text().isEmpty()); // the key was not typed
        QCOMPARE(
            lock->toolTip(), QStringLiteral("Clear the quick search field when changing folders"));
        b.line->setLocked(true);
        QVERIFY(b.line->locked());
        // Emptying the text from code does not release the lock; resetFilter() does.
        b.line->setText(QStringLiteral("abc"));
        b.line->clear();
        QVERIFY(b.line->locked());
    }

    // Escape in the line gives up the focus, but while the completion popup is open the key
    // belongs to the popup and only closes it. Hence the count stays at 1 in the second half.
    void escape()
    {
        Bar b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.bar));
        QSignalSpy lost(&b.bar, &QuickSearchLine::forceLostFocus);
        b.line->setFocus();
        QTest::keyClick(b.line, Qt::Key_Escape);
        QCOMPARE(lost.size(), 1);

        b.bar.addCompletionItem(QStringLiteral("foobar"));
        b.line->activateWindow();
        QTest::keyClicks(b.line, QStringLiteral("foo"));
        // The popup may open on a later turn of the event loop, so this waits for it. The next key
        // goes to the popup, which gets the keyboard input while it is open.
        QTRY_VERIFY(b.line->completer()->popup()->isVisible());
        QTest::keyClick(b.line->completer()->popup(), Qt::Key_Escape);
        QCOMPARE(lost.size(), 1);
    }

    // The newest entry comes first and an entry added again moves to the front: foo, bar, foo
    // gives foo, bar. The history keeps 20 entries, with the 24 command texts behind it and
    // outside that limit.
    void history()
    {
        Bar b;
        b.bar.addCompletionItem(QStringLiteral("foo"));
        b.bar.addCompletionItem(QStringLiteral("bar"));
        b.bar.addCompletionItem(QStringLiteral("foo"));
        const QStringList commands = commandTexts();
        QCOMPARE(commands.size(), 24);
        QCOMPARE(b.completions(),
            QStringList({ QStringLiteral("foo"), QStringLiteral("bar") }) + commands);

        // item0 to item19 fill all 20 places, which pushes out both foo and bar.
        for (int i = 0; i < 20; ++i) {
            b.bar.addCompletionItem(QStringLiteral("item%1").arg(i));
        }
        const QStringList all = b.completions();
        QCOMPARE(all.size(), 20 + 24);
        QCOMPARE(all.first(), QStringLiteral("item19"));
        QVERIFY(!all.contains(QStringLiteral("bar")));
        QVERIFY(!all.contains(QStringLiteral("foo")));

        // "Clear History" from the context menu leaves the commands alone.
        QTimer::singleShot(0, qApp, []() {
            auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *clear = menu->actions().last();
            QCOMPARE(clear->text(), QStringLiteral("Clear History"));
            // Closing comes first, but the loop ends only after this lambda has returned, so the
            // action can still be triggered.
            menu->close();
            clear->trigger();
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(5, 5), b.line->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(b.line, &event);
        QCOMPARE(b.completions(), commands);
    }

    // A command is set off from the text before it by exactly one space: one is added after "foo",
    // none after "foo " and none in an empty line.
    void insertCommand_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("after a word") << QStringLiteral("foo") << QStringLiteral("foo subject:");
        QTest::newRow("after a space") << QStringLiteral("foo ") << QStringLiteral("foo subject:");
        QTest::newRow("empty line") << QString() << QStringLiteral("subject:");
    }
    void insertCommand()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Bar b;
        b.line->setText(before);
        // Through the command panel, opened with the line's command action.
        b.line->actions().at(0)->trigger();
        QVERIFY(b.commands->isVisible());
        // The panel names each button after the command text it inserts.
        b.commands->findChild<QPushButton *>(QStringLiteral("subject:"))->click();
        QCOMPARE(b.line->text(), after);
        // The cursor ends up behind the colon, ready for the value to be typed.
        QCOMPARE(b.line->cursorPosition(), after.size());
        // The panel was still open after the insertion; the same action that opened it closes it.
        b.line->actions().at(0)->trigger();
        QVERIFY(b.commands->isHidden());
    }

    // The label is kept up to date although the panel is never opened here. A command without a
    // value, such as "is:", gives no reading at all.
    void readingFollowsTheText()
    {
        Bar b;
        auto label = b.commands->findChild<QLabel *>(QStringLiteral("mLabel"));
        b.line->setText(QStringLiteral("subject:report is:unread"));
        QCOMPARE(label->text(), QStringLiteral("Subject contains report AND Mail is Unread"));
        b.line->setText(QStringLiteral("is:"));
        QVERIFY(label->text().isEmpty());
    }

    // The path is config, manager, then every living bar: the manager announces an identifier, and
    // each bar loads the filter for itself and passes it to its host.
    void savedFilterReachesEveryLine()
    {
        auto config = ZuvoSharedConfig::openConfig();
        ZuvoConfigGroup grp(config, QStringLiteral("Filter_0"));
        grp.writeEntry("name", QStringLiteral("Reports"));
        grp.writeEntry("identifier", QStringLiteral("RRRRRRRRRRRRRRRR"));
        grp.writeEntry("searchString", QStringLiteral("report"));
        // The count and the group go together: with NumberFilter at 1, Filter_0 is the one group
        // to be read.
        config->group(QStringLiteral("General")).writeEntry("NumberFilter", 1);

        Bar first;
        Bar second;
        QList<QString> received;
        // The receiver owns the filter and deletes it. Each bar therefore has to hand out an
        // object of its own; one shared by both bars would be deleted twice.
        const auto take = [&received](Filter *f) {
            received << f->searchString();
            delete f;
        };
        connect(&first.bar, &QuickSearchLine::activateFilter, this, take);
        connect(&second.bar, &QuickSearchLine::activateFilter, this, take);

        QMenu menu;
        FilterSavedManager::self()->fillMenu(&menu);
        menu.actions().first()->trigger();
        QCOMPARE(received, (QList<QString> { QStringLiteral("report"), QStringLiteral("report") }));

        received.clear();
        // Each call covers a single message, and one that does not arrive fails the test. There
        // are two calls because both bars try to load the unknown identifier and both warn.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("Impossible to load Filter from identifier :.*nothing")));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("Impossible to load Filter from identifier :.*nothing")));
        Q_EMIT FilterSavedManager::self()->activateFilter(QStringLiteral("nothing"));
        QVERIFY(received.isEmpty());

        // A bar whose host takes no filters drops them instead of losing them.
        {
            QuickSearchLine unconnected;
            QMenu again;
            FilterSavedManager::self()->fillMenu(&again);
            again.actions().first()->trigger();
            // Three bars hear the manager now, but only first and second have a receiver, so two
            // filters arrive.
            QCOMPARE(received.size(), 2);
            received.clear();
        }

        QSignalSpy save(&first.bar, &QuickSearchLine::saveFilter);
        auto filterMenu = first.line->findChild<FilterSavedMenu *>();
        // The menu is never opened here, so the signal that has it filled is emitted by hand.
        Q_EMIT filterMenu->aboutToShow();
        // Counted from the end, so entries further up do not shift the index.
        filterMenu->actions().at(filterMenu->actions().size() - 3)->trigger();
        QCOMPARE(save.size(), 1);

        // "Configure..." runs the configure dialog over the line, listing the saved filter.
        int listed = -1;
        // Queued first for the same reason as in history(): the dialog is modal and trigger()
        // returns only when it closes. That also keeps the captured references valid while the
        // lambda runs.
        QTimer::singleShot(0, qApp, [&listed, &first]() {
            auto dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->parentWidget(), first.line);
            listed = dlg->findChild<QListWidget *>(QStringLiteral("mListFiltersWidget"))->count();
            dlg->reject();
        });
        filterMenu->actions().last()->trigger();
        QCOMPARE(listed, 1);
    }

    void filterBackground()
    {
        Bar b;
        b.bar.setFilterMessageStatus({ MessageStatus::statusHam() });
        // The colour itself depends on the palette or scheme in use, so only the form of the sheet
        // is fixed: six lower-case hex digits.
        const QRegularExpression sheet(
            QStringLiteral("^QLineEdit\\{ background-color:#[0-9a-f]{6} \\}$"));
        QVERIFY2(sheet.match(b.line->styleSheet()).hasMatch(), qPrintable(b.line->styleSheet()));
        // Takes the background away by hand, so that the next check sees a new one and not the one
        // left from the status.
        b.line->setFilterActive(false);
        QVERIFY(b.line->styleSheet().isEmpty());

        QSignalSpy option(&b.bar, &QuickSearchLine::searchOptionChanged);
        b.against->findChildren<QToolButton *>().at(1)->click();
        QCOMPARE(option.size(), 1);
        QVERIFY(!b.line->styleSheet().isEmpty());

        b.line->setFilterActive(false);
        // Setting an option from code shows the buttons even though the line is empty, where
        // otherwise a text of three letters is needed.
        b.bar.setSearchOptions(SearchMessageByButtons::SearchAgainstCc);
        QVERIFY(b.against->isVisible());
        QCOMPARE(b.bar.searchOptions(),
            SearchMessageByButtons::SearchOptions(SearchMessageByButtons::SearchAgainstCc));
        QVERIFY(!b.line->styleSheet().isEmpty());

        b.bar.setContainsOutboundMessages(true);
        QVERIFY(b.bar.containsOutboundMessages());
        QVERIFY(b.against->containsOutboundMessages());
    }

    // The combo box appears only when the quick search is shown and there are entries as well; the
    // test takes away first one and then the other.
    void visibility()
    {
        Bar b;
        b.bar.changeQuicksearchVisibility(true);
        QVERIFY(b.combo->isHidden()); // no entries
        b.combo->addItem(QStringLiteral("all"));
        b.bar.changeQuicksearchVisibility(true);
        QVERIFY(!b.combo->isHidden());

        // The panel and the against buttons are brought up first, so that being hidden or left
        // alone afterwards can be told apart.
        b.line->actions().at(0)->trigger();
        b.bar.setSearchOptions(SearchMessageByButtons::SearchAgainstBody);
        b.bar.changeQuicksearchVisibility(false);
        QVERIFY(b.line->isHidden());
        QVERIFY(b.combo->isHidden());
        QVERIFY(b.states->isHidden());
        QVERIFY(b.commands->isHidden());
        QVERIFY(!b.against->isHidden()); // not touched
        // The box has an entry, but that alone must not bring it back while the quick search is
        // hidden.
        b.bar.updateComboboxVisibility();
        QVERIFY(b.combo->isHidden());
    }

    void focusAndShortcuts()
    {
        Bar b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.bar));
        // A widget has the focus only in the active window, so hasFocus() below would fail without
        // this.
        b.bar.activateWindow();
        b.bar.focusQuickSearch(QStringLiteral("from:joe"));
        QCOMPARE(b.line->text(), QStringLiteral("from:joe"));
        QTRY_VERIFY(b.line->hasFocus());
        // An empty text means focus only: what stands in the line is kept.
        b.bar.focusQuickSearch(QString());
        QCOMPARE(b.line->text(), QStringLiteral("from:joe"));

        for (QObject *target :
            { static_cast<QObject *>(&b.bar), static_cast<QObject *>(b.combo) }) {
            QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
            // A new event starts out accepted. Ignoring it first makes the check below prove that
            // the filter accepted it.
            override.ignore();
            QVERIFY(b.bar.eventFilter(target, &override));
            QVERIFY(override.isAccepted());
        }
        // An accepted override keeps a Delete shortcut from firing, and Qt then sends the key as
        // an ordinary press. The filter lets that press through to the combo box.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QVERIFY(!b.bar.eventFilter(b.combo, &press));
    }
};

ZUVO_TEST_GUI_MAIN(QuickSearchLineTest)
#include "tst_quicksearchline.moc"
