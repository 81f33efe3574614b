/*
 * Checks the message list model on top of a real entity tree: a store with one folder, a monitor,
 * the tree model and a selection of that folder. The folder holds three mails, of which one
 * answers another, so the threaded list has two top rows and the flat one three. init() builds
 * this chain anew for every test and cleanup() takes it down in reverse. The model fills
 * asynchronously, so tests wait for a row count before they look up anything.
 */
#include "rostrel/model/messagemodel.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>
#include <zuvomime/message.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

using Rostrel::Core::Aggregation;

namespace
{
// Parses a mail file and stores it in the folder. The item is returned with the id the store gave
// it; if the file cannot be opened, the returned item is invalid.
Olvenda::Item storeFixture(const QString &name, const Olvenda::Collection &folder)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QStringLiteral("mails/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    auto payload = std::make_shared<ZuvoMime::Message>();
    payload->setContent(file.readAll());
    payload->parse();
    Olvenda::Item item(QStringLiteral("message/rfc822"));
    item.setPayload(payload);
    return Olvenda::Testing::Store::createItem(item, folder);
}
}

class MessageModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Olvenda::Testing::Store::reset();
        mInbox = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"));
        mInvoice = storeFixture(QStringLiteral("invoice.eml"), mInbox);
        mReply = storeFixture(QStringLiteral("reply.eml"), mInbox);
        mOther = storeFixture(QStringLiteral("nosubject.eml"), mInbox);
        QVERIFY(mOther.isValid());
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        // Items arrive with their whole payload, the parsed mail, and not just with their ids.
        mMonitor->itemFetchScope().fetchFullPayload();
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        // The folder has an index only once the tree knows it, so the selection below has to wait
        // for this.
        QTRY_VERIFY(mTree->isFullyPopulated());
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        mFolders->select(Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), mInbox),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void cleanup()
    {
        // The selection model works on the tree and the tree on the monitor, so they go in the
        // reverse order of their creation.
        mFolders.reset();
        mTree.reset();
        mMonitor.reset();
    }

    void needsBothInputs()
    {
        Rostrel::MessageModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        model.setEntityTreeModel(mTree.get());
        // Gives the event loop time for a fill that must not happen: the tree alone is not enough
        // without a selected folder.
        QTest::qWait(20);
        QCOMPARE(model.rowCount(), 0);
        model.setCollectionSelectionModel(mFolders.get());
        // Three mails make two rows, since the reply sits below the invoice.
        QTRY_COMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 1);
    }

    void threadLookups()
    {
        Rostrel::MessageModel model;
        model.setEntityTreeModel(mTree.get());
        model.setCollectionSelectionModel(mFolders.get());
        QTRY_COMPARE(model.rowCount(), 2);
        const QModelIndex reply = model.indexForItemId(mReply.id());
        QVERIFY(reply.isValid());
        const QModelIndex root = model.threadRoot(reply);
        // This role carries the store's item id. The root of a thread is its own root, and the ids
        // of a thread start with it.
        QCOMPARE(root.data(Qt::UserRole + 1).toLongLong(), mInvoice.id());
        QCOMPARE(model.threadRoot(root), root);
        QCOMPARE(model.threadItemIds(root), (QList<qint64> { mInvoice.id(), mReply.id() }));
        // Zero, a negative number and an id beyond those in the folder give an invalid index. An
        // invalid index, in turn, has no thread and no root.
        QVERIFY(!model.indexForItemId(0).isValid());
        QVERIFY(!model.indexForItemId(-5).isValid());
        QVERIFY(!model.indexForItemId(mOther.id() + 100).isValid());
        QVERIFY(model.threadItemIds(QModelIndex()).isEmpty());
        QVERIFY(!model.threadRoot(QModelIndex()).isValid());
    }

    void threadingChangeRefills()
    {
        Rostrel::MessageModel model;
        model.setEntityTreeModel(mTree.get());
        model.setCollectionSelectionModel(mFolders.get());
        QTRY_COMPARE(model.rowCount(), 2);
        model.setThreading(Aggregation::PerfectReferencesAndSubject);
        // Checked without waiting: this level of threading leaves the list as it is. Switching
        // threading off refills it, which takes time, and the reply becomes a third row.
        QCOMPARE(model.rowCount(), 2);
        model.setThreading(Aggregation::NoThreading);
        QCOMPARE(model.threading(), Aggregation::NoThreading);
        QTRY_COMPARE(model.rowCount(), 3);
    }

    void lostSelectionModelEmptiesList()
    {
        Rostrel::MessageModel model;
        model.setEntityTreeModel(mTree.get());
        model.setCollectionSelectionModel(mFolders.get());
        QTRY_COMPARE(model.rowCount(), 2);
        mFolders.reset();
        // Also checked without waiting: the list is empty as soon as the selection model is
        // destroyed. A new selection model fills it again.
        QCOMPARE(model.rowCount(), 0);
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        mFolders->select(Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), mInbox),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        model.setCollectionSelectionModel(mFolders.get());
        QTRY_COMPARE(model.rowCount(), 2);
    }

private:
    Olvenda::Collection mInbox;
    Olvenda::Item mInvoice;
    Olvenda::Item mReply;
    Olvenda::Item mOther;
    // Declared in the order in which they depend on each other, so that destruction, which runs
    // backwards, takes the selection first.
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mFolders;
};

ZUVO_TEST_CORE_MAIN(MessageModelTest)
#include "tst_messagemodel.moc"
