#include "rostrel/model/aggregation.h"
#include "rostrel/model/filter.h"
#include "rostrel/model/item.h"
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
#include <zuvomime/message.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Rostrel::Core;

namespace
{
constexpr int FolderSize = 10000;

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

// What the list shows of each message, by store item id: sender, receiver, subject, date and
// the parent's item id.
QHash<qint64, QString> rowsOf(Model *model, int rows)
{
    QHash<qint64, QString> shown;
    for (int r = 0; r < rows; ++r) {
        const MessageItem *mi = model->messageItemForStorageRow(r);
        if (!mi) {
            continue;
        }
        const Item *parent = mi->parent();
        const qint64 parentId = parent && parent->type() == Item::Message
            ? static_cast<const MessageItem *>(parent)->itemId()
            : 0;
        shown.insert(mi->itemId(),
            QStringList { mi->sender(), mi->receiver(), mi->subject(), QString::number(mi->date()),
                QString::number(parentId) }
                .join(QLatin1Char('|')));
    }
    return shown;
}

// Each message's parent in the list, by store item id (0 for a thread root).
QHash<qint64, qint64> parentsOf(Model *model, int rows)
{
    QHash<qint64, qint64> parents;
    for (int r = 0; r < rows; ++r) {
        const MessageItem *mi = model->messageItemForStorageRow(r);
        if (!mi) {
            continue;
        }
        const Item *parent = mi->parent();
        parents.insert(mi->itemId(),
            parent && parent->type() == Item::Message
                ? static_cast<const MessageItem *>(parent)->itemId()
                : 0);
    }
    return parents;
}
}

// A generated threaded folder of ten thousand messages in a real store, listed as a client does
// on start: the folder tree reads the heads page by page while the list fills.
class LargeFolderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mWork;
    Olvenda::Collection mFolder;
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mFolders;
    Widget *mWidget = nullptr;

    // The store's tree over a new monitor, its folders in and its items still being read: the
    // head of each message, or (`whole`) each whole message, as a client that does not limit the
    // list to heads has it.
    void openTree(bool whole = false)
    {
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        if (whole) {
            mMonitor->itemFetchScope().fetchFullPayload();
        } else {
            mMonitor->itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
        }
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        QSignalSpy folders(mTree.get(), &Olvenda::EntityTreeModel::collectionTreeFetched);
        QVERIFY(folders.wait(30000));
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        const QModelIndex index
            = Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), mFolder);
        QVERIFY(index.isValid());
        mFolders->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    Rostrel::StorageModel *bind()
    {
        auto *storage = new Rostrel::StorageModel(mTree.get(), mFolders.get(), mWidget);
        mWidget->setStorageModel(storage);
        return storage;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_TOOL("python3");
        const QString mbox = mWork.filePath(QStringLiteral("threaded.mbox"));
        QProcess gen;
        gen.start(QStringLiteral("/usr/bin/python3"),
            { ZUVO_TEST_DATA("threadedmbox.py"), QString::number(FolderSize), mbox,
                mWork.filePath(QStringLiteral("threaded.parents")) });
        QVERIFY(gen.waitForFinished(120000));
        QCOMPARE(gen.exitCode(), 0);
        QVERIFY(Olvenda::Testing::Store::open(
            QDir(ZuvoTest::testRoot()).filePath(QStringLiteral("large.sqlite"))));
        mFolder = Olvenda::Testing::Store::createCollection(QStringLiteral("threaded"));
        QCOMPARE(Olvenda::Testing::Store::importMbox(mbox, mFolder), FolderSize);
    }

    void init()
    {
        mWidget = new Widget(nullptr);
        mWidget->resize(900, 600);
        mWidget->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWidget));
    }

    void cleanup()
    {
        delete mWidget;
        mWidget = nullptr;
        mFolders.reset();
        mTree.reset();
        mMonitor.reset();
    }

    void loadingUntilTheLastMessage_data()
    {
        QTest::addColumn<bool>("afterFirstPage");
        QTest::newRow("bound before any message is read") << false;
        QTest::newRow("bound with the first page in") << true;
    }
    // A host that selects a message "when loaded" must find the whole folder there: the list
    // loads until the last message read from the store is placed, though the fill runs dry
    // between two pages of the read.
    void loadingUntilTheLastMessage()
    {
        QFETCH(bool, afterFirstPage);
        openTree();
        if (afterFirstPage) {
            QSignalSpy rows(mTree.get(), &QAbstractItemModel::rowsInserted);
            QVERIFY(rows.wait(60000));
        }
        Rostrel::StorageModel *storage = bind();
        QVERIFY(storage->isPopulating());
        QCOMPARE(storage->rowCount() > 0, afterFirstPage);
        QVERIFY(storage->rowCount() < FolderSize);
        Model *model = mWidget->view()->model();
        QVERIFY(model->isLoading());
        QSignalSpy populated(storage, &Rostrel::Core::StorageModel::populated);
        QElapsedTimer clock;
        clock.start();
        while (model->isLoading() && clock.elapsed() < 240000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QVERIFY(!model->isLoading());
        QCOMPARE(storage->rowCount(), FolderSize);
        QCOMPARE(messageItems(model->rootItem()), FolderSize);
        QCOMPARE(populated.size(), 1);
        QVERIFY(!storage->isPopulating());
    }

    // The tree depends on the messages, not on the order the list heard of them nor on what the
    // threading cache remembered of an earlier fill.
    void sameTreeOnReload()
    {
        // The first fill hears of the messages page by page as the store reads them; the reload
        // finds them all there.
        openTree();
        bind();
        Model *model = mWidget->view()->model();
        QTRY_VERIFY_WITH_TIMEOUT(mTree->isFullyPopulated() && !model->isLoading()
                && messageItems(model->rootItem()) == FolderSize,
            240000);
        const QHash<qint64, qint64> first = parentsOf(model, FolderSize);
        QCOMPARE(first.size(), FolderSize);
        int threaded = 0;
        for (qint64 parent : first) {
            threaded += parent != 0 ? 1 : 0;
        }
        QVERIFY2(threaded > FolderSize / 2, qPrintable(QString::number(threaded)));
        // A new storage model over the same folder saves the first fill's cache and reads it.
        bind();
        QTRY_VERIFY_WITH_TIMEOUT(
            !model->isLoading() && messageItems(model->rootItem()) == FolderSize, 240000);
        const QHash<qint64, qint64> second = parentsOf(model, FolderSize);
        QStringList differing;
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            if (second.value(it.key(), -1) != it.value()) {
                differing << QStringLiteral("%1: %2 then %3")
                                 .arg(it.key())
                                 .arg(it.value())
                                 .arg(second.value(it.key(), -1));
            }
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.mid(0, 10).join(QLatin1String("; "))));
    }

    // A client that fetches whole messages sees the list it sees over heads, with and without a
    // quick search in force, and the messages still read as whole ones afterwards (their heads
    // and bodies, as a viewer shown one of them reads it).
    void wholeMessagesListAsHeads()
    {
        openTree(false);
        bind();
        Model *model = mWidget->view()->model();
        QTRY_VERIFY_WITH_TIMEOUT(mTree->isFullyPopulated() && !model->isLoading()
                && messageItems(model->rootItem()) == FolderSize,
            240000);
        const QHash<qint64, QString> heads = rowsOf(model, FolderSize);
        QCOMPARE(heads.size(), FolderSize);
        cleanup();
        init();

        openTree(true);
        Rostrel::StorageModel *storage = bind();
        model = mWidget->view()->model();
        QTRY_VERIFY_WITH_TIMEOUT(mTree->isFullyPopulated() && !model->isLoading()
                && messageItems(model->rootItem()) == FolderSize,
            240000);
        QCOMPARE(storage->rowCount(), FolderSize);
        const QHash<qint64, QString> whole = rowsOf(model, FolderSize);
        QStringList differing;
        for (auto it = heads.cbegin(); it != heads.cend(); ++it) {
            if (whole.value(it.key()) != it.value()) {
                differing << it.value() + QLatin1String(" then ") + whole.value(it.key());
            }
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.mid(0, 5).join(QLatin1String("; "))));
        for (int r = 0; r < FolderSize; r += 997) {
            const ZuvoMime::Message::Ptr message = storage->messageForRow(r);
            QVERIFY(message);
            const MessageItem *mi = model->messageItemForStorageRow(r);
            QVERIFY(mi);
            QVERIFY(message->subject(false));
            QCOMPARE(message->subject(false)->asUnicodeString(), mi->subject());
            QVERIFY(!message->decodedText().isEmpty());
        }

        // A refill with a quick search in force shows what the search matches, the same over
        // whole messages as over heads.
        QStringList expected;
        for (const QString &row : heads) {
            if (row.section(QLatin1Char('|'), 2, 2)
                    .contains(QLatin1String("planning"), Qt::CaseInsensitive)) {
                expected << row.section(QLatin1Char('|'), 2, 3);
            }
        }
        QVERIFY(expected.size() > 100);
        auto *filter = new Filter;
        filter->setCurrentFolder(mFolder);
        QSignalSpy searched(filter, &Filter::finished);
        filter->setSearchString(QStringLiteral("planning"), Filter::SearchAgainstSubject);
        QTRY_VERIFY_WITH_TIMEOUT(!searched.isEmpty(), 60000);
        mWidget->setFilter(filter);
        mWidget->view()->reload();
        QVERIFY(model->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!model->isLoading(), 240000);
        QCOMPARE(messageItems(model->rootItem()), FolderSize);
        QStringList matching;
        for (QModelIndex i = model->index(0, 0); i.isValid(); i = mWidget->view()->indexBelow(i)) {
            auto *item = static_cast<Item *>(i.internalPointer());
            if (item->type() == Item::Message
                && item->subject().contains(QLatin1String("planning"), Qt::CaseInsensitive)) {
                matching << item->subject() + QLatin1Char('|') + QString::number(item->date());
            }
        }
        expected.sort();
        matching.sort();
        QCOMPARE(matching, expected);
    }
};

ZUVO_TEST_GUI_MAIN(LargeFolderTest)
#include "tst_largefolder.moc"
