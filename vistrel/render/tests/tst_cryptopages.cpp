// Whole pages for signed, encrypted and certificate messages made at test time with the GnuPG
// fixture's keys. Key IDs and fingerprints differ from run to run, so they are replaced by
// placeholders before the comparison with data/golden/crypto-*.html. Regenerate with
//   VISTREL_REGENERATE_GOLDEN=1 ctest -R tst_cryptopages
#include "rendertestutil.h"
#include "testsupport/gnupgfixture.h"
#include "testsupport/testenvironment.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelperbase.h"
#include "vistrel/render/defaultrenderer.h"

#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/partmetadata.h"
#include "arborel/signedmessagepart.h"
#include "arborel/simpleobjecttreesource.h"

#include "qgpgme/protocol.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
ZuvoTest::GnuPGFixture *fixture()
{
    return ZuvoTest::GnuPGFixture::instance();
}

// Runs gpg with options common to every call: armoured output, so that the result can be pasted
// into a text message, and a trust model that accepts keys nobody has certified, which gpg would
// otherwise question when encrypting. A failed run yields an empty array.
QByteArray gpg(const QStringList &arguments, const QByteArray &input)
{
    bool ok = false;
    const QByteArray out
        = fixture()->gpg(QStringList { QStringLiteral("--armor"), QStringLiteral("--trust-model"),
                             QStringLiteral("always") }
                + arguments,
            input, &ok);
    return ok ? out : QByteArray();
}

QString fpr(const ZuvoTest::GnuPGIdentity &identity)
{
    return QString::fromLatin1(identity.fingerprint);
}

// Ends after a header line without the blank line that closes the header block, because each
// builder appends its own Content-Type first and then the blank line.
const QByteArray kHeaders("From: Signer <signer@example.org>\nTo: recipient@example.org\nSubject: "
                          "test\nMIME-Version: 1.0\n");
// A complete MIME part with its own header, so it can serve as a signed part or as the plaintext
// of an encrypted one. The angle brackets make the golden pages show how body text is escaped.
const QByteArray kInner("Content-Type: text/plain; charset=utf-8\n\nHello, <signed> world.\n");

// Pairs any part with any signature and checks nothing, which lets the rows combine pieces that do
// not belong together. The newline in front of a boundary belongs to the boundary, so the extra
// one after inner keeps the part's own final newline within the signed content.
QByteArray pgpMimeSigned(const QByteArray &inner, const QByteArray &signature)
{
    return kHeaders
        + "Content-Type: multipart/signed; boundary=\"sig\"; "
          "protocol=\"application/pgp-signature\"; micalg=pgp-sha256\n"
          "\nThis is an OpenPGP/MIME signed message.\n--sig\n"
        + inner + "\n--sig\nContent-Type: application/pgp-signature; name=\"signature.asc\"\n\n"
        + signature + "\n--sig--\n";
}

// Signs the CRLF form of the part although the message carries LF, since OpenPGP/MIME signatures
// are defined over CRLF line endings. Signing the bytes as they stand would produce a signature
// over different data.
QByteArray signedBy(const ZuvoTest::GnuPGIdentity &signer, const QByteArray &inner = kInner)
{
    return pgpMimeSigned(inner,
        gpg({ QStringLiteral("--local-user"), fpr(signer), QStringLiteral("--detach-sign") },
            ZuvoMime::LFtoCRLF(inner)));
}

// Encrypts kInner with its Content-Type header, so the decrypted data is again a MIME part. The
// message has the two parts that multipart/encrypted calls for: the version part first, then the
// armoured data.
QByteArray encryptedFor(const ZuvoTest::GnuPGIdentity &recipient)
{
    const QByteArray armoured = gpg(
        { QStringLiteral("--recipient"), fpr(recipient), QStringLiteral("--encrypt") }, kInner);
    return kHeaders
        + "Content-Type: multipart/encrypted; boundary=\"enc\"; "
          "protocol=\"application/pgp-encrypted\"\n"
          "\n--enc\nContent-Type: application/pgp-encrypted\n\nVersion: 1\n"
          "\n--enc\nContent-Type: application/octet-stream; name=\"encrypted.asc\"\n\n"
        + armoured + "\n--enc--\n";
}

QByteArray certsOnly()
{
    bool ok = false;
    const QByteArray der
        = fixture()->gpgsm({ QStringLiteral("--export"), fpr(fixture()->smime()) }, {}, &ok);
    const QByteArray b64 = der.toBase64();
    QByteArray body;
    // Wraps the base64 text at 76 characters, the limit MIME sets for a line. With 200 characters
    // the lines hold 76, 76 and 48, because mid() stops at the end of the data; empty data gives
    // no line at all.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        body += b64.mid(i, 76) + '\n';
    }
    return kHeaders
        + "Content-Type: application/pkcs7-mime; smime-type=certs-only; name=\"smime.p7c\"\n"
          "Content-Transfer-Encoding: base64\n\n"
        + body;
}

// Turns the automatic key import into a switch that renderPage() sets before parsing.
class CryptoSource : public Arborel::SimpleObjectTreeSource
{
public:
    bool autoImportKeys() const override { return mAutoImport; }
    bool mAutoImport = false;
};

// The defaults describe a synchronous run that decrypts, imports nothing and hides the details.
struct Options
{
    bool decrypt = true;
    bool async = false;
    bool autoImport = false;
    bool details = false;
};

// Takes a message through parsing, rendering and the replacement of run-dependent IDs. Source,
// node helper and CSS helper are declared before the parser and renderer that receive their
// addresses, so they are destroyed after them.
QString renderPage(const QByteArray &bytes, const Options &options)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(bytes);
    message->parse();
    CryptoSource source;
    source.setDecryptMessage(options.decrypt);
    source.setPreferredMode(Arborel::Util::Normal);
    source.mAutoImport = options.autoImport;
    Arborel::NodeHelper nodeHelper;
    Arborel::ObjectTreeParser parser(&source, &nodeHelper);
    // Has to be set before parseObjectTree(), which is where the crypto work is started.
    parser.setAllowAsync(options.async);
    parser.parseObjectTree(message.get());

    Vistrel::CSSHelperBase cssHelper(nullptr);
    Vistrel::BufferedHtmlWriter writer;
    writer.begin();
    writer.write(cssHelper.htmlHead(Vistrel::HtmlHeadSettings()));
    Vistrel::DefaultRenderer renderer(&cssHelper);
    renderer.setAttachmentStrategy(Vistrel::AttachmentStrategy::smart());
    renderer.setShowEncryptionDetails(options.details);
    renderer.setShowSignatureDetails(options.details);
    renderer.render(parser.parsedPart(), &writer);
    // The head is written by hand above and the renderer adds the message, so the closing tags
    // have to be supplied here before end().
    writer.write(QStringLiteral("</body></html>"));
    writer.end();
    // Copied before the wait below, so with async set the page keeps the in-progress state that
    // the two inprogress rows are after.
    QString page = QString::fromUtf8(writer.data());

    // Settle running jobs before the key ring goes away with the next test.
    if (options.async && parser.hasPendingAsyncJobs()) {
        QSignalSpy update(&nodeHelper, &Arborel::NodeHelper::update);
        // Runs the event loop until the first update signal or for 30 seconds at most. The page
        // text is already taken, so a late result does not alter it.
        update.wait(30000);
    }

    const QList<ZuvoTest::GnuPGIdentity> identities { fixture()->signer(), fixture()->recipient(),
        fixture()->publicOnly(), fixture()->markup(), fixture()->smime(), fixture()->smimeCa() };
    for (const ZuvoTest::GnuPGIdentity &identity : identities) {
        // The fingerprint goes before the key ID because a key ID can be the tail of the
        // fingerprint. Replacing the last 16 of 40 digits first would leave 24 digits that change
        // with every run, and the full fingerprint would no longer match.
        page.replace(QString::fromLatin1(identity.fingerprint), QStringLiteral("FINGERPRINT"),
            Qt::CaseInsensitive);
        page.replace(
            QString::fromLatin1(identity.keyId), QStringLiteral("KEYID"), Qt::CaseInsensitive);
    }
    const QString unknown = QString::fromLatin1(fixture()->unknownSigner().fingerprint);
    page.replace(unknown, QStringLiteral("FINGERPRINT"), Qt::CaseInsensitive);
    // For this signer the key ID is derived as the last 16 digits of the fingerprint, again after
    // the full fingerprint has been replaced.
    page.replace(unknown.right(16), QStringLiteral("KEYID"), Qt::CaseInsensitive);
    return page;
}
}

class CryptoPagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZUVO_REQUIRE_GNUPG_FIXTURE(); }

    // QTest runs this to the end before the first row, so every message is made up front. The row
    // name is part of the golden file's name: renaming a row means renaming its file.
    void goldenPages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("autoImport");
        QTest::addColumn<bool>("details");

        // Changes one character and keeps the length. The copy is needed because replace() works
        // in place and kInner is the text that gets signed.
        const QByteArray tampered = QByteArray(kInner).replace("world", "w0rld");
        QTest::newRow("signed-good")
            << signedBy(fixture()->signer()) << true << false << false << false;
        // The signature is a real one, but made over the untouched kInner while the message
        // carries the altered text, so verification must fail on the content.
        QTest::newRow("signed-bad") << pgpMimeSigned(tampered,
            gpg({ QStringLiteral("--local-user"), fpr(fixture()->signer()),
                    QStringLiteral("--detach-sign") },
                ZuvoMime::LFtoCRLF(kInner)))
                                    << true << false << false << false;
        QTest::newRow("signed-unknown")
            << pgpMimeSigned("Content-Type: text/plain\n\n" + fixture()->unknownSigner().data,
                   fixture()->unknownSigner().detachedSignature)
            << true << false << false << false;
        QTest::newRow("signed-markup")
            << signedBy(fixture()->markup()) << true << false << false << false;
        QTest::newRow("signed-garbage") << pgpMimeSigned(
            kInner, "-----BEGIN PGP SIGNATURE-----\n\nAAAA\n-----END PGP SIGNATURE-----\n")
                                        << true << false << false << false;
        // Same input as signed-good; only async differs, so the two golden files show the page
        // before and after verification.
        QTest::newRow("signed-inprogress")
            << signedBy(fixture()->signer()) << true << true << false << false;
        QTest::newRow("encrypted-undecrypted")
            << encryptedFor(fixture()->recipient()) << false << false << false << false;
        QTest::newRow("encrypted-decrypted")
            << encryptedFor(fixture()->recipient()) << true << false << false << false;
        QTest::newRow("encrypted-details")
            << encryptedFor(fixture()->recipient()) << true << false << false << true;
        // The recipient's user ID is the key owner's text and reaches the page escaped.
        QTest::newRow("encrypted-markup-details")
            << encryptedFor(fixture()->markup()) << true << false << false << true;
        // Encrypting takes just the recipient's public key, so the message can be made even though
        // decrypting it is expected to fail.
        QTest::newRow("encrypted-nosecretkey")
            << encryptedFor(fixture()->publicOnly()) << true << false << false << false;
        QTest::newRow("encrypted-inprogress")
            << encryptedFor(fixture()->recipient()) << true << true << false << false;
        QTest::newRow("cert-shown") << certsOnly() << true << false << false << false;
        QTest::newRow("cert-imported") << certsOnly() << true << false << true << false;
    }

    void goldenPages()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, decrypt);
        QFETCH(bool, async);
        QFETCH(bool, autoImport);
        QFETCH(bool, details);
        QVERIFY(!message.isEmpty());
        Options options;
        options.decrypt = decrypt;
        options.async = async;
        options.autoImport = autoImport;
        options.details = details;
        const QString page = renderPage(message, options);
        // Row signed-good is compared with crypto-signed-good.html. This stays the last statement,
        // because a failed check inside the helper returns from the helper and not from this
        // function.
        VistrelTest::compareWithGolden(
            QLatin1String("crypto-") + QString::fromLatin1(QTest::currentDataTag()), page);
    }

    // A part that claims a signature but carries none is shown as failed, not trusted.
    void signedWithoutSignatures()
    {
        Arborel::SimpleObjectTreeSource source;
        Arborel::ObjectTreeParser parser(&source);
        // Built directly instead of from a message, so no gpg run is involved. The metadata below
        // claims a signature while no signature is ever added, and each text contains markup to
        // test the escaping.
        auto part = QSharedPointer<Arborel::SignedMessagePart>::create(
            &parser, QStringLiteral("text <b>"), QGpgME::openpgp(), QString(), nullptr);
        part->partMetaData()->isSigned = true;
        part->partMetaData()->errorText = QStringLiteral("no <signature>");
        part->partMetaData()->keyId = "<script>";

        Vistrel::BufferedHtmlWriter writer;
        writer.begin();
        Vistrel::DefaultRenderer renderer(nullptr);
        renderer.render(part, &writer);
        writer.end();
        const QString page = QString::fromUtf8(writer.data());
        QVERIFY2(page.contains(QLatin1String("class=\"signErr\"")), qPrintable(page));
        QVERIFY(page.contains(QLatin1String("no &lt;signature&gt;")));
        QVERIFY(page.contains(QLatin1String("text &lt;b&gt;")));
        // No page head is written in this test, so a script tag could come only from the key ID
        // set above.
        QVERIFY(!page.contains(QLatin1String("<script>")));
    }
};

ZUVO_TEST_GUI_MAIN(CryptoPagesTest)

#include "tst_cryptopages.moc"
