/*
 * Drives the aggregation editor and the combo box helpers of OptionChoices on their own, with no
 * dialog or manager around them. The editor tests show a set that lives on the stack, change
 * fields through the widgets and read the set back. The combo box choices reach the set when
 * storeFields is called, while a typed name reaches it at each keystroke. Boxes are found by the
 * text of the label beside them, so changing a label in the editor breaks the tests that look for
 * it.
 */
#include "rostrel/editors/aggregationeditor.h"
#include "rostrel/editors/optionchoices.h"
#include "rostrel/model/aggregation.h"
#include "testsupport/testenvironment.h"

#include <zuvowidgetsaddons/zuvotextedit.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace
{
// Searches each grid layout below the editor for a label with exactly this text, colon included,
// and returns the combo box in column 1 of the same row. Gives null when no label matches or when
// that cell holds another kind of widget.
QComboBox *box(AggregationEditor &editor, const char *label)
{
    // The boxes sit in the grid cell right of their label.
    for (auto *grid : editor.findChildren<QGridLayout *>()) {
        for (int i = 0; i < grid->count(); ++i) {
            auto l = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
            // Spacers and nested layouts have no widget, so the cast gives null for them and they
            // are passed over here.
            if (l && l->text() == QLatin1String(label)) {
                int row, col, rs, cs;
                grid->getItemPosition(i, &row, &col, &rs, &cs);
                return qobject_cast<QComboBox *>(grid->itemAtPosition(row, 1)->widget());
            }
        }
    }
    return nullptr;
}

// Lists the item data in display order. Data that is not an integer comes out as 0, the value the
// placeholder entry also carries.
QList<int> values(const QComboBox *b)
{
    QList<int> ret;
    for (int i = 0; i < b->count(); ++i) {
        ret << b->itemData(i).toInt();
    }
    return ret;
}

// Acts like a user's choice. An index set by the program does not make QComboBox emit activated,
// so the signal is sent by hand; otherwise boxes that depend on this one would keep their old
// options. A value that is not offered fails the check before anything is changed.
void choose(QComboBox *b, int value)
{
    const int index = b->findData(value);
    QVERIFY(index >= 0);
    b->setCurrentIndex(index);
    Q_EMIT b->activated(index);
}

// The description holds tags and an ampersand, so a round trip that took it for rich text would
// show. The leader and expand policies differ from the values stored once their boxes are reduced,
// so a reset can be told from a value left alone.
Aggregation dateThreads(bool readOnly = false)
{
    return Aggregation(QStringLiteral("Dated"), QStringLiteral("<b>not bold</b> & more"),
        Aggregation::GroupByDate, Aggregation::ExpandRecentGroups,
        Aggregation::PerfectAndReferences, Aggregation::MostRecentMessage,
        Aggregation::AlwaysExpandThreads, Aggregation::FavorSpeed, readOnly);
}
}

class AggregationEditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fillChoices_data()
    {
        QTest::addColumn<QList<int>>("options");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("kept when still offered") << QList<int> { 5, 7, 9 } << 7 << 7 << true;
        QTest::newRow("first when no longer offered") << QList<int> { 5, 9 } << 7 << 5 << true;
        QTest::newRow("single choice is disabled") << QList<int> { 7 } << 7 << 7 << false;
        QTest::newRow("no options give the placeholder") << QList<int> {} << 7 << 0 << false;
    }
    void fillChoices()
    {
        QFETCH(QList<int>, options);
        QFETCH(int, selected);
        QFETCH(int, expectedValue);
        QFETCH(bool, enabled);

        QComboBox b;
        // The first fill offers 1 and 7 and sets up the earlier selection, 7. The second fill must
        // keep it if it can: { 5, 7, 9 } stays on 7, while { 5, 9 } drops to its first entry, 5.
        OptionChoices::fillChoices(&b, { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 7 } });
        OptionChoices::chooseValue(&b, selected);
        QList<QPair<QString, int>> pairs;
        for (int v : options) {
            pairs.append({ QString::number(v), v });
        }
        OptionChoices::fillChoices(&b, pairs);
        // No row expects the fallback -5. The 0 of the empty list therefore has to come from the
        // data of the "-" entry.
        QCOMPARE(OptionChoices::chosenValue(&b, -5), expectedValue);
        QCOMPARE(b.isEnabled(), enabled);
        if (options.isEmpty()) {
            QCOMPARE(b.count(), 1);
            QCOMPARE(b.itemText(0), QStringLiteral("-"));
        }
        // A disabled box comes back once it offers a choice again.
        OptionChoices::fillChoices(&b, { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 2 } });
        QVERIFY(b.isEnabled());
    }

    // The fallback 42 is returned both for an empty box and for an entry whose data, "x", is no
    // number. Choosing a value that no entry holds leaves the current row where it was.
    void chosenValueWithoutInteger()
    {
        QComboBox b;
        QCOMPARE(OptionChoices::chosenValue(&b, 42), 42);
        b.addItem(QStringLiteral("text"), QStringLiteral("x"));
        QCOMPARE(OptionChoices::chosenValue(&b, 42), 42);
        OptionChoices::chooseValue(&b, 3);
        QCOMPARE(b.currentIndex(), 0);
    }

    void constructionStartsWithPlaceholders()
    {
        AggregationEditor editor(nullptr);
        for (const char *label :
            { "Group expand policy:", "Thread leader:", "Thread expand policy:" }) {
            QComboBox *b = box(editor, label);
            QVERIFY2(b, label);
            QCOMPARE(values(b), QList<int> { 0 });
            QVERIFY(!b->isEnabled());
        }
        QCOMPARE(editor.count(), 3);
    }

    void showAndStoreRoundTrip()
    {
        AggregationEditor editor(nullptr);
        Aggregation set = dateThreads();
        editor.showAggregation(&set);
        QCOMPARE(editor.shownAggregation(), &set);
        QCOMPARE(editor.nameField()->text(), QStringLiteral("Dated"));
        QCOMPARE(OptionChoices::chosenValue(box(editor, "Thread leader:"), -1),
            int(Aggregation::MostRecentMessage));
        QCOMPARE(OptionChoices::chosenValue(box(editor, "Group expand policy:"), -1),
            int(Aggregation::ExpandRecentGroups));

        // Storing untouched fields must give back the same set. The copy is needed because
        // storeFields writes into the very object being compared.
        const Aggregation before = set;
        editor.storeFields();
        QCOMPARE(set.saveToString(), before.saveToString());
        // Markup-looking text is plain text both ways.
        QCOMPARE(set.description(), QStringLiteral("<b>not bold</b> & more"));
    }

    // Switching threading off leaves both dependent boxes with the single value 0 and disables
    // them. The earlier MostRecentMessage and AlwaysExpandThreads must not survive the store, even
    // though the user never touched those two boxes.
    void threadingNoneStoresZero()
    {
        AggregationEditor editor(nullptr);
        Aggregation set = dateThreads();
        editor.showAggregation(&set);
        choose(box(editor, "Threading:"), Aggregation::NoThreading);
        for (const char *label : { "Thread leader:", "Thread expand policy:" }) {
            QCOMPARE(values(box(editor, label)), QList<int> { 0 });
            QVERIFY(!box(editor, label)->isEnabled());
        }
        QCOMPARE(set.threading(),
            Aggregation::PerfectAndReferences); // nothing written before storeFields
        editor.storeFields();
        QCOMPARE(set.threading(), Aggregation::NoThreading);
        QCOMPARE(set.threadLeader(), Aggregation::TopmostMessage);
        QCOMPARE(set.threadExpandPolicy(), Aggregation::NeverExpandThreads);
    }

    // The set starts with MostRecentMessage and ExpandRecentGroups. Grouping by sender leaves
    // TopmostMessage as the one leader, so the box falls back to it and is disabled, and the group
    // policy ends as NeverExpandGroups.
    void senderGroupingDropsMostRecentLeader()
    {
        AggregationEditor editor(nullptr);
        Aggregation set = dateThreads();
        editor.showAggregation(&set);
        choose(box(editor, "Grouping:"), Aggregation::GroupBySender);
        QComboBox *leader = box(editor, "Thread leader:");
        QCOMPARE(values(leader), QList<int> { Aggregation::TopmostMessage });
        QVERIFY(!leader->isEnabled());
        editor.storeFields();
        QCOMPARE(set.threadLeader(), Aggregation::TopmostMessage);
        QCOMPARE(set.groupExpandPolicy(), Aggregation::NeverExpandGroups);
    }

    void readOnlySetKeepsItsValues()
    {
        AggregationEditor editor(nullptr);
        // A built-in set may hold a value the options of its grouping do not offer.
        Aggregation set(QStringLiteral("Built in"), QString(), Aggregation::GroupBySender,
            Aggregation::AlwaysExpandGroups, Aggregation::PerfectOnly,
            Aggregation::MostRecentMessage, Aggregation::AlwaysExpandThreads,
            Aggregation::BatchNoInteractivity, true);
        // With this grouping the leader box cannot show MostRecentMessage, so writing the boxes
        // back would change the set. Comparing the saved strings proves that storeFields leaves a
        // read-only set alone.
        const QString before = set.saveToString();
        editor.showAggregation(&set);
        QVERIFY(editor.nameField()->isReadOnly());
        QVERIFY(editor.descriptionField()->isReadOnly());
        QVERIFY(!box(editor, "Grouping:")->isEnabled());
        QVERIFY(!box(editor, "Fill view strategy:")->isEnabled());
        editor.storeFields();
        QCOMPARE(set.saveToString(), before);

        // The same editor is used again to prove that the locks of the built-in set are lifted for
        // the next one.
        Aggregation writable = dateThreads();
        editor.showAggregation(&writable);
        QVERIFY(!editor.nameField()->isReadOnly());
        QVERIFY(box(editor, "Grouping:")->isEnabled());
    }

    void writableNoGroupingShowsEnabledPlaceholder()
    {
        AggregationEditor editor(nullptr);
        Aggregation set;
        editor.showAggregation(&set);
        QComboBox *expand = box(editor, "Group expand policy:");
        QCOMPARE(values(expand), QList<int> { 0 });
        QVERIFY(expand->isEnabled());
        choose(box(editor, "Grouping:"), Aggregation::GroupByDate);
        QCOMPARE(values(expand).size(), 3);
        QVERIFY(expand->isEnabled());
        choose(box(editor, "Grouping:"), Aggregation::NoGrouping);
        // The box holds one entry again, as it did at the start, but is now disabled. The enabled
        // state differs between showing a set and choosing a grouping by hand, and the test fixes
        // both.
        QVERIFY(!expand->isEnabled());
    }

    void typingRenamesOnlyAShownSet()
    {
        AggregationEditor editor(nullptr);
        QSignalSpy spy(&editor, &AggregationEditor::aggregationNameChanged);
        editor.showAggregation(nullptr);
        QVERIFY(!editor.isEnabled());
        // Showing no set disables the editor, and a disabled field takes no keys. It is enabled by
        // force so that the key arrives and the missing signal means something.
        editor.setEnabled(true);
        QTest::keyClicks(editor.nameField(), QStringLiteral("x"));
        QCOMPARE(spy.count(), 0);

        Aggregation set = dateThreads();
        editor.showAggregation(&set);
        QCOMPARE(spy.count(), 0); // set by the program
        editor.nameField()->selectAll();
        QTest::keyClicks(editor.nameField(), QStringLiteral("Mine"));
        QCOMPARE(set.name(), QStringLiteral("Mine"));
        // Selecting all makes the first key replace "Dated", so the name runs through M, Mi, Min
        // and Mine: four changes, four signals. The set already has its new name without a call to
        // storeFields.
        QCOMPARE(spy.count(), 4);
    }
};

// The include of the moc file must stay below, because the Q_OBJECT class is declared in this
// source file.
ZUVO_TEST_GUI_MAIN(AggregationEditorTest)
#include "tst_aggregationeditor.moc"
