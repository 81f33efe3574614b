// Text bodies cut into inline OpenPGP blocks and the text between them: the splitter alone, and
// whole text parts whose clear-signed and encrypted blocks are verified and decrypted in place.
#include "cryptotestutil.h"
#include "testsupport/testenvironment.h"

#include "arborel/armorblock.h"
#include "arborel/encryptedmessagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/partmetadata.h"
#include "arborel/signedmessagepart.h"
#include "arborel/textmessagepart.h"

#include <functional>

using namespace Arborel;
using namespace ArborelTest;

Q_DECLARE_METATYPE(Arborel::ArmorBlockKind)

namespace
{
using Blocks = QList<std::pair<QByteArray, int>>;

Blocks blocksOf(const QByteArray &text)
{
    Blocks result;
    const QList<ArmorBlock> blocks = splitArmoredBlocks(text);
    for (const ArmorBlock &block : blocks) {
        result.append({ block.text(), int(block.kind()) });
    }
    return result;
}

const QByteArray message("-----BEGIN PGP MESSAGE-----\n\nhQEMA\n-----END PGP MESSAGE-----\n");
const QByteArray signedText("-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nsigned\n"
                            "-----BEGIN PGP SIGNATURE-----\n\niQ\n-----END PGP SIGNATURE-----\n");
const QByteArray publicKey(
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQ\n-----END PGP PUBLIC KEY BLOCK-----\n");
}

Q_DECLARE_METATYPE(Blocks)

class InlinePgpTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    void classify_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<ArmorBlockKind>("kind");
        QTest::newRow("full public key header") << publicKey << PlainTextBlock;
        QTest::newRow("other public header")
            << QByteArray("-----BEGIN PGP PUBLIC THING-----\n") << PublicKeyArmorBlock;
        QTest::newRow("message part")
            << QByteArray("-----BEGIN PGP MESSAGE PART 1/2-----\n") << ArmoredMessagePartBlock;
        QTest::newRow("message") << message << ArmoredMessageBlock;
        QTest::newRow("armored file")
            << QByteArray("-----BEGIN PGP ARMORED FILE-----\n") << ArmoredMessageBlock;
        QTest::newRow("signed") << signedText << SignedTextBlock;
        QTest::newRow("signature")
            << QByteArray("-----BEGIN PGP SIGNATURE-----\n") << DetachedSignatureBlock;
        QTest::newRow("private") << QByteArray("-----BEGIN PGP PRIVATE KEY BLOCK-----\n")
                                 << PrivateKeyArmorBlock;
        QTest::newRow("secret") << QByteArray("-----BEGIN PGP SECRET KEY BLOCK-----\n")
                                << PrivateKeyArmorBlock;
        QTest::newRow("unknown word")
            << QByteArray("-----BEGIN PGP WHATEVER-----\n") << UnknownArmorBlock;
        QTest::newRow("no armour") << QByteArray("hello\n") << PlainTextBlock;
    }

    void classify()
    {
        QFETCH(QByteArray, text);
        QFETCH(ArmorBlockKind, kind);
        QCOMPARE(classifyArmorBlock(text), kind);
    }

    void split_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Blocks>("blocks");
        QTest::newRow("empty") << QByteArray() << Blocks {};
        QTest::newRow("no armour")
            << QByteArray("just text\n") << Blocks { { "just text\n", PlainTextBlock } };
        QTest::newRow("text, message, text")
            << QByteArray("Hi\n" + message + "Bye\n")
            << Blocks { { "Hi\n", PlainTextBlock }, { message, ArmoredMessageBlock },
                   { "Bye\n", PlainTextBlock } };
        QTest::newRow("clear-signed keeps its signature armour")
            << QByteArray(signedText + "-- \nfooter\n")
            << Blocks { { signedText, SignedTextBlock }, { "-- \nfooter\n", PlainTextBlock } };
        QTest::newRow("two messages")
            << QByteArray(message + message)
            << Blocks { { message, ArmoredMessageBlock }, { message, ArmoredMessageBlock } };
        QTest::newRow("END line without line end")
            << QByteArray("-----BEGIN PGP MESSAGE-----\n\nx\n-----END PGP MESSAGE-----")
            << Blocks { { "-----BEGIN PGP MESSAGE-----\n\nx\n-----END PGP MESSAGE-----",
                   ArmoredMessageBlock } };
        // A stray BEGIN line never takes the text around it along.
        QTest::newRow("stray BEGIN line after text")
            << QByteArray("Look at this:\n-----BEGIN PGP MESSAGE-----\nand more text\n")
            << Blocks { { "Look at this:\n", PlainTextBlock },
                   { "-----BEGIN PGP MESSAGE-----\nand more text\n", UnknownArmorBlock } };
        QTest::newRow("stray BEGIN line after a block")
            << QByteArray(message + "text\n-----BEGIN PGP MESSAGE-----\ntail\n")
            << Blocks { { message, ArmoredMessageBlock }, { "text\n", PlainTextBlock },
                   { "-----BEGIN PGP MESSAGE-----\ntail\n", UnknownArmorBlock } };
        QTest::newRow("stray BEGIN line before a block")
            << QByteArray("-----BEGIN PGP MESSAGE-----\nquoted\n" + message)
            << Blocks { { "-----BEGIN PGP MESSAGE-----\nquoted\n", PlainTextBlock },
                   { message, ArmoredMessageBlock } };
        QTest::newRow("pasted public key first")
            << QByteArray(publicKey + "My key, above.\n")
            << Blocks { { publicKey, PlainTextBlock }, { "My key, above.\n", PlainTextBlock } };
        QTest::newRow("pasted public key between text")
            << QByteArray("Here:\n" + publicKey + "Thanks\n")
            << Blocks { { "Here:\n", PlainTextBlock }, { publicKey, PlainTextBlock },
                   { "Thanks\n", PlainTextBlock } };
    }

    void split()
    {
        QFETCH(QByteArray, text);
        QFETCH(Blocks, blocks);
        QCOMPARE(blocksOf(text), blocks);
        // Nothing is lost: the blocks put together are the text.
        QByteArray joined;
        for (const auto &block : blocks) {
            joined += block.first;
        }
        QCOMPARE(joined, text);
    }

    // Text parts of real mail: the children and the inline crypto states.
    void textParts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("signatureState");
        QTest::addColumn<int>("encryptionState");
        QTest::addColumn<QStringList>("visible");

        const QByteArray signedBlock = clearSign("Signed words.\n", fixture()->signer());
        const QByteArray encryptedBlock = encrypt("Secret words.\n", fixture()->recipient());
        const QString plainTree = QStringLiteral("TextMessagePart{att=}(MessagePart)");

        QTest::newRow("plain text")
            << QByteArray("Just text.\n") << true << plainTree << int(PelorinMsgNotSigned)
            << int(PelorinMsgNotEncrypted) << QStringList { QStringLiteral("Just text.") };
        QTest::newRow("whitespace only")
            << QByteArray(" \n\t\n") << true << QStringLiteral("TextMessagePart{att=}")
            << int(PelorinMsgNotSigned) << int(PelorinMsgNotEncrypted) << QStringList {};
        QTest::newRow("text, signed, footer")
            << QByteArray("Before.\n" + signedBlock + "-- \nfooter\n") << true
            << QStringLiteral("TextMessagePart{att=}(MessagePart,SignedMessagePart,MessagePart)")
            << int(PelorinMsgPartiallySigned) << int(PelorinMsgNotEncrypted)
            << QStringList { QStringLiteral("Before."), QStringLiteral("Signed words."),
                   QStringLiteral("footer") };
        QTest::newRow("signed, footer")
            << QByteArray(signedBlock + "-- \nfooter\n") << true
            << QStringLiteral("TextMessagePart{att=}(SignedMessagePart,MessagePart)")
            << int(PelorinMsgFullySigned) << int(PelorinMsgNotEncrypted)
            << QStringList { QStringLiteral("Signed words."), QStringLiteral("footer") };
        QTest::newRow("encrypted, decrypted")
            << encryptedBlock << true
            << QStringLiteral("TextMessagePart{att=}(EncryptedMessagePart)")
            << int(PelorinMsgNotSigned) << int(PelorinMsgFullyEncrypted)
            << QStringList { QStringLiteral("Secret words.") };
        QTest::newRow("two encrypted, decryption off")
            << QByteArray(encryptedBlock + encryptedBlock) << false
            << QStringLiteral("TextMessagePart{att=}(EncryptedMessagePart,EncryptedMessagePart)")
            << int(PelorinMsgNotSigned) << int(PelorinMsgNotEncrypted) << QStringList {};
        QTest::newRow("text, encrypted")
            << QByteArray("Read below.\n" + encryptedBlock) << true
            << QStringLiteral("TextMessagePart{att=}(MessagePart,EncryptedMessagePart)")
            << int(PelorinMsgNotSigned) << int(PelorinMsgPartiallyEncrypted)
            << QStringList { QStringLiteral("Read below."), QStringLiteral("Secret words.") };
        QTest::newRow("stray BEGIN line")
            << QByteArray("Hello,\n-----BEGIN PGP MESSAGE-----\nwas cut off here.\n") << true
            << QStringLiteral("TextMessagePart{att=}(MessagePart,MessagePart)")
            << int(PelorinMsgNotSigned) << int(PelorinMsgNotEncrypted)
            << QStringList { QStringLiteral("Hello,"), QStringLiteral("was cut off here.") };
        QTest::newRow("pasted public key")
            << QByteArray(publicKey + "That was my key.\n") << true
            << QStringLiteral("TextMessagePart{att=}(MessagePart,MessagePart)")
            << int(PelorinMsgNotSigned) << int(PelorinMsgNotEncrypted)
            << QStringList { QStringLiteral("BEGIN PGP PUBLIC KEY BLOCK"),
                   QStringLiteral("That was my key.") };
    }

    void textParts()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decrypt);
        QFETCH(QString, tree);
        QFETCH(int, signatureState);
        QFETCH(int, encryptionState);
        QFETCH(QStringList, visible);

        const auto message = messageFromBytes(headers("text/plain; charset=utf-8") + "\n" + body);
        CryptoTestSource source;
        source.mDecrypt = decrypt;
        NodeHelper helper;
        ObjectTreeParser parser(&source, &helper);
        parser.parseObjectTree(message.get());
        const auto root = parser.parsedPart();
        QCOMPARE(dumpTree(root.data()),
            QStringLiteral("MessagePartList{root}(") + tree + QLatin1Char(')'));
        const auto part = root->subParts().first().dynamicCast<TextMessagePart>();
        QCOMPARE(int(part->signatureState()), signatureState);
        QCOMPARE(int(part->encryptionState()), encryptionState);
        QCOMPARE(int(helper.signatureState(message.get())), signatureState);
        for (const QString &text : visible) {
            QVERIFY2(part->text().contains(text),
                qPrintable(text + QLatin1String(" in ") + part->text()));
        }
        for (const auto &child : part->subParts()) {
            if (const auto signedPart = child.dynamicCast<SignedMessagePart>()) {
                QVERIFY(signedPart->isSigned());
                QVERIFY(signedPart->signatures().front().summary() & GpgME::Signature::Valid);
                QCOMPARE(QString::fromLatin1(signedPart->signatures().front().fingerprint()),
                    fpr(fixture()->signer()));
            }
            if (const auto encrypted = child.dynamicCast<EncryptedMessagePart>()) {
                QCOMPARE(encrypted->isDecryptable(), decrypt);
                QVERIFY(encrypted->mementoName().startsWith("decryptverify-attachment:"));
            }
        }
    }

    // One GnuPG run a block: past 100 blocks in one message the rest are shown as the text they
    // are, after one notice, however the blocks are spread over the message's parts.
    void inlineBlocksAreBounded_data()
    {
        QTest::addColumn<QList<int>>("blocksPerPart");
        QTest::addColumn<int>("verified");
        QTest::newRow("100 in one part") << QList<int> { 100 } << 100;
        QTest::newRow("104 in one part") << QList<int> { 104 } << 100;
        QTest::newRow("60 and 60 in two parts") << QList<int> { 60, 60 } << 100;
    }

    void inlineBlocksAreBounded()
    {
        QFETCH(QList<int>, blocksPerPart);
        QFETCH(int, verified);
        QByteArray data = headers("multipart/mixed; boundary=\"b\"") + "\n";
        int total = 0;
        for (const int blocks : blocksPerPart) {
            data += "--b\nContent-Type: text/plain\n\n";
            for (int i = 0; i < blocks; ++i) {
                data += "Block " + QByteArray::number(++total) + ":\n" + signedText;
            }
        }
        data += "--b--\n";
        const auto message = messageFromBytes(data);
        CryptoTestSource source;
        NodeHelper helper;
        for (int round = 0; round < 2; ++round) {
            // The bound holds for each parse, the viewer's second one included.
            ObjectTreeParser parser(&source, &helper);
            parser.parseObjectTree(message.get());
            int signedParts = 0;
            QString text;
            std::function<void(const MessagePart::Ptr &)> walk = [&](const MessagePart::Ptr &part) {
                if (part.dynamicCast<SignedMessagePart>()) {
                    ++signedParts;
                } else if (part->subParts().isEmpty()) {
                    text += part->text();
                }
                for (const auto &child : part->subParts()) {
                    walk(child);
                }
            };
            walk(parser.parsedPart());
            QCOMPARE(signedParts, verified);
            const bool capped = total > verified;
            QCOMPARE(text.count(QLatin1String("more than 100 OpenPGP blocks")), capped ? 1 : 0);
            // The blocks past the bound are there as text, markers and all.
            QCOMPARE(
                text.count(QLatin1String("-----BEGIN PGP SIGNED MESSAGE-----")), total - verified);
            QVERIFY(text.contains(QStringLiteral("Block %1:").arg(total)));
        }
    }

    // A block decrypted in the background: running in the first parse, found finished by the
    // next one.
    void asynchronousBlock()
    {
        const auto message = messageFromBytes(
            headers("text/plain") + "\n" + encrypt("later\n", fixture()->recipient()));
        CryptoTestSource source;
        NodeHelper helper;
        QSignalSpy update(&helper, &NodeHelper::update);
        {
            ObjectTreeParser parser(&source, &helper);
            parser.setAllowAsync(true);
            parser.parseObjectTree(message.get());
            QVERIFY(parser.hasPendingAsyncJobs());
            const auto text = parser.parsedPart()->subParts().first();
            QCOMPARE(text->subParts().size(), 1);
            QVERIFY(text->subParts().first()->partMetaData()->inProgress);
        }
        QVERIFY(waitForSignal(update));
        ObjectTreeParser parser(&source, &helper);
        parser.setAllowAsync(true);
        parser.parseObjectTree(message.get());
        QVERIFY(!parser.hasPendingAsyncJobs());
        const auto text = parser.parsedPart()->subParts().first().dynamicCast<TextMessagePart>();
        QCOMPARE(text->text(), QStringLiteral("later\n"));
        QCOMPARE(text->encryptionState(), PelorinMsgFullyEncrypted);
    }

    // Two blocks of one text part keep their own mementos across parses.
    void blocksKeepTheirMementos()
    {
        const QByteArray body = encrypt("one\n", fixture()->recipient()) + "between\n"
            + encrypt("two\n", fixture()->recipient());
        const auto message = messageFromBytes(headers("text/plain") + "\n" + body);
        CryptoTestSource source;
        NodeHelper helper;
        for (int round = 0; round < 2; ++round) {
            ObjectTreeParser parser(&source, &helper);
            parser.parseObjectTree(message.get());
            const auto text = parser.parsedPart()->subParts().first();
            QCOMPARE(text->subParts().size(), 3);
            QCOMPARE(text->subParts().at(0)->text(), QStringLiteral("one\n"));
            QCOMPARE(text->subParts().at(2)->text(), QStringLiteral("two\n"));
        }
    }
};

ZUVO_TEST_CORE_MAIN(InlinePgpTest)
#include "tst_inlinepgp.moc"
