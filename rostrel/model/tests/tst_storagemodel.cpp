/*
 * Tests the flat list of messages that a storage model builds from the selected folders, and the
 * threads a view model makes of it. Before each test a store is filled with folders and four
 * mails, then a monitor, an entity tree and a folder selection are set up over it. A test creates
 * its storage model over the tree and the selection, picks a folder with select() and waits for
 * the rows, since changes in the store arrive through the event loop. Expected values come from
 * the store, from the parsed message or from keys computed here. Tests that replace the store or
 * the tree must do so while no storage model is using them.
 */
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
#include <olvenda/itemfetchscope.h>
#include <olvenda/mailimportjob.h>
#include <olvenda/messageflags.h>
#include <olvenda/messagefolderattribute.h>
#include <olvenda/messageparts.h>
#include <olvenda/monitor.h>
#include <olvenda/session.h>
#include <olvenda/testing/store.h>
#include <zuvomime/message.h>

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace Rostrel::Core;

namespace
{
// The row of each item id.
QHash<qint64, int> rowsByItem(const Rostrel::StorageModel &storage)
{
    // The tests look rows up by id and so do not depend on the order of the rows. The map is a
    // snapshot: an inserted or removed row makes it out of date.
    QHash<qint64, int> rows;
    for (int r = 0; r < storage.rowCount(); ++r) {
        rows.insert(storage.itemForRow(r).id(), r);
    }
    return rows;
}

// Returns an invalid item if the file cannot be opened, so callers can check isValid(). Without
// flags the message counts as unread.
Olvenda::Item storeFixture(
    const QString &name, const Olvenda::Collection &folder, const QList<QByteArray> &flags = {})
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, QStringLiteral("mails/") + name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    auto payload = std::make_shared<ZuvoMime::Message>();
    // The bytes have to be set first, since parse() works on them.
    payload->setContent(file.readAll());
    payload->parse();
    Olvenda::Item item(QStringLiteral("message/rfc822"));
    item.setPayload(payload);
    for (const QByteArray &flag : flags) {
        item.setFlag(flag);
    }
    return Olvenda::Testing::Store::createItem(item, folder);
}

// Like storeFixture(), but from bytes in memory and without flags, so these messages start out
// unread.
Olvenda::Item storeRaw(const QByteArray &raw, const Olvenda::Collection &folder)
{
    auto payload = std::make_shared<ZuvoMime::Message>();
    payload->setContent(raw);
    payload->parse();
    Olvenda::Item item(QStringLiteral("message/rfc822"));
    item.setPayload(payload);
    return Olvenda::Testing::Store::createItem(item, folder);
}

// The id is given without angle brackets. Extra headers must be whole lines that end in CRLF,
// because the blank line before the body follows them directly; with "In-Reply-To: <r@x>" and its
// CRLF the header block ends correctly, and with nothing extra it does too.
QByteArray mail(const QByteArray &messageId, const QByteArray &subject, const QByteArray &date,
    const QByteArray &extra = {})
{
    return "From: a@example.org\r\nTo: b@example.org\r\nSubject: " + subject + "\r\nDate: " + date
        + "\r\nMessage-ID: <" + messageId + ">\r\n" + extra + "\r\nbody\r\n";
}

// Computes the key a message id should get: the MD5 of the id without its angle brackets. The 16
// bytes copied are the full length of an MD5 digest.
ThreadingKey md5(const QByteArray &bytes)
{
    ThreadingKey key {};
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    memcpy(key.data(), digest.constData(), 16);
    return key;
}

// Subject keys are hashed over the UTF-16 code units in memory, two bytes each, so "Hello" gives
// 10 bytes. Hashing its UTF-8 form would give a different key.
ThreadingKey md5Utf16(const QString &text)
{
    return md5(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}
}

class StorageModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row. The store is filled before the monitor and
    // the tree exist, so the mails are there from the start and the tests need not reckon with
    // late insertions of them.
    void init()
    {
        Olvenda::Testing::Store::reset();
        mLocal = Olvenda::Testing::Store::createCollection(QStringLiteral("Local"));
        mInbox = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"), mLocal);
        Olvenda::Collection sent;
        sent.setName(QStringLiteral("sent"));
        sent.setParentCollection(mLocal);
        auto *attribute
            = sent.attribute<Olvenda::MessageFolderAttribute>(Olvenda::Collection::AddIfMissing);
        // Set before the collection is created, so that the folder is stored as an outbound one
        // from the beginning.
        attribute->setOutboundFolder(true);
        mSent = Olvenda::Testing::Store::createCollection(sent);
        QVERIFY(mSent.isValid());
        mInvoice = storeFixture(QStringLiteral("invoice.eml"), mInbox);
        // The only one of the four marked as read, hence the 3 unread messages selectedFolders()
        // expects.
        mReply = storeFixture(QStringLiteral("reply.eml"), mInbox, { Olvenda::MessageFlags::Seen });
        mNoisy = storeFixture(QStringLiteral("noisy.eml"), mInbox);
        mNoSubject = storeFixture(QStringLiteral("nosubject.eml"), mInbox);
        QVERIFY(mNoSubject.isValid());
        mMonitor = std::make_unique<Olvenda::Monitor>();
        mMonitor->setAllMonitored(true);
        mMonitor->itemFetchScope().fetchFullPayload();
        mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
        // Runs the event loop until the tree has loaded. Without the wait, select() could ask for
        // the index of a folder the tree does not know yet.
        QTRY_VERIFY(mTree->isFullyPopulated());
        mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
    }
    // The selection refers to the tree and the tree to the monitor, so they go in that order. Some
    // tests also call this themselves before they start a new store.
    void cleanup()
    {
        mFolders.reset();
        mTree.reset();
        mMonitor.reset();
    }

    void selectedFolders()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        // With no folder selected the id is empty and the unread guess is 0.
        QVERIFY(storage.id().isEmpty());
        QVERIFY(!storage.containsOutboundMessages());
        QCOMPARE(storage.initialUnreadRowCountGuess(), 0);
        select(mInbox);
        QCOMPARE(storage.id(), QString::number(mInbox.id()));
        QTRY_COMPARE(storage.rowCount(), 4);
        QCOMPARE(storage.initialUnreadRowCountGuess(), 3);
        select(mSent, QItemSelectionModel::Select);
        // A mixed selection of inbox and sent does not count as outbound; the sent folder selected
        // alone does.
        QVERIFY(!storage.containsOutboundMessages());
        select(mSent);
        QVERIFY(storage.containsOutboundMessages());

        // Folder ids sort as text.
        Olvenda::Collection low;
        Olvenda::Collection high;
        // Looks for one id with a single digit and one with two. "low" moves up until the first id
        // of 10 or more ends the loop. With 9 and 10 the storage id is "10:9", because as text
        // "10" sorts before "9".
        for (int i = 0; i < 12 && !(low.isValid() && high.isValid()); ++i) {
            const Olvenda::Collection c
                = Olvenda::Testing::Store::createCollection(QStringLiteral("f%1").arg(i));
            if (c.id() < 10 && c.id() > 1) {
                low = c;
            } else if (c.id() >= 10) {
                high = c;
            }
        }
        // New folders reach the tree later, and an index that is not valid yet would select
        // nothing.
        QTRY_VERIFY(Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), high).isValid());
        select(low);
        select(high, QItemSelectionModel::Select);
        QCOMPARE(storage.id(),
            QString::number(high.id()) + QLatin1Char(':') + QString::number(low.id()));
    }

    void flatRowsAndSignals()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        // Watches the model for the whole test and reports a failure if its indexes or change
        // signals break the rules for item models.
        QAbstractItemModelTester tester(
            &storage, QAbstractItemModelTester::FailureReportingMode::QtTest);
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        // The list is flat: a row has no children, and indexes below a row, beyond column 0 or
        // outside rows 0 to 3 are invalid.
        QCOMPARE(storage.rowCount(storage.index(0, 0)), 0);
        QVERIFY(!storage.index(0, 0, storage.index(0, 0)).isValid());
        QVERIFY(!storage.index(0, 1).isValid());
        QVERIFY(!storage.index(4, 0).isValid());
        QVERIFY(!storage.index(-1, 0).isValid());
        // Values are not offered through data() for display; they are read with
        // initializeMessageItem().
        QVERIFY(!storage.data(storage.index(0, 0), Qt::DisplayRole).isValid());
        // Created after the first four rows have arrived, so it counts only the signal for the
        // mail stored next.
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
        const QHash<qint64, int> rowOf = rowsByItem(storage);
        MessageItem invoice;
        // Filling takes two steps: this one sets what a row shows, and
        // fillMessageItemThreadingData() adds the keys used to find parents.
        QVERIFY(storage.initializeMessageItem(&invoice, rowOf.value(mInvoice.id()), false));
        QCOMPARE(invoice.subject(), QStringLiteral("Quarterly figures"));
        QCOMPARE(invoice.sender(), QStringLiteral("Carol Finance <carol@example.org>"));
        QCOMPARE(invoice.date(),
            QDateTime(QDate(2026, 12, 7), QTime(9, 15), Qt::UTC).toSecsSinceEpoch());
        QCOMPARE(invoice.folder(), QStringLiteral("Local/inbox"));
        QCOMPARE(invoice.itemId(), mInvoice.id());
        QCOMPARE(invoice.parentCollectionId(), mInbox.id());
        QVERIFY(!invoice.status().isRead());
        storage.fillMessageItemThreadingData(&invoice, rowOf.value(mInvoice.id()),
            StorageModel::PerfectThreadingReferencesAndSubject);
        QCOMPARE(invoice.messageIdKey(), md5("invoice-1@example.org"));
        // This subject has no prefix, so the key is that of the whole subject.
        QCOMPARE(invoice.subjectKey(), md5Utf16(QStringLiteral("Quarterly figures")));
        QVERIFY(!invoice.subjectHadPrefix());

        MessageItem noisy;
        QVERIFY(storage.initializeMessageItem(&noisy, rowOf.value(mNoisy.id()), false));
        storage.fillMessageItemThreadingData(
            &noisy, rowOf.value(mNoisy.id()), StorageModel::PerfectThreadingReferencesAndSubject);
        // The key is taken from the subject without its prefixes, and the flag records that there
        // were some. A reply and the message it answers can thus share a subject key.
        QCOMPARE(noisy.subjectKey(), md5Utf16(QStringLiteral("Hello")));
        QVERIFY(noisy.subjectHadPrefix());
        QCOMPARE(noisy.inReplyToKey(), md5("first@example.org"));
        QCOMPARE(noisy.referencesKey(), md5("r1@example.org"));

        MessageItem reply;
        QVERIFY(storage.initializeMessageItem(&reply, rowOf.value(mReply.id()), false));
        QVERIFY(reply.status().isRead());
        storage.fillMessageItemThreadingData(
            &reply, rowOf.value(mReply.id()), StorageModel::PerfectThreadingOnly);
        // With perfect threading alone, the references and subject keys are left at zero.
        QCOMPARE(reply.referencesKey(), ThreadingKey {});
        QCOMPARE(reply.subjectKey(), ThreadingKey {});

        MessageItem bare;
        QVERIFY(storage.initializeMessageItem(&bare, rowOf.value(mNoSubject.id()), false));
        // Missing headers give placeholder texts and the unknown date rather than empty values.
        QCOMPARE(bare.subject(), QStringLiteral("(No Subject)"));
        QCOMPARE(bare.receiver(), QStringLiteral("Unknown"));
        QCOMPARE(bare.date(), UnknownDate);
    }

    // What a fill reads ahead goes when the fill has finished; rows asked for after that, even
    // the one read just before, are read again and show their own message.
    void rowsReadAgainAfterTheFillFinished()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        const QHash<qint64, int> rowOf = rowsByItem(storage);
        const int noisyRow = rowOf.value(mNoisy.id());
        MessageItem noisy;
        QVERIFY(storage.initializeMessageItem(&noisy, noisyRow, false));
        // Falls between the two steps for the same row, so the second step cannot build on what
        // the first one read.
        storage.fillFinished();
        storage.fillMessageItemThreadingData(
            &noisy, noisyRow, StorageModel::PerfectThreadingReferencesAndSubject);
        QCOMPARE(noisy.subjectKey(), md5Utf16(QStringLiteral("Hello")));
        QCOMPARE(noisy.inReplyToKey(), md5("first@example.org"));
        QCOMPARE(noisy.referencesKey(), md5("r1@example.org"));

        MessageItem invoice;
        QVERIFY(storage.initializeMessageItem(&invoice, rowOf.value(mInvoice.id()), false));
        storage.fillFinished();
        // Finishing twice in a row must be harmless, also when nothing is left to drop.
        storage.fillFinished();
        QCOMPARE(invoice.subject(), QStringLiteral("Quarterly figures"));
        storage.fillMessageItemThreadingData(&invoice, rowOf.value(mInvoice.id()),
            StorageModel::PerfectThreadingReferencesAndSubject);
        QCOMPARE(invoice.messageIdKey(), md5("invoice-1@example.org"));
        MessageItem again;
        QVERIFY(storage.initializeMessageItem(&again, noisyRow, false));
        QCOMPARE(again.subject(), noisy.subject());
        QCOMPARE(again.folder(), QStringLiteral("Local/inbox"));
    }

    // The size a row shows is that of the message as stored: an mbox's "From " separator line is
    // no part of it. Python's mailbox module reads the same file as the judge.
    // A fill reads the rows in order and the values of the rows after the one asked for are read
    // with it; whatever changes in between, each row shows its own message.
    void rowsShowTheirOwnMessageWhileTheFolderChanges_data()
    {
        QTest::addColumn<bool>("headOnly");
        QTest::newRow("whole messages") << false;
        // Heads fetched for a list are read ahead on other threads, from copies of their bytes.
        QTest::newRow("heads only") << true;
    }
    void rowsShowTheirOwnMessageWhileTheFolderChanges()
    {
        QFETCH(bool, headOnly);
        if (headOnly) {
            // The tree from init() fetches whole messages, so the stack is built again with heads
            // only. Selection and tree go first, because assigning the new monitor destroys the
            // old one they depend on.
            mFolders.reset();
            mTree.reset();
            mMonitor = std::make_unique<Olvenda::Monitor>();
            mMonitor->setAllMonitored(true);
            mMonitor->itemFetchScope().fetchPayloadPart(Olvenda::MessagePart::Header);
            mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
            QTRY_VERIFY(mTree->isFullyPopulated());
            mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        }
        const Olvenda::Collection big
            = Olvenda::Testing::Store::createCollection(QStringLiteral("big"), mLocal);
        QList<Olvenda::Item> stored;
        // Sender, subject and message id are unique to each mail, so a value taken from a
        // neighbouring row shows up. The minutes run from 10 to 59 and then start over: mail 49
        // gets 10:59 and mail 50 gets 10:10.
        for (int i = 0; i < 300; ++i) {
            const QByteArray n = QByteArray::number(i);
            stored << storeRaw("From: Sender " + n + " <s" + n + "@example.org>\r\nTo: list"
                    + QByteArray::number(i % 3) + "@example.org\r\nSubject: subject " + n
                    + "\r\nDate: Tue, 5 Mar 2024 10:" + QByteArray::number(10 + i % 50)
                    + ":00 +0100\r\nMessage-ID: <" + n + "@example.org>\r\n\r\nbody\r\n",
                big);
        }
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        QTRY_VERIFY(Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), big).isValid());
        select(big);
        QTRY_COMPARE(storage.rowCount(), 300);
        // Compares what the list shows for a row with the message parsed from that same row.
        // Subject, sender, receiver, date and id are all checked, so values left over from another
        // row are noticed.
        auto expectRow = [&](int row) {
            const ZuvoMime::Message::Ptr truth = storage.messageForRow(row);
            QVERIFY(truth);
            MessageItem mi;
            QVERIFY(storage.initializeMessageItem(&mi, row, false));
            storage.fillMessageItemThreadingData(
                &mi, row, StorageModel::PerfectThreadingReferencesAndSubject);
            QCOMPARE(mi.itemId(), storage.itemForRow(row).id());
            QCOMPARE(mi.subject(), truth->subject(false)->asUnicodeString());
            QCOMPARE(mi.sender(), truth->from(false)->asUnicodeString());
            QCOMPARE(mi.receiver(), truth->to(false)->asUnicodeString());
            // The header can be absent, as in the retitled message below, and the row must then
            // show the unknown date.
            const auto *date = truth->date(false);
            QCOMPARE(mi.date(),
                date ? date->dateTime().toSecsSinceEpoch() : qint64(Rostrel::Core::UnknownDate));
            QCOMPARE(mi.messageIdKey(), md5(truth->messageID(false)->identifier()));
        };
        // Goes through the rows in order, as a fill does, which is the case reading ahead is meant
        // for.
        for (int row = 0; row < 300; ++row) {
            expectRow(row);
        }
        // Read ahead from row 10, then rows go away under it and a message changes.
        expectRow(10);
        // Row 12 goes while values after row 10 may already be read. The message from row 13 moves
        // up to 12, and the next checks fail if the old row 12 is still shown there.
        QVERIFY(Olvenda::Testing::Store::removeItem(storage.itemForRow(12)));
        QTRY_COMPARE(storage.rowCount(), 299);
        expectRow(11);
        expectRow(12);
        expectRow(13);
        Olvenda::Item changed = storage.itemForRow(14);
        auto retitled = std::make_shared<ZuvoMime::Message>();
        // Every header compared by expectRow() changes, and the date is left out, so a single
        // stale value is enough to fail.
        retitled->setContent("From: Someone Else <else@example.org>\r\nTo: x@example.org\r\n"
                             "Subject: retitled\r\nMessage-ID: <new@example.org>\r\n\r\nb\r\n");
        retitled->parse();
        changed.setPayload(retitled);
        // Has to exist before the change is stored, or the signal could be missed.
        QSignalSpy dataChanged(&storage, &QAbstractItemModel::dataChanged);
        Olvenda::Testing::Store::modifyItem(changed);
        QTRY_VERIFY(!dataChanged.isEmpty());
        expectRow(14);
        QCOMPARE(
            storage.messageForRow(14)->subject()->asUnicodeString(), QStringLiteral("retitled"));
        // A last pass over all 299 rows left, including those behind the removal and the change.
        for (int row = 0; row < 299; ++row) {
            expectRow(row);
        }
    }

    void sizeLeavesOutTheMboxSeparator()
    {
        const QString path = ZUVO_TEST_DATA("sizes.mbox");
        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import mailbox, sys\nm = mailbox.mbox(sys.argv[1])\nfor k in "
                               "m.keys(): print(len(m.get_bytes(k)))"),
                path });
        // Also false if python3 cannot be started, so the test fails here instead of comparing
        // against nothing.
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        QList<quint64> expected;
        for (const QByteArray &line : python.readAllStandardOutput().trimmed().split('\n')) {
            expected << line.toULongLong();
        }
        // Output without any text would still split into one entry, read as 0, so the count is
        // checked before the sizes are used.
        QCOMPARE(expected.size(), 3);

        Olvenda::MailImportJob *job = Olvenda::importMail(path, mInbox);
        // Connected after the job was created, which works because its result is reported later,
        // from the event loop.
        QSignalSpy done(job, &Olvenda::Job::result);
        QVERIFY(done.wait(30000));
        QCOMPARE(job->error(), 0);
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4 + 3);
        QList<quint64> sizes;
        for (int r = 0; r < storage.rowCount(); ++r) {
            // Picks the three imported messages by their ids and leaves out the four from init().
            if (storage.messageForRow(r)->messageID()->identifier().startsWith("size-")) {
                MessageItem mi;
                QVERIFY(storage.initializeMessageItem(&mi, r, false));
                sizes << mi.size();
            }
        }
        // The order of the rows need not be that of the file, so both lists are sorted before they
        // are compared.
        std::sort(sizes.begin(), sizes.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sizes, expected);
    }

    // With the default fonts an unread message is drawn bold, a read one is not.
    void unreadStandsOut()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        for (int r = 0; r < storage.rowCount(); ++r) {
            MessageItem mi;
            QVERIFY(storage.initializeMessageItem(&mi, r, false));
            // Holds in both directions: the three unread messages must be bold and the read one
            // must not be.
            QCOMPARE(mi.font().bold(), !mi.status().isRead());
            if (!mi.status().isRead()) {
                QVERIFY(mi.textColor().isValid());
            }
        }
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
        // Filled before the flag is set in the store, so the status held by this item does not
        // know of it. Writing that status back as a whole would remove the flag.
        MessageItem mi;
        QVERIFY(storage.initializeMessageItem(&mi, row, false));
        Olvenda::Item elsewhere = Olvenda::Testing::Store::item(mInvoice.id());
        elsewhere.setFlag(Olvenda::MessageFlags::Flagged);
        Olvenda::Testing::Store::modifyItem(elsewhere);
        // Waits until the storage model has seen the new flag, while the message item keeps its
        // older status.
        QTRY_VERIFY(storage.itemForRow(row).flags().contains(Olvenda::MessageFlags::Flagged));

        Olvenda::MessageStatus status = mi.status();
        status.setRead(true);
        storage.setMessageItemStatus(&mi, row, status);
        // The write goes through a job, so the store is polled until the new flag has arrived.
        QTRY_VERIFY(Olvenda::Testing::Store::item(mInvoice.id())
                        .flags()
                        .contains(Olvenda::MessageFlags::Seen));
        const Olvenda::Item::Flags stored = Olvenda::Testing::Store::item(mInvoice.id()).flags();
        QVERIFY(stored.contains(Olvenda::MessageFlags::Flagged));
    }

    void failedStatusWriteShowsStoredState()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        RecordingView view;
        // Aggregation, sort order and theme are handed over as pointers. They are declared before
        // the model so that they are destroyed after it.
        Aggregation aggregation;
        aggregation.setThreading(Aggregation::PerfectOnly);
        aggregation.setGrouping(Aggregation::NoGrouping);
        aggregation.setFillViewStrategy(Aggregation::BatchNoInteractivity);
        SortOrder sortOrder;
        Theme theme;
        theme.addColumn(new Theme::Column());
        Model model(&view);
        // The view and the model need each other: the model is constructed with the view, and the
        // view gets its pointer afterwards.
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
        // Puts the new state on the shown item first, so there is something to take back when the
        // store refuses the write.
        mi->setStatus(status);
        QSignalSpy changed(&storage, &QAbstractItemModel::dataChanged);
        // Makes just the next modify job fail. It is set up before the write that starts this job.
        Olvenda::Testing::Store::failNextJob(
            "Olvenda::ItemModifyJob", 1, QStringLiteral("read-only store"));
        // Must come before the warning is printed. QtTest also fails the test if the announced
        // message does not appear.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("Storing the status of message.*read-only store")));
        storage.setMessageItemStatus(mi, row, status);
        // Nothing changed in the store, so this signal has to come from the handling of the failed
        // write. It is what brings the stored state back into the list.
        QTRY_VERIFY(!changed.isEmpty());
        // The item is looked up again each time, since the earlier pointer need not stay valid
        // after an update.
        QTRY_VERIFY(!model.messageItemForStorageRow(row)->status().isRead());
        QVERIFY(!Olvenda::Testing::Store::item(mInvoice.id())
                     .flags()
                     .contains(Olvenda::MessageFlags::Seen));
        // Detaches the storage model while it, the view and the settings are all still alive.
        model.setStorageModel(nullptr);
    }

    void referencesChooseTheNearestAncestor_data()
    {
        QTest::addColumn<QByteArray>("references");
        QTest::addColumn<bool>("replyFirst");
        QTest::addColumn<QString>("parent");
        // r <- c1 <- c2 are in the folder; the reply has References only.
        QTest::newRow("last id is the parent")
            << QByteArray("<r@x> <c1@x> <c2@x>") << false << QStringLiteral("c2");
        QTest::newRow("parent stored after the reply")
            << QByteArray("<r@x> <c1@x> <c2@x>") << true << QStringLiteral("c2");
        // The last id is not in the folder, so the one before it, c1, becomes the parent.
        QTest::newRow("parent missing: the one before")
            << QByteArray("<r@x> <c1@x> <gone@x>") << false << QStringLiteral("c1");
        // Read from the end, lost and gone are missing and r is the first one found. The unknown
        // id in front of it does not matter.
        QTest::newRow("only the root known")
            << QByteArray("<old@x> <r@x> <gone@x> <lost@x>") << false << QStringLiteral("r");
        QTest::newRow("root unknown, middle known")
            << QByteArray("<old@x> <c1@x> <gone@x>") << false << QStringLiteral("c1");
        // With no known ancestor the reply stays at the top level, written here as an empty
        // parent.
        QTest::newRow("nothing known") << QByteArray("<old@x> <gone@x>") << false << QString();
        // The header continues on a second line and two ids touch each other, so the ids must be
        // told apart by their angle brackets and not by spaces.
        QTest::newRow("folded, no spaces")
            << QByteArray("<r@x>\r\n <c1@x><c2@x>") << false << QStringLiteral("c2");
    }
    void referencesChooseTheNearestAncestor()
    {
        QFETCH(QByteArray, references);
        QFETCH(bool, replyFirst);
        QFETCH(QString, parent);
        const Olvenda::Collection folder
            = Olvenda::Testing::Store::createCollection(QStringLiteral("list"), mLocal);
        // The reply has no In-Reply-To header, and its subject matches none of the others, so
        // References is the only way to a parent.
        auto storeReply = [&] {
            QVERIFY(storeRaw(mail("t@x", "Re: topic", "Mon, 7 Dec 2026 12:00:00 +0000",
                                 "References: " + references + "\r\n"),
                folder)
                        .isValid());
        };
        // Storing the reply first puts it ahead of its ancestors, so the parent turns up only
        // after the reply has been read.
        if (replyFirst) {
            storeReply();
        }
        // Builds the chain r, c1, c2, each mail answering the one before. All three are in the
        // folder in every row.
        QVERIFY(storeRaw(mail("r@x", "r", "Mon, 7 Dec 2026 09:00:00 +0000"), folder).isValid());
        QVERIFY(storeRaw(mail("c1@x", "c1", "Mon, 7 Dec 2026 10:00:00 +0000",
                             "In-Reply-To: <r@x>\r\nReferences: <r@x>\r\n"),
            folder)
                    .isValid());
        QVERIFY(storeRaw(mail("c2@x", "c2", "Mon, 7 Dec 2026 11:00:00 +0000",
                             "In-Reply-To: <c1@x>\r\nReferences: <r@x> <c1@x>\r\n"),
            folder)
                    .isValid());
        if (!replyFirst) {
            storeReply();
        }
        QTRY_VERIFY(
            Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), folder).isValid());

        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        RecordingView view;
        Aggregation aggregation;
        aggregation.setThreading(Aggregation::PerfectAndReferences);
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
        select(folder);
        QTRY_COMPARE(storage.rowCount(), 4);
        model.setStorageModel(&storage, PreSelectNone);
        QTRY_VERIFY(!model.isLoading());
        MessageItem *reply = nullptr;
        for (int r = 0; r < storage.rowCount(); ++r) {
            if (model.messageItemForStorageRow(r)->subject() == QLatin1String("Re: topic")) {
                reply = model.messageItemForStorageRow(r);
            }
        }
        QVERIFY(reply);
        const Item *found = reply->parent();
        // An item at the top level can still have a parent that is no message, so the type is
        // checked. Anything but a message counts as no parent.
        QCOMPARE(found && found->type() == Item::Message ? found->subject() : QString(), parent);
        model.setStorageModel(nullptr);
    }

    // A new store numbers its folders and items from 1 again: the parents cached for the first
    // store's messages must not be laid over the second store's, which share the ids but not the
    // messages.
    void threadingCacheDoesNotCrossStores()
    {
        // Sends files kept under the standard locations to test directories, away from the user's
        // own data.
        QStandardPaths::setTestModeEnabled(true);
        Aggregation aggregation;
        aggregation.setThreading(Aggregation::PerfectOnly);
        aggregation.setGrouping(Aggregation::NoGrouping);
        aggregation.setFillViewStrategy(Aggregation::BatchNoInteractivity);
        SortOrder sortOrder;
        Theme theme;
        theme.addColumn(new Theme::Column());
        // Builds a complete list for one folder, runs the check once it has loaded and takes the
        // list down again. A later call starts with new objects, so whatever carries over between
        // calls comes from the cache.
        auto showFolder = [&](const Olvenda::Collection &folder, int rows,
                              const std::function<void(Model &, Rostrel::StorageModel &)> &check) {
            Rostrel::StorageModel storage(mTree.get(), mFolders.get());
            RecordingView view;
            Model model(&view);
            view.mModel = &model;
            model.setAggregation(&aggregation);
            model.setSortOrder(&sortOrder);
            model.setTheme(&theme);
            select(folder);
            QTRY_COMPARE(storage.rowCount(), rows);
            model.setStorageModel(&storage, PreSelectNone);
            QTRY_VERIFY(!model.isLoading());
            check(model, storage);
            model.setStorageModel(nullptr); // writes the cache
        };
        // Takes down the tree before its store is replaced. Afterwards the tree and the selection
        // are empty pointers, so restartTree() must run before a folder is shown.
        auto freshStore = [this] {
            cleanup();
            Olvenda::Testing::Store::reset();
            mLocal = Olvenda::Testing::Store::createCollection(QStringLiteral("Local"));
            mInbox = Olvenda::Testing::Store::createCollection(QStringLiteral("inbox"), mLocal);
        };
        // Called after the mails are stored, so the new tree finds them all when it loads.
        auto restartTree = [this] {
            mMonitor = std::make_unique<Olvenda::Monitor>();
            mMonitor->setAllMonitored(true);
            mMonitor->itemFetchScope().fetchFullPayload();
            mTree = std::make_unique<Olvenda::EntityTreeModel>(mMonitor.get());
            QTRY_VERIFY(mTree->isFullyPopulated());
            mFolders = std::make_unique<QItemSelectionModel>(mTree.get());
        };

        freshStore();
        const Olvenda::Item first
            = storeRaw(mail("a1@one", "Plan", "Mon, 7 Dec 2026 09:00:00 +0000"), mInbox);
        const Olvenda::Item answer
            = storeRaw(mail("a2@one", "Re: Plan", "Mon, 7 Dec 2026 10:00:00 +0000",
                           "In-Reply-To: <a1@one>\r\n"),
                mInbox);
        const Olvenda::Item other
            = storeRaw(mail("a3@one", "Lunch", "Mon, 7 Dec 2026 11:00:00 +0000"), mInbox);
        restartTree();
        const Olvenda::Collection firstInbox = mInbox;
        QString firstId;
        showFolder(mInbox, 3, [&](Model &model, Rostrel::StorageModel &storage) {
            firstId = storage.id();
            // Three messages make two threads: a2 sits under a1, and a3 stands alone.
            QCOMPARE(model.rowCount(), 2);
        });

        // Same folder and item ids, other messages: item 2 now starts a thread of its own and
        // item 3 answers item 1.
        freshStore();
        // The test only means something if the ids really collide, so this and the item ids below
        // are checked first.
        QCOMPARE(mInbox.id(), firstInbox.id());
        const Olvenda::Item root
            = storeRaw(mail("b1@two", "Budget", "Tue, 8 Dec 2026 09:00:00 +0000"), mInbox);
        const Olvenda::Item alone
            = storeRaw(mail("b2@two", "Holidays", "Tue, 8 Dec 2026 10:00:00 +0000"), mInbox);
        const Olvenda::Item reply
            = storeRaw(mail("b3@two", "Re: Budget", "Tue, 8 Dec 2026 11:00:00 +0000",
                           "In-Reply-To: <b1@two>\r\n"),
                mInbox);
        QCOMPARE(alone.id(), answer.id());
        QCOMPARE(reply.id(), other.id());
        restartTree();
        // The second store also has two threads, so the row count alone would not reveal old
        // parents. Laid over these messages, the first store's cache would put "Holidays" under
        // "Budget" and leave "Re: Budget" at the top, which the parents checked here rule out.
        auto checkSecond = [&](Model &model, Rostrel::StorageModel &storage) {
            // Both stores give the same storage id, so this id cannot tell their caches apart.
            QCOMPARE(storage.id(), firstId);
            QCOMPARE(model.rowCount(), 2);
            QHash<QString, QString> parentOf;
            for (int r = 0; r < storage.rowCount(); ++r) {
                MessageItem *mi = model.messageItemForStorageRow(r);
                QVERIFY(mi);
                const Item *parent = mi->parent();
                parentOf.insert(mi->subject(),
                    parent && parent->type() == Item::Message ? parent->subject() : QString());
            }
            QCOMPARE(parentOf.value(QStringLiteral("Holidays")), QString());
            QCOMPARE(parentOf.value(QStringLiteral("Budget")), QString());
            QCOMPARE(parentOf.value(QStringLiteral("Re: Budget")), QStringLiteral("Budget"));
        };
        showFolder(mInbox, 3, checkSecond);
        // Shown again, the cache learnt the second store's threads and keeps them.
        showFolder(mInbox, 3, checkSecond);
        QVERIFY(first.isValid() && root.isValid());
    }

    void preSelectedMessageStaysWithItsStore()
    {
        // A new store numbers its folders and items from 1 again: the message remembered for
        // folder 2 of one store must not be taken for item 2 of another store's folder 2.
        const Olvenda::Item remembered = mReply;
        {
            // Saved through one storage model and read through another, so the value has to live
            // outside the object.
            Rostrel::StorageModel storage(mTree.get(), mFolders.get());
            select(mInbox);
            storage.savePreSelectedMessage(quint64(remembered.id()));
        }
        {
            Rostrel::StorageModel storage(mTree.get(), mFolders.get());
            select(mInbox);
            QCOMPARE(storage.preSelectedMessage(), quint64(remembered.id()));
        }
        // The identity must not be empty and must stay the same between calls, otherwise a saved
        // message could not be matched to its store again.
        const QByteArray firstStore = Olvenda::Session::storeIdentity();
        QVERIFY(!firstStore.isEmpty());
        QCOMPARE(Olvenda::Session::storeIdentity(), firstStore);

        const Olvenda::Collection firstInbox = mInbox;
        // Called by hand to replace the store in the middle of the test. The storage models above
        // are already gone, so nothing still uses the old tree.
        cleanup();
        init();
        QCOMPARE(mInbox.id(), firstInbox.id());
        QVERIFY(Olvenda::Session::storeIdentity() != firstStore);
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        // 0 stands for no remembered message. The folder id is the same as before, so only the
        // identity of the store can keep the old value out.
        QCOMPARE(storage.preSelectedMessage(), quint64(0));
        // Saved in this store, it is this store's again.
        storage.savePreSelectedMessage(quint64(mNoisy.id()));
        QCOMPARE(storage.preSelectedMessage(), quint64(mNoisy.id()));
        // Saving 0 clears what was remembered for the folder.
        storage.savePreSelectedMessage(0);
        QCOMPARE(storage.preSelectedMessage(), quint64(0));
    }

    void dragData()
    {
        Rostrel::StorageModel storage(mTree.get(), mFolders.get());
        select(mInbox);
        QTRY_COMPARE(storage.rowCount(), 4);
        // Declared before the items, so it outlives them. It gives each item its storage row, and
        // the items need no other content for the drag.
        Rostrel::Core::ModelInvariantRowMapper mapper;
        MessageItem a;
        MessageItem b;
        mapper.createModelInvariantIndex(2, &a);
        mapper.createModelInvariantIndex(0, &b);
        std::unique_ptr<QMimeData> data(storage.mimeData(QList<MessageItem *> { &a, &b }));
        // One URL per item, in the order of the list passed in: row 2 comes before row 0.
        QCOMPARE(data->urls().count(), 2);
        QCOMPARE(data->urls().at(0), storage.itemForRow(2).url(Olvenda::Item::UrlWithMimeType));
        QCOMPARE(data->urls().at(1), storage.itemForRow(0).url(Olvenda::Item::UrlWithMimeType));
    }

private:
    // Replaces the selection by default; pass Select to add a folder to it. The folder must
    // already be known to the tree, otherwise its index is invalid and nothing is selected.
    void select(const Olvenda::Collection &folder,
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect)
    {
        mFolders->select(Olvenda::EntityTreeModel::modelIndexForCollection(mTree.get(), folder),
            flags | QItemSelectionModel::Rows);
    }

    Olvenda::Collection mLocal;
    Olvenda::Collection mInbox;
    Olvenda::Collection mSent;
    Olvenda::Item mInvoice;
    Olvenda::Item mReply;
    Olvenda::Item mNoisy;
    Olvenda::Item mNoSubject;
    // Declared in the order in which they depend on each other, so that destruction in reverse
    // also takes the selection first and the monitor last.
    std::unique_ptr<Olvenda::Monitor> mMonitor;
    std::unique_ptr<Olvenda::EntityTreeModel> mTree;
    std::unique_ptr<QItemSelectionModel> mFolders;
};

// Needs a GUI application, since the message items are asked for fonts and colours.
ZUVO_TEST_GUI_MAIN(StorageModelTest)
#include "tst_storagemodel.moc"
