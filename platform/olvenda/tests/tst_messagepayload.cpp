// Message payloads in the store: kept as bytes, parsed afresh per fetch; flags from a message's
// own headers; filling the store from mbox files and folders of .eml files.
#include "testsupport/testenvironment.h"

#include "olvenda/itemcreatejob.h"
#include "olvenda/itemfetchjob.h"
#include "olvenda/itemmodifyjob.h"
#include "olvenda/messageflags.h"
#include "olvenda/monitor.h"
#include "olvenda/testing/store.h"

#include "zuvomime/message.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Olvenda;

using MessagePtr = std::shared_ptr<ZuvoMime::Message>;

namespace
{
const QByteArray plainMessage = "From: Alice <alice@example.org>\n"
                                "To: bob@example.org\n"
                                "Subject: Lunch\n"
                                "Message-ID: <lunch@example.org>\n"
                                "\n"
                                "At noon?\n";

MessagePtr parse(const QByteArray &bytes)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(bytes);
    message->parse();
    return message;
}

Item messageItem(const QByteArray &bytes)
{
    Item item(QString::fromLatin1(ZuvoMime::Message::mimeType()));
    item.setPayload(parse(bytes));
    return item;
}

Item fetchFull(Item::Id id)
{
    auto *job = new ItemFetchJob(Item(id));
    job->fetchScope().fetchFullPayload();
    return job->exec() ? job->items().value(0) : Item();
}

QStringList subjects(const Item::List &items)
{
    QStringList list;
    for (const Item &item : items) {
        list << item.payload<MessagePtr>()->subject()->asUnicodeString();
    }
    return list;
}
}

class MessagePayloadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<QSet<QByteArray>>(); }
    void init()
    {
        Testing::Store::reset();
        mInbox = Testing::Store::createCollection(QStringLiteral("inbox"));
        QVERIFY(mInbox.isValid());
    }

    void roundTrip()
    {
        const Item original = messageItem(plainMessage);
        auto *create = new ItemCreateJob(original, mInbox);
        QVERIFY(create->exec());
        const Item stored = create->item();
        QCOMPARE(stored.size(), qint64(plainMessage.size()));

        const Item first = fetchFull(stored.id());
        const Item second = fetchFull(stored.id());
        QVERIFY(first.hasPayload<MessagePtr>());
        QVERIFY(first.loadedPayloadParts().contains("RFC822"));
        QCOMPARE(first.payload<MessagePtr>()->encodedContent(), plainMessage);
        QCOMPARE(first.payloadData(), plainMessage);
        // Every fetch parses its own message: changing one touches neither the other nor the store.
        QVERIFY(first.payload<MessagePtr>() != second.payload<MessagePtr>());
        QVERIFY(first.payload<MessagePtr>() != original.payload<MessagePtr>());
        first.payload<MessagePtr>()->subject()->fromUnicodeString(QStringLiteral("Changed"));
        QCOMPARE(fetchFull(stored.id()).payload<MessagePtr>()->subject()->asUnicodeString(),
            QStringLiteral("Lunch"));
    }

    void crlfInputIsStoredWithLf()
    {
        QByteArray crlf = plainMessage;
        crlf.replace("\n", "\r\n");
        const Item stored = Testing::Store::createItem(messageItem(crlf), mInbox);
        QCOMPARE(fetchFull(stored.id()).payloadData(), plainMessage);
    }

    void payloadFromData()
    {
        Item item(QStringLiteral("message/rfc822"));
        QVERIFY(item.setPayloadFromData(plainMessage));
        QCOMPARE(item.payload<MessagePtr>()->subject()->asUnicodeString(), QStringLiteral("Lunch"));
        Item other(QStringLiteral("text/x-unknown"));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("No payload serializer")));
        QVERIFY(!other.setPayloadFromData(plainMessage));
        QVERIFY(!other.hasPayload());
    }

    // Writing back a fetched message unchanged is no payload change; an edited one is.
    void payloadChangeIsNoticed()
    {
        const Item stored = Testing::Store::createItem(messageItem(plainMessage), mInbox);
        Monitor monitor;
        monitor.setItemMonitored(stored);
        QSignalSpy changed(&monitor, &Monitor::itemChanged);

        Item same = fetchFull(stored.id());
        same.setFlag(MessageFlags::Seen);
        QVERIFY((new ItemModifyJob(same))->exec());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).value<QSet<QByteArray>>(), QSet<QByteArray> { "FLAGS" });

        Item edited = fetchFull(stored.id());
        auto message = edited.payload<MessagePtr>();
        message->subject()->fromUnicodeString(QStringLiteral("Dinner"));
        message->assemble();
        edited.setPayload(message);
        QVERIFY((new ItemModifyJob(edited))->exec());
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(1).value<QSet<QByteArray>>(), QSet<QByteArray> { "PLD:RFC822" });
        QCOMPARE(fetchFull(stored.id()).payload<MessagePtr>()->subject()->asUnicodeString(),
            QStringLiteral("Dinner"));
    }

    void nullMessagePayload()
    {
        // A viewer wraps a missing message in an item too; storing it must not crash or invent
        // bytes.
        Item item(QStringLiteral("message/rfc822"));
        item.setPayload(MessagePtr());
        QVERIFY(item.hasPayload<MessagePtr>());
        QVERIFY(item.payloadData().isEmpty());
        const Item stored = Testing::Store::createItem(item, mInbox);
        QVERIFY(stored.isValid());
        QVERIFY(fetchFull(stored.id()).payload<MessagePtr>() == nullptr);
    }

    void copyMessageFlags_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<Item::Flags>("expected");
        QTest::newRow("nothing") << QByteArray("Subject: x\n") << Item::Flags();
        QTest::newRow("read") << QByteArray("Status: RO\n") << Item::Flags({ MessageFlags::Seen });
        QTest::newRow("old only stays unread") << QByteArray("Status: O\n") << Item::Flags();
        QTest::newRow("x-status") << QByteArray("X-Status: RAF\n")
                                  << Item::Flags({ MessageFlags::Seen, MessageFlags::Answered,
                                         MessageFlags::Flagged });
        QTest::newRow("signed") << QByteArray("Content-Type: multipart/signed; boundary=\"b\"\n")
                                << Item::Flags({ MessageFlags::Signed });
        QTest::newRow("encrypted")
            << QByteArray("Content-Type: multipart/encrypted; boundary=\"b\"\n")
            << Item::Flags({ MessageFlags::Encrypted });
        QTest::newRow("smime signed")
            << QByteArray("Content-Type: application/pkcs7-mime; smime-type=signed-data\n")
            << Item::Flags({ MessageFlags::Signed });
        QTest::newRow("attachment")
            << QByteArray("Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n\ntext\n--b\n"
                          "Content-Disposition: attachment; filename=\"a.bin\"\n\nAAAA\n--b--")
            << Item::Flags({ MessageFlags::HasAttachment });
    }
    void copyMessageFlags()
    {
        QFETCH(QByteArray, head);
        QFETCH(Item::Flags, expected);
        const MessagePtr message = parse(head + "\nbody\n");
        Item item;
        MessageFlags::copyMessageFlags(*message, item);
        QCOMPARE(item.flags(), expected);
    }

    void copyMessageFlagsKeepsExisting()
    {
        Item item;
        item.setFlag(MessageFlags::Queued);
        MessageFlags::copyMessageFlags(*parse("Status: R\n\nx\n"), item);
        QCOMPARE(item.flags(), Item::Flags({ MessageFlags::Queued, MessageFlags::Seen }));
    }

    void importMbox()
    {
        QString error;
        QCOMPARE(Testing::Store::importMbox(ZUVO_TEST_DATA("three.mbox"), mInbox, &error), 3);
        QVERIFY(error.isEmpty());
        const Item::List items = Testing::Store::items(mInbox);
        QCOMPARE(subjects(items),
            QStringList({ QStringLiteral("First, already read"),
                QStringLiteral("Second, answered and flagged"),
                QStringLiteral("Third, signed with an attachment") }));
        QCOMPARE(items.at(0).flags(), Item::Flags({ MessageFlags::Seen }));
        QCOMPARE(
            items.at(1).flags(), Item::Flags({ MessageFlags::Answered, MessageFlags::Flagged }));
        QCOMPARE(items.at(2).flags(),
            Item::Flags({ MessageFlags::Signed, MessageFlags::HasAttachment }));
        // mboxrd quoting is undone, and the separator line is not part of the message.
        const QByteArray first = items.at(0).payloadData();
        QVERIFY(first.startsWith("From: Alice"));
        QVERIFY(first.contains("\nFrom the quoted line.\n"));
        QCOMPARE(Testing::Store::collection(mInbox.id()).statistics().unreadCount(), 2);
    }

    void importMessageDirectory()
    {
        QCOMPARE(Testing::Store::importMessageDirectory(ZUVO_TEST_DATA("messages"), mInbox), 2);
        const Item::List items = Testing::Store::items(mInbox);
        QCOMPARE(subjects(items),
            QStringList({ QStringLiteral("First file"), QStringLiteral("Second file") }));
        QCOMPARE(items.at(0).flags(), Item::Flags({ MessageFlags::Seen, MessageFlags::Encrypted }));
        QVERIFY(items.at(1).flags().isEmpty());
    }

    void importErrors()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing.mbox"));
        QString error;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Cannot read the mbox file")));
        QCOMPARE(Testing::Store::importMbox(missing, mInbox, &error), -1);
        QVERIFY(error.contains(missing));
        // Reading must not leave a new file behind.
        QVERIFY(!QFile::exists(missing));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not exist")));
        QCOMPARE(
            Testing::Store::importMessageDirectory(dir.filePath(QStringLiteral("nowhere")), mInbox),
            -1);

        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Folder 4711 does not exist")));
        QCOMPARE(
            Testing::Store::importMbox(ZUVO_TEST_DATA("three.mbox"), Collection(4711), &error), -1);
        QVERIFY(Testing::Store::items(mInbox).isEmpty());
    }

private:
    Collection mInbox;
};

ZUVO_TEST_CORE_MAIN(MessagePayloadTest)
#include "tst_messagepayload.moc"
