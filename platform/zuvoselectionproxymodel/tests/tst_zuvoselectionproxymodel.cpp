// The children of the selected folders as one flat list, kept right while the selection and the
// source tree change.
#include "testsupport/testenvironment.h"

#include "zuvoselectionproxymodel/zuvoselectionproxymodel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

namespace
{
// Adds a top-level row with the given children in column 0. The model owns the returned item, so
// the caller must not delete it.
QStandardItem *folder(QStandardItemModel *model, const QString &name, const QStringList &children)
{
    auto *item = new QStandardItem(name);
    for (const QString &child : children) {
        item->appendRow(new QStandardItem(child));
    }
    model->appendRow(item);
    return item;
}

// Reads column 0 only, in row order, so one comparison checks both content and order.
QStringList rows(const QAbstractItemModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out.append(model.index(row, 0).data().toString());
    }
    return out;
}
}

// Each test starts with a new tree, selection and proxy. A QAbstractItemModelTester listens to the
// proxy throughout, so a broken begin/end pair or a wrong row count fails a test even where no
// line checks for it.
class SelectionProxyModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Top-level rows are inbox 0, sent 1 and trash 2, with two, one and one children. Nothing is
    // selected yet, so the proxy starts empty.
    void init()
    {
        mSource = std::make_unique<QStandardItemModel>();
        mInbox = folder(
            mSource.get(), QStringLiteral("inbox"), { QStringLiteral("i1"), QStringLiteral("i2") });
        mSent = folder(mSource.get(), QStringLiteral("sent"), { QStringLiteral("s1") });
        mTrash = folder(mSource.get(), QStringLiteral("trash"), { QStringLiteral("t1") });
        mSelection = std::make_unique<QItemSelectionModel>(mSource.get());
        mProxy = std::make_unique<ZuvoSelectionProxyModel>(mSelection.get());
        mProxy->setFilterBehavior(ZuvoSelectionProxyModel::ChildrenOfExactSelection);
        mProxy->setSourceModel(mSource.get());
        mTester = std::make_unique<QAbstractItemModelTester>(
            mProxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Takes the objects down in the reverse order of init(), so that no observer outlives the
    // model it was built on.
    void cleanup()
    {
        mTester.reset();
        mProxy.reset();
        mSelection.reset();
        mSource.reset();
    }

    void showsTheChildrenOfTheSelectionInOrder()
    {
        QCOMPARE(mProxy->rowCount(), 0);
        QSignalSpy reset(mProxy.get(), &QAbstractItemModel::modelReset);
        mSelection->select(mSent->index(), QItemSelectionModel::Select);
        QCOMPARE(rows(*mProxy), QStringList({ QStringLiteral("s1") }));
        // Inbox stands above sent in the tree but is selected later, so its rows come second: the
        // order is that of the selection.
        mSelection->select(mInbox->index(), QItemSelectionModel::Select);
        QCOMPARE(rows(*mProxy),
            QStringList({ QStringLiteral("s1"), QStringLiteral("i1"), QStringLiteral("i2") }));
        // Each change of selection gives one reset, not row inserts.
        QCOMPARE(reset.size(), 2);
        // Proxy row 2 less the one row of sent leaves row 1 of inbox, which is i2.
        QCOMPARE(mProxy->mapToSource(mProxy->index(2, 0)), mInbox->child(1)->index());
        QCOMPARE(mProxy->mapFromSource(mInbox->child(0)->index()), mProxy->index(1, 0));
        QVERIFY(!mProxy->mapFromSource(mTrash->child(0)->index()).isValid());
        // The selected folder itself is not in the list, only its children are.
        QVERIFY(!mProxy->mapFromSource(mInbox->index()).isValid());

        mSelection->select(mSent->index(), QItemSelectionModel::Deselect);
        QCOMPARE(rows(*mProxy), QStringList({ QStringLiteral("i1"), QStringLiteral("i2") }));
        mSelection->clearSelection();
        QCOMPARE(mProxy->rowCount(), 0);
    }

    void forwardsChangesUnderTheSelection()
    {
        mSelection->select(mInbox->index(), QItemSelectionModel::Select);
        mSelection->select(mTrash->index(), QItemSelectionModel::Select);
        QSignalSpy inserted(mProxy.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(mProxy.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(mProxy.get(), &QAbstractItemModel::dataChanged);

        // Inbox fills proxy rows 0 and 1, so t2, row 1 of trash, arrives at 2 + 1 = 3. Argument 1
        // of the signal is the first row.
        mTrash->appendRow(new QStandardItem(QStringLiteral("t2")));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 3);
        mInbox->insertRow(0, new QStandardItem(QStringLiteral("i0")));
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 0);
        QCOMPARE(rows(*mProxy),
            QStringList({ QStringLiteral("i0"), QStringLiteral("i1"), QStringLiteral("i2"),
                QStringLiteral("t1"), QStringLiteral("t2") }));

        // Outside the selection: nothing.
        mSent->appendRow(new QStandardItem(QStringLiteral("s2")));
        QCOMPARE(inserted.size(), 2);

        // Inbox has three children by now, which puts row 0 of trash at proxy row 3.
        mTrash->child(0)->setText(QStringLiteral("t1 read"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), mProxy->index(3, 0));

        mInbox->removeRow(1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(rows(*mProxy),
            QStringList({ QStringLiteral("i0"), QStringLiteral("i2"), QStringLiteral("t1 read"),
                QStringLiteral("t2") }));
    }

    void aSelectedFolderThatGoesAwayTakesItsRows()
    {
        mSelection->select(mInbox->index(), QItemSelectionModel::Select);
        mSelection->select(mSent->index(), QItemSelectionModel::Select);
        // The removal happens one level above the listed rows, so the source sends no signal for
        // i1 and i2 themselves.
        mSource->removeRow(mInbox->row());
        QCOMPARE(rows(*mProxy), QStringList({ QStringLiteral("s1") }));
        // clear() resets the source, which leaves no root behind.
        mSource->clear();
        QCOMPARE(mProxy->rowCount(), 0);
    }

    void followsASelectionOnAProxyOfTheSource()
    {
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(mSource.get());
        // Descending order puts trash in row 0 of the sorted model, while it is row 2 of the
        // source.
        sorted.sort(0, Qt::DescendingOrder);
        QItemSelectionModel selection(&sorted);
        ZuvoSelectionProxyModel proxy(&selection);
        // The source here is the model below the sorting one, so selected indexes must be mapped
        // down one step before they can serve as roots.
        proxy.setSourceModel(mSource.get());
        QAbstractItemModelTester tester(
            &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        selection.select(sorted.index(0, 0), QItemSelectionModel::Select); // "trash"
        QCOMPARE(rows(proxy), QStringList({ QStringLiteral("t1") }));
        QCOMPARE(proxy.sourceRootIndexes(), QModelIndexList({ mTrash->index() }));
    }

private:
    std::unique_ptr<QStandardItemModel> mSource;
    std::unique_ptr<QItemSelectionModel> mSelection;
    std::unique_ptr<ZuvoSelectionProxyModel> mProxy;
    std::unique_ptr<QAbstractItemModelTester> mTester;
    // These three are borrowed from mSource. Removing a folder or clearing the model deletes the
    // item, so the pointer must not be used after that; init() sets them again.
    QStandardItem *mInbox = nullptr;
    QStandardItem *mSent = nullptr;
    QStandardItem *mTrash = nullptr;
};

ZUVO_TEST_CORE_MAIN(SelectionProxyModelTest)

#include "tst_zuvoselectionproxymodel.moc"
