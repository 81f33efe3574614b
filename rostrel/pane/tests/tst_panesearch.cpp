// The quick search of the tabbed pane over a real store and its search index, typed as a user
// types it; Python's mailbox and email read the same mail and say which messages match.
#include "rostrel/model/item.h"
#include "rostrel/model/model.h"
#include "rostrel/pane/pane.h"
#include "rostrel/pane/widget.h"
#include "rostrel/search/quicksearchline.h"
#include "rostrel/view/view.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>

#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

using namespace Rostrel;

namespace
{
// The subjects of the messages the view shows: their rows and their ancestors' are not hidden.
QStringList shownSubjects(Core::View *view)
{
    // Depth-first walk with an explicit stack instead of recursion. The invalid index stands for
    // the root, so top-level rows are handled by the same loop as replies.
    QStringList subjects;
    Core::Model *model = view->model();
    std::vector<QModelIndex> pending { QModelIndex() };
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            // Skipping here also drops everything below the row, because its index is not pushed.
            // A matching reply under a hidden parent therefore does not count as shown.
            if (view->isRowHidden(row, parent)) {
                continue;
            }
            const QModelIndex index = model->index(row, 0, parent);
            const auto *item = static_cast<Core::Item *>(index.internalPointer());
            if (item->type() == Core::Item::Message) {
                subjects << item->subject();
            }
            // Messages are pushed as well as other items, since replies are children of the
            // message they answer.
            pending.push_back(index);
        }
    }
    // The stack takes the last pushed row first, so subjects are not collected in display order.
    // Sorting makes the list comparable with the sorted output of the Python script.
    subjects.sort();
    return subjects;
}
}

// The store, the monitor and the tree are built once and shared by all rows of the table, while
// each row opens a pane of its own and so starts with an empty search.
class PaneSearchTest : public QObject
{
    Q_OBJECT

    Olvenda::Collection mFolder;
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mHostSelection;

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_TOOL("python3");
        Olvenda::Testing::Store::reset();
        mFolder = Olvenda::Testing::Store::createCollection(QStringLiteral("phrases"));
        QCOMPARE(Olvenda::Testing::Store::importMbox(ZUVO_TEST_DATA("phrases.mbox"), mFolder), 4);
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        mMonitor->itemFetchScope().fetchFullPayload();
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        // The tree fills from the event loop, so this has to wait. A pane opened on a half-filled
        // tree might not find the folder yet.
        QTRY_VERIFY(mTree->isFullyPopulated());
        mHostSelection = std::make_unique<QItemSelectionModel>(mTree.get());
    }

    void cleanupTestCase()
    {
        // Reverse order of creation: the selection model points to the tree, and the tree to the
        // monitor.
        mHostSelection.reset();
        mTree.reset();
        mMonitor.reset();
    }

    void fieldPhrases_data()
    {
        // "typed" goes into the search line as one string. "judged" holds the same query split
        // into single terms, each passed to the script as an argument of its own.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("judged");
        QTest::newRow("a subject phrase")
            << QStringLiteral("subject:\"remote search\"")
            << QStringList { QStringLiteral("subject:\"remote search\"") };
        QTest::newRow("a body phrase, across a line break") << QStringLiteral(
            "body:\"review merge\"") << QStringList { QStringLiteral("body:\"review merge\"") };
        QTest::newRow("a subject phrase and a body word")
            << QStringLiteral("subject:\"remote search\" body:review")
            << QStringList { QStringLiteral("subject:\"remote search\""),
                   QStringLiteral("body:review") };
        // Without quotes the field prefix is expected to cover both words, each on its own:
        // "subject:remote search" is judged as subject:remote and subject:search, in any position.
        QTest::newRow("subject words without quotes")
            << QStringLiteral("subject:remote search")
            << QStringList { QStringLiteral("subject:remote"), QStringLiteral("subject:search") };
    }

    // A quoted phrase after a field prefix is a phrase of that field.
    void fieldPhrases()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, judged);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
            QStringList { ZUVO_TEST_DATA("phrasejudge.py"), ZUVO_TEST_DATA("phrases.mbox") }
                + judged);
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        // The script prints one subject per line; the empty piece after the last newline is
        // skipped.
        QStringList expected = QString::fromUtf8(python.readAllStandardOutput())
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        expected.sort();
        // Some match, and not all: the search must show a change.
        QVERIFY(!expected.isEmpty() && expected.size() < 4);

        Pane pane(false, mTree.get(), mHostSelection.get());
        pane.resize(900, 500);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.setCurrentFolder(
            mFolder, Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), mFolder));
        auto *tab = qobject_cast<Widget *>(pane.currentWidget());
        QVERIFY(tab);
        Core::View *view = tab->view();
        // All four messages must be visible before typing. Otherwise a short list could come from
        // loading that is still under way and pass for a search result.
        QTRY_VERIFY(!view->model()->isLoading() && shownSubjects(view).size() == 4);

        auto *edit = qobject_cast<QLineEdit *>(tab->quickSearchLine()->searchEdit());
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        // The search runs once typing pauses.
        QTRY_COMPARE_WITH_TIMEOUT(shownSubjects(view), expected, 10000);
        // The list could pass through the expected state on its way to another one. Comparing
        // again after a further 1.2 seconds requires the result to last.
        QTest::qWait(1200);
        QCOMPARE(shownSubjects(view), expected);
    }
};

ZUVO_TEST_GUI_MAIN(PaneSearchTest)

#include "tst_panesearch.moc"
