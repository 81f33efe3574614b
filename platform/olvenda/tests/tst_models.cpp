// The entity tree model and the proxies the message list stacks on it stay consistent models
// (checked by QAbstractItemModelTester) while folders and items are added, changed, moved and
// removed.
#include "testsupport/testenvironment.h"

#include "olvenda/entitymimetypefiltermodel.h"
#include "olvenda/entitytreemodel.h"
#include "olvenda/etmviewstatesaver.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/messageflags.h"
#include "olvenda/monitor.h"
#include "olvenda/selectionproxymodel.h"
#include "olvenda/storebackend_p.h"
#include "olvenda/testing/store.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvomime/message.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

using namespace Olvenda;

namespace
{
using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

// Builds an unsaved mail item whose payload is a parsed message. The tests recognise rows by the
// subject given here, because that is the text a row of the tree model shows.
Item message(const QString &subject)
{
    auto m = std::make_shared<ZuvoMime::Message>();
    // The empty line ends the headers. The content has to be set before parse() is called, since
    // that call turns it into the headers and body.
    m->setContent("Subject: " + subject.toUtf8() + "\nFrom: a@example.org\n\nbody\n");
    m->parse();
    Item item(QStringLiteral("message/rfc822"));
    item.setPayload<MessagePtr>(m);
    return item;
}

// Collects the first-column text of the direct children only, in row order. An invalid parent
// means the top level, so the default lists the root folders.
QStringList texts(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        out.append(model.index(row, 0, parent).data().toString());
    }
    return out;
}

// Every row below the parent, depth first, with its depth.
QStringList tree(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Both columns go into one entry, so a stale second column shows up as a difference too. A
        // row made by entityRow("r4", ...) reads "r4/r4-b".
        out.append(index.data().toString() + QLatin1Char('/')
            + index.siblingAtColumn(1).data().toString());
        // The recursion puts two spaces in front of the whole subtree once per level, so a
        // grandchild ends up with four. Comparing two of these lists therefore compares nesting as
        // well as order and text.
        for (const QString &below : tree(model, index)) {
            out.append(QLatin1String("  ") + below);
        }
    }
    return out;
}

// The same choice of rows, made by Qt's own filter proxy: what the filter must show.
class ReferenceFilter : public QSortFilterProxyModel
{
public:
    // Qt's proxy asks this for one row at a time and by default hides everything below a refused
    // row. A message under a folder row is therefore not shown, and the filter under test has to
    // agree.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        // The type is read from column 0 because entityRow() sets it on the first item only.
        const QString type = sourceModel()
                                 ->index(sourceRow, 0, sourceParent)
                                 .data(EntityTreeModel::MimeTypeRole)
                                 .toString();
        return type == QLatin1String("message/rfc822");
    }
};

// Makes one two-column row for a QStandardItemModel. The items have no owner until the caller
// inserts them into a model, which then takes them over.
QList<QStandardItem *> entityRow(const QString &name, bool isMessage)
{
    auto *first = new QStandardItem(name);
    first->setData(isMessage ? QStringLiteral("message/rfc822") : Collection::mimeType(),
        EntityTreeModel::MimeTypeRole);
    return { first, new QStandardItem(name + QLatin1String("-b")) };
}
}

// Each test starts from a fresh store with two folders and two messages, and from a populated
// model with a tester attached. The tester checks the model's signals and indexes during each
// change, so a test can fail even where its own comparisons hold.
class ModelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the changes made by another.
    void init()
    {
        Testing::Store::reset();
        mInbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        mArchive = Testing::Store::createCollection(QStringLiteral("archive"));
        mFirst = Testing::Store::createItem(message(QStringLiteral("first")), mInbox);
        mSecond = Testing::Store::createItem(message(QStringLiteral("second")), mInbox);
        // Notifications of the set-up must not reach the models made below.
        QTest::qWait(0);
        mMonitor = std::make_unique<Monitor>();
        mMonitor->setAllMonitored(true);
        // The rows are compared by subject, which is part of the payload, so the monitor is told
        // to fetch it in full.
        mMonitor->itemFetchScope().fetchFullPayload();
        mModel = std::make_unique<EntityTreeModel>(mMonitor.get());
        mTester = std::make_unique<QAbstractItemModelTester>(
            mModel.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model fills itself from the event loop. The tests look up rows straight away, so
        // they must not begin before this holds.
        QTRY_VERIFY(mModel->isFullyPopulated());
    }
    void cleanup()
    {
        // Taken down in the reverse order of creation: the tester watches the model, and the model
        // was built on the monitor.
        mTester.reset();
        mModel.reset();
        mMonitor.reset();
    }

    void showsFoldersAndItems()
    {
        QCOMPARE(
            texts(*mModel), QStringList({ QStringLiteral("inbox"), QStringLiteral("archive") }));
        const QModelIndex inbox = EntityTreeModel::modelIndexForCollection(mModel.get(), mInbox);
        QVERIFY(inbox.isValid());
        QCOMPARE(texts(*mModel, inbox),
            QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
        const QModelIndex first = mModel->index(0, 0, inbox);
        // An item row gives its own item under 258 and the folder it lies in under 267. A folder
        // row gives itself under 267 and an invalid item under 258, which is how the two kinds of
        // row are told apart.
        QCOMPARE(first.data(258).value<Item>().id(), mFirst.id());
        QCOMPARE(first.data(267).value<Collection>().id(), mInbox.id());
        QCOMPARE(inbox.data(267).value<Collection>().id(), mInbox.id());
        QVERIFY(!inbox.data(258).value<Item>().isValid());
        QCOMPARE(
            first.data(EntityTreeModel::MimeTypeRole).toString(), QStringLiteral("message/rfc822"));
        // Neither set-up message carries the Seen flag, so both count as unread.
        QCOMPARE(inbox.data(EntityTreeModel::UnreadCountRole).toLongLong(), 2);
        // A folder the model does not hold gives an invalid index. Passed on as a parent, such an
        // index would mean the top level, so callers have to check it.
        QVERIFY(!EntityTreeModel::modelIndexForCollection(mModel.get(), Collection(999)).isValid());
    }

    // Takes one model through additions, a flag change, a move and removals. The steps build on
    // each other: the folder made first is still needed when its parent is removed at the end.
    void followsChangesOfTheStore()
    {
        const Collection sub = Testing::Store::createCollection(QStringLiteral("lists"), mArchive);
        QTRY_VERIFY(EntityTreeModel::modelIndexForCollection(mModel.get(), sub).isValid());
        const Item third = Testing::Store::createItem(message(QStringLiteral("third")), sub);
        // The folder's index is looked up again on each try, since rows may change while the event
        // loop runs. An index that is not valid would count the top-level folders, which are two
        // and not one.
        QTRY_COMPARE(
            mModel->rowCount(EntityTreeModel::modelIndexForCollection(mModel.get(), sub)), 1);

        // A status write-back reaches the row as dataChanged, later, not inside the call.
        QSignalSpy changed(mModel.get(), &QAbstractItemModel::dataChanged);
        Item read = mFirst;
        read.setFlag(MessageFlags::Seen);
        new ItemModifyJob(read);
        QCOMPARE(changed.size(), 0);
        QTRY_VERIFY(!changed.isEmpty());
        const QModelIndex inbox = EntityTreeModel::modelIndexForCollection(mModel.get(), mInbox);
        QVERIFY(mModel->index(0, 0, inbox).data(258).value<Item>().hasFlag(MessageFlags::Seen));
        // One of the two messages is now Seen, so the folder's count has to fall from 2 to 1 along
        // with the row's own change.
        QCOMPARE(inbox.data(EntityTreeModel::UnreadCountRole).toLongLong(), 1);

        QSignalSpy moved(mModel.get(), &QAbstractItemModel::rowsMoved);
        QVERIFY(Testing::Store::moveItem(mSecond, mArchive));
        // The move has to arrive as a single rowsMoved. A removal followed by an insertion would
        // give the same rows, but would lose the selection and persistent indexes of the views.
        QTRY_COMPARE(moved.size(), 1);
        const QModelIndex archive
            = EntityTreeModel::modelIndexForCollection(mModel.get(), mArchive);
        // Folders stand before items among the children of a folder, so the sub-folder comes first
        // and the moved message after it.
        QCOMPARE(texts(*mModel, archive),
            QStringList({ QStringLiteral("lists"), QStringLiteral("second") }));

        QVERIFY(Testing::Store::removeItem(mFirst));
        QTRY_COMPARE(mModel->rowCount(inbox), 0);
        QVERIFY(Testing::Store::removeCollection(mArchive));
        QTRY_COMPARE(texts(*mModel), QStringList({ QStringLiteral("inbox") }));
        // The item lay two levels below the top, in the sub-folder of the removed folder. It must
        // no longer be found once the whole branch is gone.
        QVERIFY(EntityTreeModel::modelIndexesForItem(mModel.get(), third).isEmpty());
    }

    // A large folder hears of many removals at once (a selection deleted); whatever their order,
    // and with a folder added or an item moved among them, every row keeps saying where it is.
    void burstsOfRemovalsKeepEveryRowRight_data()
    {
        // The doomed numbers are rows of the inbox before anything is removed, from 0 to 21: the
        // two set-up messages and then m0 to m19.
        QTest::addColumn<QList<int>>("doomed");
        QTest::addColumn<bool>("addFolder");
        QTest::addColumn<bool>("moveOne");
        QTest::newRow("every third, in order")
            << QList<int>({ 0, 3, 6, 9, 12, 15, 18, 21 }) << false << false;
        QTest::newRow("backwards") << QList<int>({ 20, 17, 11, 5, 2, 1 }) << false << false;
        QTest::newRow("scattered") << QList<int>({ 7, 1, 19, 4, 13, 0, 21 }) << false << false;
        QTest::newRow("then a folder") << QList<int>({ 2, 9, 10, 16 }) << true << false;
        QTest::newRow("then a move") << QList<int>({ 3, 8, 14 }) << false << true;
    }
    void burstsOfRemovalsKeepEveryRowRight()
    {
        QFETCH(QList<int>, doomed);
        QFETCH(bool, addFolder);
        QFETCH(bool, moveOne);
        QList<Item> items { mFirst, mSecond };
        QStringList expected { QStringLiteral("first"), QStringLiteral("second") };
        for (int i = 0; i < 20; ++i) {
            const QString subject = QStringLiteral("m%1").arg(i);
            items << Testing::Store::createItem(message(subject), mInbox);
            expected << subject;
        }
        const QModelIndex inbox = EntityTreeModel::modelIndexForCollection(mModel.get(), mInbox);
        // The additions have to be in the model before the first removal, otherwise the burst
        // would be a mix of both.
        QTRY_COMPARE(mModel->rowCount(inbox), 22);

        // All in one go: the model hears of them in one burst.
        QStringList gone;
        // The event loop does not run inside this loop, so the notifications pile up. Going by
        // items.at(row) rather than by the model's current row keeps the numbers meaning the
        // original positions.
        for (int row : std::as_const(doomed)) {
            QVERIFY(Testing::Store::removeItem(items.at(row)));
            gone << expected.at(row);
        }
        if (moveOne) {
            // Position 5 is m3, after first, second, m0, m1 and m2. The data row that asks for the
            // move removes 3, 8 and 14, so the moved item is not one of the doomed.
            QVERIFY(Testing::Store::moveItem(items.at(5), mArchive));
            gone << expected.at(5);
        }
        if (addFolder) {
            Testing::Store::createCollection(QStringLiteral("sub"), mInbox);
        }
        // The subjects are unique, so removing by text takes out exactly the right entry, whatever
        // order the rows went in.
        for (const QString &subject : std::as_const(gone)) {
            expected.removeOne(subject);
        }
        if (addFolder) {
            // The folder is created last but is shown ahead of the items. With rows 2, 9, 10 and
            // 16 gone that leaves "sub" and 18 messages, 19 rows in all.
            expected.prepend(QStringLiteral("sub"));
        }
        QTRY_COMPARE(texts(*mModel, inbox), expected);
        // Right texts alone do not prove the bookkeeping. Each row must also name the inbox as its
        // parent and, looked up by its item, lead back to the same row number; a position left
        // over from before the burst would show here.
        for (int row = 0; row < mModel->rowCount(inbox); ++row) {
            const QModelIndex index = mModel->index(row, 0, inbox);
            QCOMPARE(mModel->parent(index), inbox);
            const Item item = index.data(EntityTreeModel::ItemRole).value<Item>();
            // The added sub-folder has no item to look up, so its row is left out of this check.
            if (item.isValid()) {
                const QModelIndexList found
                    = EntityTreeModel::modelIndexesForItem(mModel.get(), item);
                QCOMPARE(found.size(), 1);
                QCOMPARE(found.constFirst().row(), row);
            }
        }
        if (moveOne) {
            const QModelIndex archive
                = EntityTreeModel::modelIndexForCollection(mModel.get(), mArchive);
            QCOMPARE(texts(*mModel, archive), QStringList({ QStringLiteral("m3") }));
        }
    }

    // A large folder is shown a page at a time, each page one insertion, in stored order.
    void aLargeFolderIsInsertedPageByPage()
    {
        // The fixture's model hears of every new item one at a time; its checks are not the
        // point here.
        mTester.reset();
        Item::List stored;
        Item::List batch;
        for (int i = 0; i < 9000; ++i) {
            batch << message(QString::number(i));
        }
        QVERIFY(StoreBackend::self()->createItems(batch, mInbox, &stored).ok());
        // Lets the notifications of the 9000 new items go out before the second monitor exists.
        // That model should load them as stored content, not hear of them as additions, which
        // would upset the count of insertions.
        QTest::qWait(0);
        Monitor monitor;
        monitor.setAllMonitored(true);
        EntityTreeModel model(&monitor);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int insertions = 0;
        // Only insertions below a folder are counted; the folders themselves arrive under an
        // invalid parent. The archive is empty, so the count is that of the inbox's pages.
        connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &parent) { insertions += parent.isValid() ? 1 : 0; });
        QTRY_VERIFY(model.isFullyPopulated());
        const QModelIndex inbox = EntityTreeModel::modelIndexForCollection(&model, mInbox);
        QCOMPARE(model.rowCount(inbox), 9002);
        // The bounds do not fix a page size. They rule out one huge insertion as well as one
        // insertion per item: 9002 rows in 3 to 9 insertions.
        QVERIFY(insertions >= 3);
        QVERIFY(insertions < 10);
        // Samples ten rows, from 2 to 8975, instead of all of them. The two set-up messages hold
        // rows 0 and 1, so row 2 is the first stored item and the offset is 2.
        for (int row = 2; row < 9002; row += 997) {
            QCOMPARE(model.index(row, 0, inbox).data(EntityTreeModel::ItemIdRole).toLongLong(),
                stored.at(row - 2).id());
        }
    }

    // Stacks three layers: the folder selection, a proxy that shows the contents of the selected
    // folders, and a filter that lets only messages through. Both proxies have a tester of their
    // own, so a bad signal is caught in the layer that sent it.
    void theMessageListStackShowsTheSelectedFolders()
    {
        QItemSelectionModel folders(mModel.get());
        SelectionProxyModel selected(&folders);
        selected.setSourceModel(mModel.get());
        QAbstractItemModelTester selectedTester(
            &selected, QAbstractItemModelTester::FailureReportingMode::QtTest);
        EntityMimeTypeFilterModel messages;
        messages.addMimeTypeInclusionFilter(QStringLiteral("message/rfc822"));
        messages.setHeaderGroup(EntityMimeTypeFilterModel::ItemListHeaders);
        messages.setSourceModel(&selected);
        QAbstractItemModelTester messagesTester(
            &messages, QAbstractItemModelTester::FailureReportingMode::QtTest);

        const Collection sub = Testing::Store::createCollection(QStringLiteral("sub"), mInbox);
        // The sub-folder has to be a row of the model before the inbox is selected, or the count
        // of three below would depend on timing.
        QTRY_VERIFY(EntityTreeModel::modelIndexForCollection(mModel.get(), sub).isValid());
        folders.select(EntityTreeModel::modelIndexForCollection(mModel.get(), mInbox),
            QItemSelectionModel::Select);
        // The sub-folder is a row of the selection, not a message.
        QCOMPARE(selected.rowCount(), 3);
        QCOMPARE(
            texts(messages), QStringList({ QStringLiteral("first"), QStringLiteral("second") }));

        Testing::Store::createItem(message(QStringLiteral("new")), mInbox);
        // This folder is not selected, so its new message must not get into the list. It is seen
        // further down, once the archive is selected.
        Testing::Store::createItem(message(QStringLiteral("elsewhere")), mArchive);
        QTRY_COMPARE(texts(messages),
            QStringList(
                { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("new") }));
        QSignalSpy changed(&messages, &QAbstractItemModel::dataChanged);
        Item read = mSecond;
        read.setFlag(MessageFlags::Seen);
        Testing::Store::modifyItem(read);
        QTRY_VERIFY(!changed.isEmpty());
        // The row is counted in the filtered list, where the sub-folder takes no place: first is
        // 0, second is 1. Passing on the row number of the source model would be wrong here.
        QCOMPARE(changed.constFirst().at(0).value<QModelIndex>().row(), 1);
        QVERIFY(Testing::Store::moveItem(mFirst, mArchive));
        QTRY_COMPARE(
            texts(messages), QStringList({ QStringLiteral("second"), QStringLiteral("new") }));

        // ClearAndSelect drops the inbox from the selection, so its messages have to leave in the
        // same step. The moved message follows the one that was already in the archive.
        folders.select(EntityTreeModel::modelIndexForCollection(mModel.get(), mArchive),
            QItemSelectionModel::ClearAndSelect);
        QCOMPARE(
            texts(messages), QStringList({ QStringLiteral("elsewhere"), QStringLiteral("first") }));
        // The folder that is removed is the selected one, so the list has to empty without anybody
        // changing the selection.
        QVERIFY(Testing::Store::removeCollection(mArchive));
        QTRY_COMPARE(messages.rowCount(), 0);
    }

    // The message filter against Qt's own filter proxy over the same source, through random
    // insertions, removals (single rows in bursts, as when mail is deleted, and ranges), changes
    // of type, moves and sorting, in a flat list and in a tree; rows held by persistent indexes
    // follow.
    void theMessageFilterShowsWhatQtsFilterShows_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make a failing run repeatable. Each seed runs once flat and once as a tree,
        // six runs in all.
        for (quint32 seed : { 1u, 2u, 3u }) {
            QTest::addRow("flat %u", seed) << false << seed;
            QTest::addRow("tree %u", seed) << true << seed;
        }
    }
    void theMessageFilterShowsWhatQtsFilterShows()
    {
        QFETCH(bool, nested);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        int serial = 0;
        // Names are never used twice in a run, so equal texts in the two proxies mean the same
        // row.
        auto name = [&serial] { return QStringLiteral("r%1").arg(serial++); };
        QStandardItemModel source;
        source.setColumnCount(2);
        for (int i = 0; i < 40; ++i) {
            source.appendRow(entityRow(name(), random.bounded(5) != 0));
        }
        EntityMimeTypeFilterModel filter;
        filter.addMimeTypeExclusionFilter(Collection::mimeType());
        filter.addMimeTypeInclusionFilter(QStringLiteral("message/rfc822"));
        filter.setSourceModel(&source);
        QAbstractItemModelTester tester(
            &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ReferenceFilter reference;
        reference.setSourceModel(&source);
        // Both proxies take the rows already there when they get their source. A difference here
        // is in the first mapping, not in the handling of changes.
        QCOMPARE(tree(filter), tree(reference));

        // Any parent of the source, shown or not.
        auto anyParent = [&]() -> QModelIndex {
            QModelIndex parent;
            // Goes down one level with a chance of one in three and stops at a row without
            // children. In a flat run the root is returned at once, without drawing a random
            // number.
            while (nested && source.rowCount(parent) > 0 && random.bounded(3) == 0) {
                parent = source.index(int(random.bounded(source.rowCount(parent))), 0, parent);
            }
            return parent;
        };
        QList<QPersistentModelIndex> held;
        QList<QPersistentModelIndex> heldReference;
        for (int step = 0; step < 300; ++step) {
            const QModelIndex parent = anyParent();
            // The invalid index stands for the root, which itemFromIndex() cannot turn into an
            // item, so the invisible root is used instead.
            QStandardItem *parentItem
                = parent.isValid() ? source.itemFromIndex(parent) : source.invisibleRootItem();
            const int rows = parentItem->rowCount();
            const quint32 what = random.bounded(10);
            // Of ten draws, 0 to 2 insert, 3 to 5 remove single rows, 6 removes a range, 7 and 8
            // change a type, and 9 moves or sorts. An empty parent gets an insertion whatever was
            // drawn, so the other branches can count on at least one row.
            if (what < 3 || rows == 0) {
                const int at = int(random.bounded(rows + 1));
                const int count = 1 + int(random.bounded(3));
                for (int i = 0; i < count; ++i) {
                    parentItem->insertRow(at + i, entityRow(name(), random.bounded(5) != 0));
                }
            } else if (what < 6) {
                // A burst of single rows, every third one.
                for (int row = int(random.bounded(rows)); row < parentItem->rowCount(); row += 2) {
                    parentItem->removeRow(row);
                }
            } else if (what < 7) {
                const int row = int(random.bounded(rows));
                // The range is cut off at the last row: with 5 rows and a start at 4, at most one
                // is removed.
                parentItem->removeRows(row, qMin(rows - row, 1 + int(random.bounded(4))));
            } else if (what < 9) {
                QStandardItem *item = parentItem->child(int(random.bounded(rows)));
                const bool message = item->data(EntityTreeModel::MimeTypeRole).toString()
                    == QLatin1String("message/rfc822");
                // A folder row becomes a message, and a message becomes a folder about half the
                // time. In a tree the rows below it have to appear or vanish along with it.
                item->setData(message && random.bounded(2) == 0 ? Collection::mimeType()
                                                                : QStringLiteral("message/rfc822"),
                    EntityTreeModel::MimeTypeRole);
                // The second column gets a new text as well. That gives the filter a change
                // outside column 0 to pass on, and changes the key the sort below uses.
                parentItem->child(item->row(), 1)->setText(name());
            } else if (random.bounded(2) == 0) {
                const int from = int(random.bounded(rows));
                // The source reports this as a removal and an insertion, so indexes held on the
                // row become invalid in both proxies. The new place is drawn after the row was
                // taken out, hence from the remaining rows plus the end.
                const QList<QStandardItem *> taken = parentItem->takeRow(from);
                parentItem->insertRow(int(random.bounded(parentItem->rowCount() + 1)), taken);
            } else {
                // A layout change of the whole source.
                source.sort(1, random.bounded(2) == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
            }
            QCOMPARE(tree(filter), tree(reference));
            // Hold a few rows as a view would and check they stay on the same entity.
            if (step % 10 == 0 && filter.rowCount() > 0) {
                const int row = int(random.bounded(filter.rowCount()));
                // The comparison above has just shown both trees to be equal, so one row number
                // names the same entity in both proxies.
                held.append(filter.index(row, 0));
                heldReference.append(reference.index(row, 0));
            }
            for (int i = 0; i < held.size(); ++i) {
                // Qt's proxy decides whether a held row has survived. The row number is compared
                // only for surviving rows; the held indexes are all top-level ones, so row and
                // text are enough to place them.
                QCOMPARE(held.at(i).isValid(), heldReference.at(i).isValid());
                QCOMPARE(held.at(i).data().toString(), heldReference.at(i).data().toString());
                if (held.at(i).isValid()) {
                    QCOMPARE(held.at(i).row(), heldReference.at(i).row());
                }
            }
        }
    }

    void theViewStateSaverSelectsFoldersWhenTheyAppear()
    {
        QItemSelectionModel selection(mModel.get());
        auto *saver = new ETMViewStateSaver;
        saver->setSelectionModel(&selection);
        // The archive is already in the model, so this is the case where the saver does not have
        // to wait for a folder.
        saver->selectCollections(QList<Collection::Id>({ mArchive.id() }));
        QTRY_VERIFY(
            selection.isSelected(EntityTreeModel::modelIndexForCollection(mModel.get(), mArchive)));

        // A folder that is not there yet is selected once it is.
        auto *later = new ETMViewStateSaver;
        later->setSelectionModel(&selection);
        // The store knows the folder at once, but the model hears of it only when the event loop
        // runs. The key below, "c" followed by the folder's id, therefore names a folder that has
        // no row yet.
        Collection future = Testing::Store::createCollection(QStringLiteral("future"));
        later->setCurrentIndex(QStringLiteral("c%1").arg(future.id()));
        QTRY_COMPARE(selection.currentIndex(),
            EntityTreeModel::modelIndexForCollection(mModel.get(), future));
    }

private:
    // The store's handles from the set-up. Tests change copies of the items, so these keep the
    // state and revision they had at the start.
    Collection mInbox;
    Collection mArchive;
    Item mFirst;
    Item mSecond;
    // Declared in the order they depend on each other, so that destruction in reverse order would
    // also take the tester first and the monitor last.
    std::unique_ptr<Monitor> mMonitor;
    std::unique_ptr<EntityTreeModel> mModel;
    std::unique_ptr<QAbstractItemModelTester> mTester;
};

ZUVO_TEST_GUI_MAIN(ModelsTest)

#include "tst_models.moc"
