// The MIME structures around signatures and cipher text: the layout per format and mode, the
// micalg names, and which roads take the input node into the new tree. Real signatures and cipher
// text are judged by the outside tools in the sign and encrypt job tests; here the crypto bytes
// are stand-ins, so the layout alone is under test.
#include "assemblytestutil.h"

#include "scrivel/assembly/cryptoutil_p.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/util.h"

#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// The input node for the layout and inline tests. The charset, the description and
// quoted-printable are set although "Hello" would not need them: inlineKeepsHeaders can then tell
// which header fields survive and that the encoding alone is replaced.
std::unique_ptr<Content> textNode()
{
    auto node = std::make_unique<Content>();
    node->contentType()->setMimeType("text/plain");
    node->contentType()->setCharset("iso-8859-1");
    node->contentDescription()->fromUnicodeString(QStringLiteral("the body"));
    node->contentTransferEncoding()->setEncoding(Headers::CEquPr);
    node->setBody("Hello\n");
    return node;
}

const QByteArray armoured(
    "-----BEGIN PGP MESSAGE-----\n\nhQEMA1234\n=abcd\n-----END PGP MESSAGE-----\n");
// The length has to be given because the fourth byte is zero: built from the pointer alone, the
// array would stop after 3 of its 16 bytes. The zero and the bytes above 127 are also why the
// tests expect base64 wherever this value is the body.
const QByteArray der("\x30\x82\x01\x00\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02\xa0", 16);
}

// Most checks look at a built node twice: in memory, where the identity of nodes shows, and after
// writing and parsing it again, where only what the text carries remains. The slots share just the
// two constant byte arrays above, which none of them changes.
class CryptoStructuresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("signing");
        QTest::addColumn<QByteArray>("topType");
        QTest::addColumn<QString>("parameters"); // of the top node, "k=v;..." in order
        QTest::addColumn<QStringList>("children"); // type|disposition|filename|encoding
        // True where the input pointer has to be null after the call because the node itself moved
        // into the new tree.
        QTest::addColumn<bool>("inputTaken");

        // The first child is the signed node with its own encoding untouched, as a detached
        // signature holds only for those exact bytes. Two empty fields in a child entry mean that
        // the part has no disposition and no file name.
        QTest::addRow("OpenPGP/MIME signed")
            << int(Sigvard::FormatOpenPgpMime) << true << QByteArray("multipart/signed")
            << QStringLiteral("protocol=application/pgp-signature;micalg=pgp-sha512")
            << QStringList { QStringLiteral("text/plain|||quoted-printable"),
                   QStringLiteral("application/pgp-signature|||7bit") }
            << true;
        // The text is inside the cipher text, so the input has no place in the tree and stays with
        // the caller. The first child is only the control part; the second carries the cipher
        // text.
        QTest::addRow("OpenPGP/MIME encrypted")
            << int(Sigvard::FormatOpenPgpMime) << false << QByteArray("multipart/encrypted")
            << QStringLiteral("protocol=application/pgp-encrypted")
            << QStringList { QStringLiteral("application/pgp-encrypted|attachment||7bit"),
                   QStringLiteral("application/octet-stream|inline|msg.asc|7bit") }
            << false;
        QTest::addRow("S/MIME signed")
            << int(Sigvard::FormatSmime) << true << QByteArray("multipart/signed")
            << QStringLiteral("protocol=application/pkcs7-signature;micalg=sha-512")
            << QStringList { QStringLiteral("text/plain|||quoted-printable"),
                   QStringLiteral("application/pkcs7-signature|attachment|smime.p7s|base64") }
            << true;
        // An empty child list marks the form that is a single part, and layout() then checks the
        // body of the top node instead of its children.
        QTest::addRow("S/MIME encrypted")
            << int(Sigvard::FormatSmime) << false << QByteArray("application/pkcs7-mime")
            << QStringLiteral("smime-type=enveloped-data;name=smime.p7m") << QStringList() << false;
        // An opaque signature contains the signed text, so unlike the detached form it leaves the
        // input with the caller. Only smime-type tells this row's result from the encrypted one.
        QTest::addRow("S/MIME opaque signed")
            << int(Sigvard::FormatSmimeOpaque) << true << QByteArray("application/pkcs7-mime")
            << QStringLiteral("smime-type=signed-data;name=smime.p7m") << QStringList() << false;
        QTest::addRow("S/MIME opaque encrypted")
            << int(Sigvard::FormatSmimeOpaque) << false << QByteArray("application/pkcs7-mime")
            << QStringLiteral("smime-type=enveloped-data;name=smime.p7m") << QStringList() << false;
    }

    void layout()
    {
        QFETCH(int, format);
        QFETCH(bool, signing);
        QFETCH(QByteArray, topType);
        QFETCH(QString, parameters);
        QFETCH(QStringList, children);
        QFETCH(bool, inputTaken);
        const auto fmt = Sigvard::CryptoMessageFormat(format);
        const bool smime = fmt & Sigvard::SmimeFormatsMask;
        std::unique_ptr<Content> input = textNode();
        // Kept before the call, which may empty the unique_ptr. Comparing this address with the
        // first child shows that the node was moved and not copied.
        Content *const inputNode = input.get();
        std::unique_ptr<Content> built
            = Util::buildCryptoContent(input, smime ? der : armoured, fmt, signing, "SHA512");
        QVERIFY(built);
        QCOMPARE(!input, inputTaken);
        if (inputTaken) {
            // value(0) gives null for an empty list, so a missing child fails the comparison where
            // at(0) would be out of range.
            QCOMPARE(built->contents().value(0), inputNode);
        }

        // What a receiver reads back.
        auto read = AssemblyTest::reparsed(*built);
        QCOMPARE(read->contentType()->mimeType(), topType);
        QStringList params;
        for (const auto &[key, value] : read->contentType()->parameters()) {
            // The boundary is left out because the expected strings do not list it. The others are
            // joined in the order they were read, so a changed order of protocol and micalg fails
            // too.
            if (key != QLatin1String("boundary")) {
                params.append(key + u'=' + value);
            }
        }
        QCOMPARE(params.join(u';'), parameters);
        QCOMPARE(read->contents().size(), children.size());
        for (int i = 0; i < children.size(); ++i) {
            const Content *child = read->contents().at(i);
            // split() keeps empty pieces, so "text/plain|||quoted-printable" gives four fields and
            // the fixed indexes below are valid.
            const QStringList expected = children.at(i).split(u'|');
            QCOMPARE(child->contentType()->mimeType(), expected.at(0).toLatin1());
            // With false a missing header is not created, so a null pointer tells a part without a
            // disposition from one that has it.
            const Headers::ContentDisposition *cd = child->contentDisposition(false);
            const QString disposition = !cd              ? QString()
                : cd->disposition() == Headers::CDinline ? QStringLiteral("inline")
                                                         : QStringLiteral("attachment");
            QCOMPARE(disposition, expected.at(1));
            QCOMPARE(cd ? cd->filename() : QString(), expected.at(2));
            QCOMPARE(nameForEncoding(child->contentTransferEncoding()->encoding()), expected.at(3));
        }
        if (children.isEmpty()) {
            QCOMPARE(read->contentTransferEncoding()->encoding(), Headers::CEbase64);
            QCOMPARE(read->contentDisposition()->disposition(), Headers::CDattachment);
            QCOMPARE(read->contentDisposition()->filename(), QStringLiteral("smime.p7m"));
            QCOMPARE(read->decodedBody(), der);
        } else if (fmt == Sigvard::FormatOpenPgpMime && !signing) {
            // "Version: 1" with no line break of its own.
            QCOMPARE(built->contents().at(0)->body(), QByteArray("Version: 1"));
            QCOMPARE(read->contents().at(1)->decodedBody(), armoured);
        } else if (fmt == Sigvard::FormatOpenPgpMime) {
            const Content *sig = read->contents().at(1);
            QCOMPARE(sig->contentType()->name(), QStringLiteral("signature.asc"));
            QCOMPARE(sig->contentDescription()->asUnicodeString(),
                QStringLiteral("This is a digitally signed message part."));
            QCOMPARE(sig->decodedBody(), armoured);
        } else {
            QCOMPARE(read->contents().at(1)->contentType()->name(), QStringLiteral("smime.p7s"));
            QCOMPARE(read->contents().at(1)->decodedBody(), der);
        }
        // Python's email reads the same tree.
        if (AssemblyTest::pythonAvailable()) {
            built->assemble();
            // The built node is no complete message, so MIME-Version is put in front. The empty
            // path given to pythonNode names the top node.
            const QJsonObject answer
                = AssemblyTest::pythonParse("MIME-Version: 1.0\n" + built->encodedContent());
            QCOMPARE(AssemblyTest::pythonNode(answer, {})
                         .value(QStringLiteral("type"))
                         .toString()
                         .toLatin1(),
                topType);
            // Only the single-part forms have a body of their own to compare; in the others the
            // bytes sit in the children.
            if (children.isEmpty()) {
                QCOMPARE(AssemblyTest::pythonBody(AssemblyTest::pythonNode(answer, {})), der);
            }
        }
    }

    // Inline OpenPGP keeps the node's header fields and sets only the body and its encoding.
    void inlineKeepsHeaders_data()
    {
        QTest::addColumn<bool>("signing");
        QTest::addRow("signed") << true;
        QTest::addRow("encrypted") << false;
    }

    void inlineKeepsHeaders()
    {
        QFETCH(bool, signing);
        std::unique_ptr<Content> input = textNode();
        std::unique_ptr<Content> built = Util::buildCryptoContent(
            input, armoured, Sigvard::FormatInlineOpenPgp, signing, "SHA256");
        // Inline output is a new node on both roads, so the input stays with the caller even when
        // signing.
        QVERIFY(input);
        auto read = AssemblyTest::reparsed(*built);
        QCOMPARE(read->contentType()->mimeType(), QByteArray("text/plain"));
        QCOMPARE(read->contentType()->charset(), QByteArray("iso-8859-1"));
        QCOMPARE(read->contentDescription()->asUnicodeString(), QStringLiteral("the body"));
        QCOMPARE(read->contentTransferEncoding()->encoding(), Headers::CE7Bit);
        QCOMPARE(read->decodedBody(), armoured);
        // The node came with quoted-printable; the new encoding has to replace that field, not
        // stand beside it as a second one.
        QCOMPARE(read->headersByType("Content-Transfer-Encoding").size(), 1);
    }

    void micAlg_data()
    {
        QTest::addColumn<QByteArray>("gpgmeName");
        QTest::addColumn<QByteArray>("openPgp");
        QTest::addColumn<QByteArray>("smime");
        QTest::addRow("SHA256") << QByteArray("SHA256") << QByteArray("pgp-sha256")
                                << QByteArray("sha-256");
        QTest::addRow("SHA1") << QByteArray("SHA1") << QByteArray("pgp-sha1")
                              << QByteArray("sha-1");
        QTest::addRow("SHA512") << QByteArray("SHA512") << QByteArray("pgp-sha512")
                                << QByteArray("sha-512");
        // A name that already has its hyphen must not get another: S/MIME keeps it as it is, and
        // OpenPGP only puts its prefix in front.
        QTest::addRow("already registered")
            << QByteArray("sha-384") << QByteArray("pgp-sha-384") << QByteArray("sha-384");
        // The hyphen is put in for SHA names only, so MD5 is merely lower-cased for S/MIME.
        QTest::addRow("MD5") << QByteArray("MD5") << QByteArray("pgp-md5") << QByteArray("md5");
        // An empty name leaves the bare prefix for OpenPGP, so a caller cannot tell a missing
        // algorithm by testing that result for emptiness.
        QTest::addRow("none") << QByteArray() << QByteArray("pgp-") << QByteArray();
    }

    void micAlg()
    {
        QFETCH(QByteArray, gpgmeName);
        QFETCH(QByteArray, openPgp);
        QFETCH(QByteArray, smime);
        QCOMPARE(Util::micAlg(gpgmeName, true), openPgp);
        QCOMPARE(Util::micAlg(gpgmeName, false), smime);
    }

    void twoPartFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("signing");
        QTest::addColumn<bool>("twoPart");
        QTest::addRow("1 signing") << 1 << true << false;
        QTest::addRow("2 signing") << 2 << true << true;
        QTest::addRow("2 encrypting") << 2 << false << true;
        // For this value the mode decides: two parts when signing, one when encrypting. The format
        // alone is therefore not enough to ask for.
        QTest::addRow("4 signing") << 4 << true << true;
        QTest::addRow("4 encrypting") << 4 << false << false;
        QTest::addRow("8 signing") << 8 << true << false;
    }

    void twoPartFormats()
    {
        QFETCH(int, format);
        QFETCH(bool, signing);
        QFETCH(bool, twoPart);
        QCOMPARE(
            Util::isTwoPartCryptoFormat(Sigvard::CryptoMessageFormat(format), signing), twoPart);
    }

    // Binary output under a text type still gets an encoding that carries it.
    void encodingCarriesTheBytes()
    {
        Content target;
        Headers::ContentType type;
        type.setMimeType("text/plain");
        type.setCharset("utf-8");
        // The type is passed apart from the target and only helps to choose the encoding. The
        // target must not gain a Content-Type from it, which the check below confirms.
        Util::setBodyWithTransferEncoding(der, &type, &target);
        QCOMPARE(target.contentTransferEncoding()->encoding(), Headers::CEbase64);
        QVERIFY(!target.hasHeader("Content-Type"));
        auto read = AssemblyTest::reparsed(target);
        QCOMPARE(read->decodedBody(), der);
    }
};

ZUVO_TEST_CORE_MAIN(CryptoStructuresTest)
#include "tst_cryptostructures.moc"
