/*
 * Checks that threading by subject gives one and the same tree however the messages reach the
 * list. A Python script writes a mailbox together with the parent expected for each message, and
 * the mailbox is imported once into a store that all data rows share. Each row then opens a fresh
 * monitor, tree and widget, binds the list at a chosen moment of the read with a chosen fill
 * strategy, and waits for the fill to end. Store ids, sorted, link the list's items back to lines
 * of the script's answer, where the parents are compared.
 */
#include "rostrel/model/aggregation.h"
#include "rostrel/model/item.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/view/view.h"
#include "rostrel/view/widget.h"
#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/itemfetchscope.h>
#include <olvenda/messageparts.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Rostrel::Core;

namespace
{
// More than one page of the store's read, and enough that the list puts its newest rows on
// screen first.
constexpr int FolderSize = 5000;

// Counts the message items below the given one, not the item itself. Items of other types add
// nothing but are still descended into: a group header holding a thread root with two replies
// gives 3.
int messageItems(const Item *item)
{
    int n = 0;
    if (const QList<Item *> *children = item->childItems()) {
        for (const Item *child : *children) {
            n += (child->type() == Item::Message ? 1 : 0) + messageItems(child);
        }
    }
    return n;
}

// How much of the folder the tree has read when the storage model is built over it.
enum class Bind
{
    BeforeTheFirstPage,
    WithTheFirstPageIn,
    WithEveryRowIn,
};
}

// The test's data columns carry these types through QVariant, which needs them known as metatypes.
Q_DECLARE_METATYPE(Bind)
Q_DECLARE_METATYPE(Rostrel::Core::Aggregation::FillViewStrategy)

// Replies known to their thread only by their subject, in a real store, listed as a client lists
// them: however the list hears of the messages (page by page while the store reads them, newest
// rows first, in one batch), every message ends under the parent its subject and date give it,
// so that the same mail gives the same tree on every load.
class SubjectThreadsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mWork;
    // Created once in initTestCase() and reused by every data row.
    Olvenda::Collection mFolder;
    // Each message's parent by line of the judge, in the store's order; -1 for a thread root.
    QList<int> mExpected;
    // Store ids in ascending order, parallel to mExpected: the message with id mIds[i] has its
    // expected parent in mExpected[i].
    QList<qint64> mIds;
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    // The tree is built over the monitor and this selection over the tree, so the three are
    // released in the opposite order.
    std::unique_ptr<QItemSelectionModel> mFolders;
    Widget *mWidget = nullptr;

    // Returns once the folders are known; the messages may still be arriving, which is what the
    // different binding moments rely on.
    void openTree()
    {
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        mMonitor->itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        QSignalSpy folders(mTree.get(), &Olvenda::EntityTreeModel::collectionTreeFetched);
        QVERIFY(folders.wait(30000));
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        const QModelIndex index
            = Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), mFolder);
        QVERIFY(index.isValid());
        // The storage model is handed this selection, so the folder is selected before one is
        // built.
        mFolders->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_TOOL("python3");
        const QString mbox = mWork.filePath(QStringLiteral("subjects.mbox"));
        const QString parents = mWork.filePath(QStringLiteral("subjects.parents"));
        QProcess gen;
        // The script writes two files: the mailbox and, line by line, the parent of each message.
        gen.start(QStringLiteral("/usr/bin/python3"),
            { ZUVO_TEST_DATA("subjectthreads.py"), QString::number(FolderSize), mbox, parents });
        QVERIFY(gen.waitForFinished(120000));
        QCOMPARE(gen.exitCode(), 0);
        QFile file(parents);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.isEmpty()) {
                // A "-" is stored as -1 and "12" as 12. The empty piece that split() leaves after
                // the last newline is skipped, or the count would be one too high.
                mExpected << (line == "-" ? -1 : line.toInt());
            }
        }
        QCOMPARE(mExpected.size(), FolderSize);
        // The judge's own check of the mbox: Python's mailbox reads as many messages.
        QProcess count;
        count.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import mailbox,sys; print(len(mailbox.mbox(sys.argv[1])))"),
                mbox });
        QVERIFY(count.waitForFinished(120000));
        QCOMPARE(count.readAllStandardOutput().trimmed().toInt(), FolderSize);

        QVERIFY(Olvenda::Testing::Store::open(
            QDir(ZuvoTest::testRoot()).filePath(QStringLiteral("subjects.sqlite"))));
        mFolder = Olvenda::Testing::Store::createCollection(QStringLiteral("subjects"));
        QCOMPARE(Olvenda::Testing::Store::importMbox(mbox, mFolder), FolderSize);
        // The store numbers the messages in the order of the file.
        for (const Olvenda::Item &item : Olvenda::Testing::Store::items(mFolder)) {
            mIds << item.id();
        }
        // Sorting makes the index equal the line in the file whatever order the store returned the
        // items in.
        std::sort(mIds.begin(), mIds.end());
        QCOMPARE(mIds.size(), FolderSize);
    }

    // Runs before every data row, so no row inherits a widget from the one before.
    void init()
    {
        mWidget = new Widget(nullptr);
        mWidget->resize(900, 600);
        mWidget->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWidget));
    }

    void cleanup()
    {
        // The widget goes first, while the tree and selection its storage model was built over
        // still exist.
        delete mWidget;
        mWidget = nullptr;
        mFolders.reset();
        mTree.reset();
        mMonitor.reset();
    }

    // Rows run in this order: the first finds no threading cache, the others the one the fill
    // before them left.
    void everyLoadGivesTheSameTree_data()
    {
        QTest::addColumn<Bind>("bind");
        QTest::addColumn<Aggregation::FillViewStrategy>("strategy");
        QTest::newRow("bound before the first page, interactive slices")
            << Bind::BeforeTheFirstPage << Aggregation::FavorInteractivity;
        QTest::newRow("bound with the first page in, newest rows first")
            << Bind::WithTheFirstPageIn << Aggregation::FavorInteractivity;
        QTest::newRow("every row in, newest rows first")
            << Bind::WithEveryRowIn << Aggregation::FavorInteractivity;
        QTest::newRow("every row in, fast slices")
            << Bind::WithEveryRowIn << Aggregation::FavorSpeed;
        QTest::newRow("every row in, one batch")
            << Bind::WithEveryRowIn << Aggregation::BatchNoInteractivity;
        QTest::newRow("bound before the first page, one batch")
            << Bind::BeforeTheFirstPage << Aggregation::BatchNoInteractivity;
    }
    void everyLoadGivesTheSameTree()
    {
        QFETCH(Bind, bind);
        QFETCH(Aggregation::FillViewStrategy, strategy);
        // Only the fill strategy differs between rows; grouping, threading and sorting stay fixed,
        // so one list of expected parents serves them all.
        auto *aggregation = new Aggregation(QStringLiteral("subject threads"), QString(),
            Aggregation::GroupByDate, Aggregation::ExpandRecentGroups,
            Aggregation::PerfectReferencesAndSubject, Aggregation::MostRecentMessage,
            Aggregation::ExpandThreadsWithUnreadOrImportantMessages, strategy, false);
        Manager::instance()->addAggregation(aggregation);
        // Saved for the folder before the widget gets its storage model, so the choice is in place
        // when the fill begins.
        Manager::instance()->saveAggregationForStorageModel(mFolder, aggregation->id(), true);

        openTree();
        if (bind == Bind::WithTheFirstPageIn) {
            // The spy is created before the event loop runs again, so the first inserted rows
            // cannot slip past it.
            QSignalSpy rows(mTree.get(), &QAbstractItemModel::rowsInserted);
            QVERIFY(rows.wait(60000));
        } else if (bind == Bind::WithEveryRowIn) {
            QTRY_VERIFY_WITH_TIMEOUT(mTree->isFullyPopulated(), 120000);
        }
        auto *storage = new Rostrel::StorageModel(mTree.get(), mFolders.get(), mWidget);
        // Confirms that the row tests the moment it names: the read must still be going on unless
        // every row was waited for.
        QCOMPARE(storage->isPopulating(), bind != Bind::WithEveryRowIn);
        mWidget->setStorageModel(storage);
        Model *model = mWidget->view()->model();
        // All three conditions are needed before comparing: the store is read, the model is idle,
        // and every message has its place in the tree.
        QTRY_VERIFY_WITH_TIMEOUT(mTree->isFullyPopulated() && !model->isLoading()
                && messageItems(model->rootItem()) == FolderSize,
            240000);

        // Turns a store id into a line number, the unit in which the expected parents are given.
        QHash<qint64, int> lineOf;
        for (int i = 0; i < mIds.size(); ++i) {
            lineOf.insert(mIds.at(i), i);
        }
        QStringList wrong;
        // Counts replies the list placed with an imperfect parent; more than 500 of the 5000 are
        // required below.
        int bySubject = 0;
        for (int r = 0; r < FolderSize; ++r) {
            const MessageItem *mi = model->messageItemForStorageRow(r);
            QVERIFY(mi);
            const int line = lineOf.value(mi->itemId(), -1);
            QVERIFY(line >= 0);
            const Item *parent = mi->parent();
            // A message whose parent is no message counts as a thread root, -1. A parent message
            // with an unknown id gives -2, which matches no expected value and is therefore
            // reported. If the parent is the message at mIds[12], the result is 12.
            const int got = parent && parent->type() == Item::Message
                ? lineOf.value(static_cast<const MessageItem *>(parent)->itemId(), -2)
                : -1;
            const int want = mExpected.at(line);
            if (want >= 0 && mi->threadingStatus() == MessageItem::ImperfectParentFound) {
                ++bySubject;
            }
            // Mismatches are collected rather than failing at once, so the report can give their
            // total and the first eight.
            if (got != want) {
                wrong << QStringLiteral("%1 \"%2\": under %3, not %4")
                             .arg(line)
                             .arg(mi->subject())
                             .arg(got)
                             .arg(want);
            }
        }
        QVERIFY2(wrong.isEmpty(),
            qPrintable(QString::number(wrong.size()) + QLatin1String(" misplaced: ")
                + wrong.mid(0, 8).join(QLatin1String("; "))));
        // The folder tests what it is meant to: many replies found by their subject alone.
        QVERIFY2(bySubject > FolderSize / 10, qPrintable(QString::number(bySubject)));
        mWidget->setStorageModel(nullptr);
        // The manager is shared by all rows, so the folder's entry is overwritten here; the next
        // row saves its own before binding.
        Manager::instance()->saveAggregationForStorageModel(mFolder, QString(), false);
    }
};

ZUVO_TEST_GUI_MAIN(SubjectThreadsTest)
#include "tst_subjectthreads.moc"
