// Per-node state of the node helper: marks, crypto states, mementos, extra contents with their
// persistent indexes, header look-ups, and what survives a re-parse or a clear.
#include "testsupport/dkimjudge.h"
#include "testsupport/testenvironment.h"
#include "testutil.h"

#include "arborel/bodypartmemento.h"
#include "arborel/messagepartlist.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/partmetadata.h"
#include "arborel/simpleobjecttreesource.h"
#include "arborel/util.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QTimeZone>

using namespace Arborel;

namespace
{
// Records what happens to it, so a test can see detach and delete.
class TestMemento : public Interface::BodyPartMemento
{
public:
    explicit TestMemento(QStringList *log, const QString &name)
        : mLog(log)
        , mName(name)
    { }
    ~TestMemento() override { mLog->append(QStringLiteral("delete ") + mName); }
    void detach() override { mLog->append(QStringLiteral("detach ") + mName); }

private:
    QStringList *const mLog;
    const QString mName;
};

std::unique_ptr<ZuvoMime::Content> makeContent(const QByteArray &data)
{
    auto content = std::make_unique<ZuvoMime::Content>();
    content->setContent(data);
    content->parse();
    return content;
}

const QByteArray multipartExtra
    = "Content-Type: multipart/mixed; boundary=\"e\"\n\n--e\nContent-Type: "
      "text/plain\n\ninside\n--e--\n";
}

class NodeHelperTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void processedMarks()
    {
        NodeHelper helper;
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        QVERIFY(helper.nodeProcessed(nullptr));
        ZuvoMime::Content *child = message->contents().at(0);
        QVERIFY(!helper.nodeProcessed(child));
        helper.setNodeProcessed(child, false);
        helper.setNodeProcessed(child, false);
        QVERIFY(helper.nodeProcessed(child));
        helper.setNodeUnprocessed(child, false);
        QVERIFY(!helper.nodeProcessed(child));

        helper.setNodeProcessed(message.get(), true);
        for (ZuvoMime::Content *c : message->contents()) {
            QVERIFY(helper.nodeProcessed(c));
        }
        helper.setNodeUnprocessed(message.get(), true);
        for (ZuvoMime::Content *c : message->contents()) {
            QVERIFY(!helper.nodeProcessed(c));
        }
    }

    void cryptoStates()
    {
        NodeHelper helper;
        ZuvoMime::Content node;
        QCOMPARE(helper.encryptionState(&node), PelorinMsgNotEncrypted);
        QCOMPARE(helper.signatureState(&node), PelorinMsgNotSigned);
        helper.setEncryptionState(&node, PelorinMsgFullyEncrypted);
        QCOMPARE(helper.encryptionState(&node), PelorinMsgFullyEncrypted);
        QCOMPARE(helper.overallEncryptionState(nullptr), PelorinMsgEncryptionStateUnknown);
        // A top-level node without parent.
        QCOMPARE(helper.overallEncryptionState(&node), PelorinMsgFullyEncrypted);
    }

    void overallStateCoversFollowingSiblings()
    {
        NodeHelper helper;
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("alternative.eml"));
        ZuvoMime::Content *first = message->contents().at(0);
        ZuvoMime::Content *second = message->contents().at(1);
        helper.setEncryptionState(first, PelorinMsgFullyEncrypted);
        QCOMPARE(helper.overallEncryptionState(first), PelorinMsgPartiallyEncrypted);
        QCOMPARE(helper.overallEncryptionState(second), PelorinMsgNotEncrypted);
        // The multipart without a state of its own takes that of its children.
        QCOMPARE(helper.overallEncryptionState(message.get()), PelorinMsgPartiallyEncrypted);
        helper.setEncryptionState(second, PelorinMsgFullyEncrypted);
        QCOMPARE(helper.overallEncryptionState(message.get()), PelorinMsgFullyEncrypted);
    }

    void displayMarks()
    {
        NodeHelper helper;
        ZuvoMime::Content node;
        helper.setNodeDisplayedEmbedded(&node, true);
        helper.setNodeDisplayedHidden(&node, true);
        helper.setNodeDisplayedHidden(&node, false);
        QVERIFY(!helper.isNodeDisplayedHidden(&node));
        QVERIFY(helper.isNodeDisplayedEmbedded(&node));
    }

    void mementos()
    {
        QStringList log;
        {
            NodeHelper helper;
            ZuvoMime::Content node;
            helper.setBodyPartMemento(
                &node, "Verification", new TestMemento(&log, QStringLiteral("a")));
            QVERIFY(helper.bodyPartMemento(&node, "verification"));
            QVERIFY(!helper.bodyPartMemento(&node, "__plugin__"));
            helper.setBodyPartMemento(
                &node, "verification", new TestMemento(&log, QStringLiteral("b")));
            QCOMPARE(log, QStringList { QStringLiteral("delete a") });
            helper.setBodyPartMemento(&node, "nothing", nullptr);
            helper.clear();
            QCOMPARE(log,
                (QStringList { QStringLiteral("delete a"), QStringLiteral("detach b"),
                    QStringLiteral("delete b") }));
            QVERIFY(!helper.bodyPartMemento(&node, "verification"));

            helper.setBodyPartMemento(&node, "x", new TestMemento(&log, QStringLiteral("c")));
            helper.setBodyPartMemento(&node, "x", nullptr);
            QVERIFY(!helper.bodyPartMemento(&node, "x"));
        }
        QCOMPARE(log.last(), QStringLiteral("delete c"));
    }

    void mementoFoundAgainAfterReparse()
    {
        QStringList log;
        NodeHelper helper;
        const auto first = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        helper.setBodyPartMemento(
            first->contents().at(2), "__plugin__", new TestMemento(&log, QStringLiteral("m")));
        // The same message read again: other nodes, same positions.
        const auto second = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        QVERIFY(helper.bodyPartMemento(second->contents().at(2), "__plugin__"));
        QVERIFY(!helper.bodyPartMemento(second->contents().at(1), "__plugin__"));
    }

    void clearKeepsMetaData()
    {
        NodeHelper helper;
        ZuvoMime::Content node;
        PartMetaData metaData;
        metaData.isSigned = true;
        metaData.errorText = QStringLiteral("kept");
        helper.setPartMetaData(&node, metaData);
        helper.setEncryptionState(&node, PelorinMsgFullyEncrypted);
        helper.setNodeProcessed(&node, false);
        helper.clear();
        QCOMPARE(helper.partMetaData(&node).errorText, QStringLiteral("kept"));
        QVERIFY(helper.partMetaData(&node).isSigned);
        QCOMPARE(helper.encryptionState(&node), PelorinMsgNotEncrypted);
        QVERIFY(!helper.nodeProcessed(&node));
    }

    void codecName_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("overrideCodec");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no header") << QByteArray() << QByteArray() << QByteArray("utf-8");
        QTest::newRow("us-ascii") << QByteArray("text/plain; charset=US-ASCII") << QByteArray()
                                  << QByteArray("utf-8");
        QTest::newRow("unknown") << QByteArray("text/plain; charset=x-bogus") << QByteArray()
                                 << QByteArray("utf-8");
        QTest::newRow("latin-1 as written") << QByteArray("text/plain; charset=ISO-8859-1")
                                            << QByteArray() << QByteArray("ISO-8859-1");
        QTest::newRow("override") << QByteArray("text/plain; charset=ISO-8859-1")
                                  << QByteArray("koi8-r") << QByteArray("koi8-r");
        QTest::newRow("empty override") << QByteArray("text/plain; charset=ISO-8859-1")
                                        << QByteArray("") << QByteArray("ISO-8859-1");
    }

    void codecName()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, overrideCodec);
        QFETCH(QByteArray, expected);
        QByteArray data;
        if (!contentType.isEmpty()) {
            data = "Content-Type: " + contentType + "\n";
        }
        data += "\nbody\n";
        const auto node = makeContent(data);
        NodeHelper helper;
        if (!overrideCodec.isNull()) {
            helper.setOverrideCodec(node.get(), overrideCodec);
        }
        QCOMPARE(helper.codecName(node.get()), expected);
        QCOMPARE(helper.codecName(nullptr), QByteArray("utf-8"));
    }

    void encodings()
    {
        QCOMPARE(
            NodeHelper::fixEncoding(QStringLiteral("iso 8859-15")), QStringLiteral("ISO-8859-15"));
        QCOMPARE(NodeHelper::fixEncoding(QStringLiteral("utf-8")), QStringLiteral("utf-8"));
        const QStringList supported = NodeHelper::supportedEncodings();
        QVERIFY(!supported.isEmpty());
        QCOMPARE(supported, [&] {
            QStringList sorted = supported;
            sorted.sort();
            return sorted;
        }());
        QCOMPARE(NodeHelper::charset(nullptr), QByteArray("utf-8"));
    }

    void persistentIndexes()
    {
        NodeHelper helper;
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("nested-rfc822.eml"));
        ZuvoMime::Content *inner = message->content(ZuvoMime::ContentIndex(QStringLiteral("2.1")));
        QVERIFY(inner);
        auto extra = makeContent(multipartExtra);
        ZuvoMime::Content *extraRaw = extra.get();
        ZuvoMime::Content *extraChild = extraRaw->contents().at(0);
        helper.attachExtraContent(inner, std::move(extra));

        QCOMPARE(helper.persistentIndex(message.get()), QString());
        QCOMPARE(helper.persistentIndex(inner), QStringLiteral("2.1"));
        QCOMPARE(helper.persistentIndex(extraRaw), QStringLiteral("2.1:e0"));
        QCOMPARE(helper.persistentIndex(extraChild), QStringLiteral("2.1:e0:1"));
        QCOMPARE(helper.contentFromIndex(message.get(), QStringLiteral("2.1:e0:1")), extraChild);
        QCOMPARE(helper.contentFromIndex(message.get(), QStringLiteral("2.1:e0")), extraRaw);
        QCOMPARE(helper.contentFromIndex(message.get(), QStringLiteral("2.1:ex")), extraRaw);
        QCOMPARE(helper.contentFromIndex(message.get(), QString()), message.get());
        QCOMPARE(helper.contentFromIndex(message.get(), QStringLiteral("2.1:e-1")), nullptr);
        QCOMPARE(helper.contentFromIndex(message.get(), QStringLiteral("2.1:e5")), nullptr);
        QCOMPARE(helper.contentFromIndex(message.get(), QStringLiteral("9.9")), nullptr);
        QCOMPARE(helper.contentFromIndex(message.get(), QStringLiteral("junk")), nullptr);
        QCOMPARE(helper.contentFromIndex(nullptr, QStringLiteral("1")), nullptr);
        // A node without a message of its own finds the sender through its owner.
        QCOMPARE(
            helper.fromAsString(extraRaw), QStringLiteral("Bruno Marchetti <bruno@example.net>"));
    }

    // A long list of parts, whose positions the helper keeps, and which then changes: every index
    // follows the change, and a node taken out has none.
    void persistentIndexesFollowChangedParts()
    {
        QByteArray data = "From: a@example.org\nMIME-Version: 1.0\nContent-Type: multipart/mixed; "
                          "boundary=\"m\"\n\n";
        for (int i = 0; i < 40; ++i) {
            data += "--m\nContent-Type: text/plain\n\npart " + QByteArray::number(i) + "\n";
        }
        data += "--m\nContent-Type: multipart/mixed; boundary=\"n\"\n\n";
        for (int i = 0; i < 20; ++i) {
            data += "--n\nContent-Type: text/plain\n\ninner " + QByteArray::number(i) + "\n";
        }
        data += "--n--\n--m--\n";
        const auto message = ArborelTest::messageFromBytes(data);
        QCOMPARE(message->contents().size(), 41);

        NodeHelper helper;
        auto checkAll = [&]() {
            const auto children = message->contents();
            for (qsizetype i = 0; i < children.size(); ++i) {
                const QString expected = QString::number(i + 1);
                QCOMPARE(helper.persistentIndex(children.at(i)), expected);
                QCOMPARE(helper.contentFromIndex(message.get(), expected), children.at(i));
            }
            const auto inner = children.last()->contents();
            QCOMPARE(helper.persistentIndex(inner.at(19)),
                QString::number(children.size()) + QStringLiteral(".20"));
        };
        checkAll();

        ZuvoMime::Content *first = message->contents().at(0);
        ZuvoMime::Content *tenth = message->contents().at(9);
        message->removeContent(first, false);
        std::unique_ptr<ZuvoMime::Content> removed(first);
        QCOMPARE(helper.persistentIndex(tenth), QStringLiteral("9"));
        QCOMPARE(helper.persistentIndex(removed.get()), QString());
        checkAll();

        auto added = std::make_unique<ZuvoMime::Content>();
        added->contentType()->setMimeType("text/plain");
        ZuvoMime::Content *addedRaw = added.release();
        message->prependContent(addedRaw);
        QCOMPARE(helper.persistentIndex(addedRaw), QStringLiteral("1"));
        QCOMPARE(helper.persistentIndex(tenth), QStringLiteral("10"));
        checkAll();

        ZuvoMime::Content *innerParent = message->contents().last();
        ZuvoMime::Content *innerLast = innerParent->contents().last();
        innerParent->removeContent(innerParent->contents().at(0), true);
        QCOMPARE(helper.persistentIndex(innerLast), QStringLiteral("41.19"));

        // Cleared, the helper finds the same indexes afresh.
        helper.clear();
        QCOMPARE(helper.persistentIndex(tenth), QStringLiteral("10"));
    }

    void extraContents()
    {
        NodeHelper helper;
        ZuvoMime::Content node;
        QVERIFY(!helper.decryptedNodeForContent(&node));
        auto first = makeContent("Content-Type: text/plain\n\none\n");
        ZuvoMime::Content *firstRaw = first.get();
        helper.attachExtraContent(&node, std::move(first));
        QCOMPARE(helper.decryptedNodeForContent(&node), firstRaw);
        helper.attachExtraContent(&node, makeContent("Content-Type: text/plain\n\ntwo\n"));
        QTest::ignoreMessage(QtWarningMsg, "WTF, encrypted node has multiple extra contents?");
        QVERIFY(!helper.decryptedNodeForContent(&node));
        QCOMPARE(helper.extraContents(&node).size(), 2);
        helper.cleanExtraContent(&node);
        QVERIFY(helper.extraContents(&node).isEmpty());
    }

    void attachmentsOfExtraContents()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("plain.eml"));
        NodeHelper helper;
        // A lone leaf is its own main body part, so only its attachments would count: it has none.
        helper.attachExtraContent(
            message.get(), makeContent("Content-Type: application/pdf; name=\"a.pdf\"\n\n%PDF\n"));
        auto multi
            = makeContent("Content-Type: multipart/mixed; boundary=\"x\"\n\n--x\nContent-Type: "
                          "text/plain\n\nbody\n"
                          "--x\nContent-Type: image/png; name=\"b.png\"\nContent-Disposition: "
                          "attachment; filename=\"b.png\"\n\npng\n--x--\n");
        ZuvoMime::Content *inner = multi->contents().at(1);
        helper.attachExtraContent(message.get(), std::move(multi));
        QCOMPARE(helper.attachmentsOfExtraContents(), QList<ZuvoMime::Content *> { inner });
    }

    void unprocessedDropsExtraContentsAndTheirState()
    {
        NodeHelper helper;
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        ZuvoMime::Content *child = message->contents().at(1);
        auto extra = makeContent(multipartExtra);
        ZuvoMime::Content *inner = extra->contents().at(0);
        helper.attachExtraContent(child, std::move(extra));
        // State recorded for a node inside the extra content, and a nested extra content.
        helper.setSignatureState(inner, PelorinMsgFullySigned);
        helper.setNodeProcessed(inner, false);
        PartMetaData metaData;
        metaData.isEncrypted = true;
        helper.setPartMetaData(inner, metaData);
        helper.attachExtraContent(inner, makeContent("Content-Type: text/plain\n\nnested\n"));

        helper.setNodeUnprocessed(message.get(), true);
        QVERIFY(helper.extraContents(child).isEmpty());
        // Nothing keyed by the deleted nodes is left for a new node that might get their address.
        QCOMPARE(helper.signatureState(inner), PelorinMsgNotSigned);
        QVERIFY(!helper.nodeProcessed(inner));
        QVERIFY(!helper.partMetaData(inner).isEncrypted);
        QVERIFY(helper.extraContents(inner).isEmpty());
    }

    void digestIndexesSurviveReparse()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("digest.eml"));
        SimpleObjectTreeSource source;
        NodeHelper helper;
        QStringList firstIndexes;
        {
            ObjectTreeParser otp(&source, &helper);
            otp.parseObjectTree(message.get());
            for (ZuvoMime::Content *extra : helper.extraContents(message.get())) {
                firstIndexes << helper.persistentIndex(extra);
            }
        }
        QCOMPARE(firstIndexes,
            (QStringList { QStringLiteral("e0"), QStringLiteral("e1"), QStringLiteral("e2"),
                QStringLiteral("e3") }));
        ObjectTreeParser otp(&source, &helper);
        otp.parseObjectTree(message.get());
        const auto extras = helper.extraContents(message.get());
        QCOMPARE(extras.size(), 4);
        // Re-parsing rebuilt the extra contents; their indexes lead to the new nodes.
        for (int i = 0; i < extras.size(); ++i) {
            QCOMPARE(helper.contentFromIndex(message.get(), firstIndexes.at(i)), extras.at(i));
        }
        QCOMPARE(extras.at(1)->contentDescription(false)->asUnicodeString(),
            QStringLiteral(" Trail closed"));
        QCOMPARE(extras.at(2)->contentDescription(false)->asUnicodeString(),
            QStringLiteral("embedded message"));
        QCOMPARE(message->contentType(false)->mimeType(), QByteArray("text/plain"));
        // The link of a part inside the digest names its place among the extra contents.
        const auto digestParts = otp.parsedPart()->subParts().at(0)->subParts();
        QCOMPARE(digestParts.at(1)->attachmentLink(), QStringLiteral("attachment:e1?place=body"));
    }

    void messageWithExtraContent()
    {
        NodeHelper helper;
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("alternative.eml"));
        const QByteArray before = message->encodedContent();
        ZuvoMime::Content *plain = message->contents().at(0);
        // An extra content whose bytes equal those of a genuine child of the node it hangs under.
        ZuvoMime::Content *html = message->contents().at(1);
        auto twin = makeContent(html->encodedContent());
        helper.attachExtraContent(message.get(), std::move(twin));
        helper.attachExtraContent(plain, makeContent("Content-Type: text/plain\n\nextra\n"));

        std::unique_ptr<ZuvoMime::Message> merged(helper.messageWithExtraContent(message.get()));
        QVERIFY(merged);
        QCOMPARE(merged->contents().size(), 3);
        // Only what was added is taken out again: the genuine HTML child stays.
        QCOMPARE(message->contents().size(), 2);
        QCOMPARE(message->contents().at(1), html);
        QVERIFY(plain->contents().isEmpty());
        QCOMPARE(message->encodedContent(), before);
        QVERIFY(!helper.messageWithExtraContent(nullptr));
    }

    // The tree the part view shows (and parts are saved from) holds the message's bytes: a line
    // that ends in a CR keeps it, and the signature over it holds, as dkimpy says.
    void messageWithExtraContentKeepsTheSignedBytes()
    {
        ZUVO_REQUIRE_DKIMPY();
        QList<QByteArray> wire;
        for (const ZuvoTest::SignedMessage &m : ZuvoTest::signedMessagesWithCarriageReturns()) {
            NodeHelper helper;
            auto message = std::make_shared<ZuvoMime::Message>();
            message->setContent(m.bytes);
            message->parse();
            std::unique_ptr<ZuvoMime::Message> merged(
                helper.messageWithExtraContent(message.get()));
            QVERIFY(merged);
            QCOMPARE(merged->encodedContent(ZuvoMime::NewlineType::CRLF), m.bytes);
            wire << merged->encodedContent(ZuvoMime::NewlineType::CRLF);
        }
        QCOMPARE(ZuvoTest::dkimpyVerdicts(wire), QList<bool>(wire.size(), true));
    }

    void unencryptedMessageWithoutDecryption()
    {
        NodeHelper helper;
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        QVERIFY(!helper.unencryptedMessage(message));
    }

    void unencryptedMessageReplacesEncryptedPart()
    {
        const auto message = ArborelTest::messageFromBytes(
            "From: a@example.org\nSubject: secret\nMIME-Version: 1.0\n"
            "Content-Type: multipart/encrypted; protocol=\"application/pgp-encrypted\"; "
            "boundary=\"enc\"\n\n"
            "--enc\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n\n"
            "--enc\nContent-Type: application/octet-stream\n\n-----BEGIN PGP "
            "MESSAGE-----\nxyz\n-----END PGP MESSAGE-----\n\n--enc--\n");
        NodeHelper helper;
        helper.attachExtraContent(message.get(),
            makeContent("Content-Type: text/plain; charset=utf-8\n\nthe plain text\n"));
        const auto plain = helper.unencryptedMessage(message);
        QVERIFY(plain);
        QCOMPARE(plain->contentType(false)->mimeType(), QByteArray("text/plain"));
        QVERIFY(!plain->encodedContent().contains("--enc"));
        QVERIFY(plain->decodedText().contains(QStringLiteral("the plain text")));
        QCOMPARE(plain->subject(false)->asUnicodeString(), QStringLiteral("secret"));
    }

    void headerLookups()
    {
        NodeHelper helper;
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("plain.eml"));
        QVERIFY(helper.hasMailHeader("subject", message.get()));
        QVERIFY(!helper.hasMailHeader("x-none", message.get()));
        QVERIFY(helper.mailHeaderAsBase("Subject", message.get()));
        QCOMPARE(helper.headers("subject", message.get()).size(), 1);
        QCOMPARE(helper.dateHeader(message.get()),
            QDateTime(QDate(2026, 12, 8), QTime(10, 15), QTimeZone(3600)));
        const auto to = helper.mailHeaderAsAddressList("to", message.get());
        QVERIFY(to);
        QCOMPARE(to->addresses(), QList<QByteArray> { "bruno@example.net" });
        QVERIFY(!helper.mailHeaderAsAddressList("cc", message.get()));
        QCOMPARE(helper.fromAsString(
                     message->contents().isEmpty() ? message.get() : message->contents().first()),
            QStringLiteral("Anna Lindqvist <anna@example.org>"));
    }

    void fileNames()
    {
        const auto node = makeContent("Content-Type: text/plain; name=\" a.txt "
                                      "\"\nContent-Disposition: attachment; filename=\"\"\n\nx\n");
        QCOMPARE(NodeHelper::fileName(node.get()), QStringLiteral("a.txt"));
        const auto both
            = makeContent("Content-Type: text/plain; name=\"type.txt\"\nContent-Disposition: "
                          "attachment; filename=\"disp.txt\"\n\nx\n");
        QCOMPARE(NodeHelper::fileName(both.get()), QStringLiteral("disp.txt"));
        QCOMPARE(Util::labelForContent(both.get()), QStringLiteral("type.txt"));
        QVERIFY(NodeHelper::fileName(nullptr).isEmpty());
    }

    void encapsulation()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("nested-rfc822.eml"));
        QVERIFY(!NodeHelper::isInEncapsulatedMessage(message->contents().at(0)));
        QVERIFY(NodeHelper::isInEncapsulatedMessage(
            message->content(ZuvoMime::ContentIndex(QStringLiteral("2.1.1")))));
        QVERIFY(Util::isTypeBlacklisted(message.get()));
        QVERIFY(!Util::isTypeBlacklisted(message->contents().at(0)));
    }
};

ZUVO_TEST_CORE_MAIN(NodeHelperTest)
#include "tst_nodehelper.moc"
