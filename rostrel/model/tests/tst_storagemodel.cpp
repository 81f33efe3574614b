#include "fakestorage.h"

#include "rostrel/model/aggregation.h"
#include "rostrel/model/messageitem.h"
#include "rostrel/model/model.h"
#include "rostrel/model/modelinvariantrowmapper.h"
#include "rostrel/model/sortorder.h"
#include "rostrel/model/storagemodel.h"
#include "rostrel/model/theme.h"
#include "testsupport/testenvironment.h"

#include <olvenda/entitytreemodel.h>
#include <olvenda/messageflags.h>
#include <olvenda/messagefolderattribute.h>
#include <olvenda/monitor.h>
#include <olvenda/testing/store.h>
#include <zuvomime/message.h>

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Rostrel::Core;

namespace
{
Olvenda::Item storeFixture(const QString &name, const Olvenda::Collection &folder, const QList<QByteArray> &flags = {})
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
    for (const QByteArray &flag : flags) {
        item.setFlag(flag);
    }
    return Olvenda::Testing::Store::createItem(item, folder);
}

ThreadingKey md5(const QByteArray &bytes)
{
    ThreadingKey key{};
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    memcpy(key.data(), digest.constData(), 16);
    return key;
}

ThreadingKey md5Utf16(const QString &text)
{
    return md5(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}
}

class StorageModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Olvenda::Testing::Store::reset();
        mLocal = Olvenda::Testing::Store::createCollection(QStringLiteral("Local"));
        mInbox = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"), mLocal);
        Olvenda::Collection sent;
        sent.setName(QStringLiteral("sent"));
        sent.setParentCollection(mLocal);
        auto *attribute = sent.attribute<Olvenda::MessageFolderAttribute>(Olvenda::Collection::AddIfMissing);
        attribute->setOutboundFolder(true);
        mSent = Olvenda::Testing::Store::createCollection(sent);
        QVERIFY(mSent.isValid());
        mInvoice = storeFixture(QStringLiteral("invoice.eml"), mInbox);
        mReply = storeFixture(QStringLiteral("reply.eml"), mInbox, {Olvenda::MessageFlags::Seen});
        mNoisy = storeFixture(QStringLiteral("noisy.eml"), mInbox);
        mNoSubject = storeFixture(QStringLiteral("nosubject.eml"), mInbox);
        QVERIFY(mNoSubject.isValid());
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        mMonitor->itemFetchScope().fetchFullPayload();
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        QTRY_VERIFY(mTree->isFullyPopulated());
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
    }
    void cleanup()
    {
        mFolders.reset();
        mTree.reset();
        mMonitor.reset();
    }

    void selectedFolders()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        QVERIFY(storage.id().isEmpty());
        QVERIFY(!storage.containsOutboundMessages());
        QCOMPARE(storage.initialUnreadRowCountGuess(), 0);
        select(mInbox);
        QCOMPARE(storage.id(), QString::number(mInbox.id()));
        QTRY_COMPARE(storage.rowCount(), 4);
        QCOMPARE(storage.initialUnreadRowCountGuess(), 3);
        select(mSent, QItemSelectionModel::Select);
        QVERIFY(!storage.containsOutboundMessages());
        select(mSent);
        QVERIFY(storage.containsOutboundMessages());

        // Folder ids sort as text.
        Olvenda::Collection low;
        Olvenda::Collection high;
        for (int i = 0; i < 12 && !(low.isValid() && high.isValid()); ++i) {
            const Olvenda::Collection c = Olvenda::Testing::Store::createCollection(QStringLiteral("f%1").arg(i));
            if (c.id() < 10 && c.id() > 1) {
                low = c;
            } else if (c.id() >= 10) {
                high = c;
            }
        }
        QTRY_VERIFY(Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), high).isValid());
        select(low);
        select(high, QItemSelectionModel::Select);
        QCOMPARE(storage.id(), QString::number(high.id()) + QLatin1Char(':') + QString::number(low.id()));
    }

    void flatRowsAndSignals()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        QAbstractItemModelTester tester(&storage, QAbstractItemModelTester::FailureReportingMode::QtTest);
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        QCOMPARE(storage.rowCount(storage.index(0, 0)), 0);
        QVERIFY(!storage.index(0, 0, storage.index(0, 0)).isValid());
        QVERIFY(!storage.index(0, 1).isValid());
        QVERIFY(!storage.index(4, 0).isValid());
        QVERIFY(!storage.index(-1, 0).isValid());
        QVERIFY(!storage.data(storage.index(0, 0), Qt::DisplayRole).isValid());
        QSignalSpy inserted(&storage, &QAbstractItemModel::rowsInserted);
        QVERIFY(storeFixture(QStringLiteral("invoice.eml"), mInbox).isValid());
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(storage.rowCount(), 5);
    }

    void fillsMessageItems()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        QHash<qint64, int> rowOf;
        for (int r = 0; r < storage.rowCount(); ++r) {
            rowOf.insert(storage.itemForRow(r).id(), r);
        }
        MessageItem invoice;
        QVERIFY(storage.initializeMessageItem(&invoice, rowOf.value(mInvoice.id()), false));
        QCOMPARE(invoice.subject(), QStringLiteral("Quarterly figures"));
        QCOMPARE(invoice.sender(), QStringLiteral("Carol Finance <carol@example.org>"));
        QCOMPARE(invoice.date(), QDateTime(QDate(2026, 12, 7), QTime(9, 15), Qt::UTC).toSecsSinceEpoch());
        QCOMPARE(invoice.folder(), QStringLiteral("Local/inbox"));
        QCOMPARE(invoice.itemId(), mInvoice.id());
        QCOMPARE(invoice.parentCollectionId(), mInbox.id());
        QVERIFY(!invoice.status().isRead());
        storage.fillMessageItemThreadingData(&invoice, rowOf.value(mInvoice.id()), StorageModel::PerfectThreadingReferencesAndSubject);
        QCOMPARE(invoice.messageIdKey(), md5("invoice-1@example.org"));
        QCOMPARE(invoice.subjectKey(), md5Utf16(QStringLiteral("Quarterly figures")));
        QVERIFY(!invoice.subjectHadPrefix());

        MessageItem noisy;
        QVERIFY(storage.initializeMessageItem(&noisy, rowOf.value(mNoisy.id()), false));
        storage.fillMessageItemThreadingData(&noisy, rowOf.value(mNoisy.id()), StorageModel::PerfectThreadingReferencesAndSubject);
        QCOMPARE(noisy.subjectKey(), md5Utf16(QStringLiteral("Hello")));
        QVERIFY(noisy.subjectHadPrefix());
        QCOMPARE(noisy.inReplyToKey(), md5("first@example.org"));
        QCOMPARE(noisy.referencesKey(), md5("r1@example.org"));

        MessageItem reply;
        QVERIFY(storage.initializeMessageItem(&reply, rowOf.value(mReply.id()), false));
        QVERIFY(reply.status().isRead());
        storage.fillMessageItemThreadingData(&reply, rowOf.value(mReply.id()), StorageModel::PerfectThreadingOnly);
        QCOMPARE(reply.referencesKey(), ThreadingKey{});
        QCOMPARE(reply.subjectKey(), ThreadingKey{});

        MessageItem bare;
        QVERIFY(storage.initializeMessageItem(&bare, rowOf.value(mNoSubject.id()), false));
        QCOMPARE(bare.subject(), QStringLiteral("(No Subject)"));
        QCOMPARE(bare.receiver(), QStringLiteral("Unknown"));
        QCOMPARE(bare.date(), UnknownDate);
    }

    // The list writes one flag; a flag set in the store meanwhile stays, and nothing else is
    // touched.
    void statusWriteChangesOnlyChangedFlags()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        int row = -1;
        for (int r = 0; r < storage.rowCount(); ++r) {
            if (storage.itemForRow(r).id() == mInvoice.id()) {
                row = r;
            }
        }
        MessageItem mi;
        QVERIFY(storage.initializeMessageItem(&mi, row, false));
        Olvenda::Item elsewhere = Olvenda::Testing::Store::item(mInvoice.id());
        elsewhere.setFlag(Olvenda::MessageFlags::Flagged);
        Olvenda::Testing::Store::modifyItem(elsewhere);
        QTRY_VERIFY(storage.itemForRow(row).flags().contains(Olvenda::MessageFlags::Flagged));

        Olvenda::MessageStatus status = mi.status();
        status.setRead(true);
        storage.setMessageItemStatus(&mi, row, status);
        QTRY_VERIFY(Olvenda::Testing::Store::item(mInvoice.id()).flags().contains(Olvenda::MessageFlags::Seen));
        const Olvenda::Item::Flags stored = Olvenda::Testing::Store::item(mInvoice.id()).flags();
        QVERIFY(stored.contains(Olvenda::MessageFlags::Flagged));
    }

    void failedStatusWriteShowsStoredState()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        RecordingView view;
        Aggregation aggregation;
        aggregation.setThreading(Aggregation::PerfectOnly);
        aggregation.setGrouping(Aggregation::NoGrouping);
        aggregation.setFillViewStrategy(Aggregation::BatchNoInteractivity);
        SortOrder sortOrder;
        Theme theme;
        theme.addColumn(new Theme::Column());
        Model model(&view);
        view.mModel = &model;
        model.setAggregation(&aggregation);
        model.setSortOrder(&sortOrder);
        model.setTheme(&theme);
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        model.setStorageModel(&storage, PreSelectNone);
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.rowCount(), 3); // the reply sits under the invoice
        int row = -1;
        for (int r = 0; r < storage.rowCount(); ++r) {
            if (storage.itemForRow(r).id() == mInvoice.id()) {
                row = r;
            }
        }
        MessageItem *mi = model.messageItemForStorageRow(row);
        QVERIFY(mi);
        Olvenda::MessageStatus status = mi->status();
        status.setRead(true);
        mi->setStatus(status);
        QSignalSpy changed(&storage, &QAbstractItemModel::dataChanged);
        Olvenda::Testing::Store::failNextJob("Olvenda::ItemModifyJob", 1, QStringLiteral("read-only store"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Storing the status of message.*read-only store")));
        storage.setMessageItemStatus(mi, row, status);
        QTRY_VERIFY(!changed.isEmpty());
        QTRY_VERIFY(!model.messageItemForStorageRow(row)->status().isRead());
        QVERIFY(!Olvenda::Testing::Store::item(mInvoice.id()).flags().contains(Olvenda::MessageFlags::Seen));
        model.setStorageModel(nullptr);
    }

    void dragData()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        Rostrel::Core::ModelInvariantRowMapper mapper;
        MessageItem a;
        MessageItem b;
        mapper.createModelInvariantIndex(2, &a);
        mapper.createModelInvariantIndex(0, &b);
        std::unique_ptr<QMimeData> data(storage.mimeData(QList<MessageItem *>{&a, &b}));
        QCOMPARE(data->urls().count(), 2);
        QCOMPARE(data->urls().at(0), storage.itemForRow(2).url(Olvenda::Item::UrlWithMimeType));
        QCOMPARE(data->urls().at(1), storage.itemForRow(0).url(Olvenda::Item::UrlWithMimeType));
    }

private:
    void select(const Olvenda::Collection &folder, QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect)
    {
        mFolders->select(Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), folder), flags | QItemSelectionModel::Rows);
    }

    Olvenda::Collection mLocal;
    Olvenda::Collection mInbox;
    Olvenda::Collection mSent;
    Olvenda::Item mInvoice;
    Olvenda::Item mReply;
    Olvenda::Item mNoisy;
    Olvenda::Item mNoSubject;
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mFolders;
};

ZUVO_TEST_GUI_MAIN(StorageModelTest)
#include "tst_storagemodel.moc"
