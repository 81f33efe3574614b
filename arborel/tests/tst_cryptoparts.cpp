// Signed and encrypted messages against real gpg and gpgsm with the fixture's keys: PGP/MIME,
// S/MIME (opaque, detached, enveloped, certs-only), OpenPGP leaves, nesting, and asynchronous
// parses that find their job again.
#include "cryptotestutil.h"
#include "testsupport/testenvironment.h"

#include "arborel/certmessagepart.h"
#include "arborel/compositememento.h"
#include "arborel/encryptedmessagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/partmetadata.h"
#include "arborel/signedmessagepart.h"
#include "arborel/textmessagepart.h"

#include "qgpgme/job.h"
#include "sigvard/keycache.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gpg-error.h>

using namespace Arborel;
using namespace ArborelTest;

namespace
{
// A whole MIME entity in one string: header, blank line, body. It serves both as the part that
// gets signed and as the plaintext that gets encrypted, so after decryption it parses as a text
// node of its own. Several tests compare against the literal "Hello, signed world.\n", and the
// bad-signature row replaces the word "Hello", so the body cannot change alone.
const QByteArray innerText("Content-Type: text/plain; charset=utf-8\n\nHello, signed world.\n");

// Depth-first search that tests the part itself before its children and returns the first hit in
// document order. A null part or a tree without a T gives a null pointer, which callers check with
// QVERIFY.
template <typename T> QSharedPointer<T> findPart(const MessagePart::Ptr &part)
{
    if (!part) {
        return {};
    }
    if (auto hit = part.dynamicCast<T>()) {
        return hit;
    }
    for (const auto &child : part->subParts()) {
        if (auto hit = findPart<T>(child)) {
            return hit;
        }
    }
    return {};
}

// Keeps the message alive next to the parser, which is handed only a raw pointer to it. Members
// are destroyed in reverse order, so the parser goes before the message it worked on.
struct Parse
{
    std::shared_ptr<ZuvoMime::Message> message;
    std::unique_ptr<ObjectTreeParser> parser;
    MessagePart::Ptr root() const { return parser->parsedPart(); }
};

// Runs one parse with a new parser. The bytes are used only when no message is passed; tests that
// parse twice pass {} and the same message, because the helper keeps its results by node and a
// freshly built message would have other nodes. The source and the helper are borrowed and must
// outlive the returned Parse.
Parse parse(const QByteArray &bytes, Interface::ObjectTreeSource *source, NodeHelper *helper,
    bool async = false, const std::shared_ptr<ZuvoMime::Message> &message = {})
{
    Parse p;
    p.message = message ? message : messageFromBytes(bytes);
    p.parser = std::make_unique<ObjectTreeParser>(source, helper);
    p.parser->setAllowAsync(async);
    p.parser->parseObjectTree(p.message.get());
    return p;
}

// Takes what follows the first blank line as the body, without any transfer decoding. For
// "Content-Type: text/plain\n\nabc" the blank line is found at 24 and the text starts at 26,
// giving "abc". The input must use bare LF and must contain a blank line.
QString decodedSignedText(const QByteArray &inner)
{
    return QString::fromUtf8(inner.mid(inner.indexOf("\n\n") + 2));
}

// The text a reader sees: the leaves' texts, in order.
QString shownText(const MessagePart::Ptr &part)
{
    // Only leaves contribute. The text() of a part with children is left out, so nothing is
    // counted twice when a test counts how often a phrase occurs. The part must not be null.
    if (!part->hasSubParts()) {
        return part->text();
    }
    QString text;
    for (const auto &child : part->subParts()) {
        text += shownText(child);
    }
    return text;
}

// Gives an empty string when there is no signature or the signature has no fingerprint, so a
// comparison with an expected fingerprint fails as a normal test failure instead of reading a
// missing element.
QString firstFingerprint(const PartMetaData *md)
{
    const auto sigs = md->verificationResult.signatures();
    return sigs.empty() || !sigs.front().fingerprint()
        ? QString()
        : QString::fromLatin1(sigs.front().fingerprint());
}
}

// A decryption the user cancels (at the passphrase prompt, say).
class CancelledDecryptVerifyJob : public QGpgME::DecryptVerifyJob
{
public:
    CancelledDecryptVerifyJob()
        : QGpgME::DecryptVerifyJob(GpgME::OpenPGP)
    { }
    // Reports a successful start and delivers the cancellation later from the event loop, as a
    // real job would. A result emitted from inside start() would arrive before the caller got its
    // return value. With the job as the timer's context, nothing fires if the job is destroyed
    // first.
    GpgME::Error start(const QByteArray &) override
    {
        QTimer::singleShot(0, this, [this]() {
            const GpgME::Error cancelled = GpgME::Error::fromCode(GPG_ERR_CANCELED);
            Q_EMIT result(GpgME::DecryptionResult(cancelled), GpgME::VerificationResult(), {});
            Q_EMIT done();
            // The job owns itself once started. Deletion is deferred because the code is still
            // running in the job's own callback and receivers of the two signals may still refer
            // to it.
            deleteLater();
        });
        return {};
    }
};

class CancellingProtocol : public QGpgME::Protocol
{
public:
    CancellingProtocol()
        : QGpgME::Protocol(GpgME::OpenPGP)
    { }
    QGpgME::DecryptVerifyJob *decryptVerifyJob() const override
    {
        return new CancelledDecryptVerifyJob;
    }
};

// The four outcomes pgpMimeSignatures tells apart. This is the test's own type; the signature
// objects of the library are written GpgME::Signature throughout.
enum class Signature
{
    Good,
    // Made properly, but the text is altered after signing.
    Bad,
    UnknownKey,
    // The key is known and the signature fits the text; only the key's lifetime has run out since.
    Expired,
};
// Lets the enum travel through QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, hence the enum outside the anonymous namespace.
Q_DECLARE_METATYPE(Signature)

class CryptoPartsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before all other slots, and a failure here keeps them from running,
    // so the tests can rely on both back-ends being there.
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        QVERIFY(QGpgME::openpgp());
        QVERIFY(QGpgME::smime());
    }

    // Runs after each data row, also when a check failed and left the test early. Several tests
    // install a protocol object that lives on their stack; by now it is gone, so the back-end must
    // be reset before the next row uses it.
    void cleanup() { QGpgME::resetBackendForTesting(); }

    void pgpMimeSignatures_data()
    {
        QTest::addColumn<Signature>("kind");
        QTest::newRow("good") << Signature::Good;
        QTest::newRow("bad") << Signature::Bad;
        QTest::newRow("unknown key") << Signature::UnknownKey;
        QTest::newRow("expired key") << Signature::Expired;
    }

    // The rows share one set of structural checks and differ only in the signature's summary at
    // the end. Whatever the verdict, the part counts as signed, shows its text and has the same
    // tree.
    void pgpMimeSignatures()
    {
        QFETCH(Signature, kind);
        QByteArray inner = innerText;
        QByteArray signature;
        QByteArray expectedFingerprint;
        switch (kind) {
        case Signature::Good:
        case Signature::Bad:
            signature = detachSign(signedBytes(inner), fixture()->signer());
            expectedFingerprint = fixture()->signer().fingerprint;
            break;
        case Signature::Expired: {
            // A key that expired after it signed: the signature was made with a faked clock, an
            // hour after the key was made on one (making it may take longer than a second).
            signature = gpg({ QStringLiteral("--faked-system-time"),
                                QStringLiteral("20200101T130000"), QStringLiteral("--local-user"),
                                fpr(fixture()->expired()), QStringLiteral("--detach-sign") },
                signedBytes(inner));
            expectedFingerprint = fixture()->expired().fingerprint;
            break;
        }
        case Signature::UnknownKey:
            // The fixture brings a ready-made signature for this row. Without the public key gpg
            // cannot reach a verdict on the text, so the expected outcome is a missing key,
            // neither good nor bad.
            inner = "Content-Type: text/plain\n\n" + fixture()->unknownSigner().data;
            signature = fixture()->unknownSigner().detachedSignature;
            break;
        }
        QVERIFY(!signature.isEmpty());
        // The change comes after signing and before the message is built, and keeps the length and
        // the MIME structure, so only the hash no longer fits. Since inner itself changes, the
        // text check below expects "Jello, signed world.": a bad signature does not hide the text.
        if (kind == Signature::Bad) {
            inner.replace("Hello", "Jello");
        }

        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(pgpMimeSigned(inner, signature), &source, &helper);
        const auto part = findPart<SignedMessagePart>(p.root());
        QVERIFY(part);
        const PartMetaData *md = part->partMetaData();
        // True in all four rows: it says that a signature was found and examined, not that it
        // holds.
        QVERIFY(md->isSigned);
        QVERIFY(!md->inProgress);
        QVERIFY(!md->technicalProblem);
        QVERIFY(!md->isGoodSignature); // nothing here may claim validity for the renderer
        QCOMPARE(part->cryptoProto(), QGpgME::openpgp());
        QCOMPARE(part->signatures().size(), std::size_t(1));
        const GpgME::Signature sig = part->signatures().front();
        // The signed text is the part's children, and the node helper keeps the outcome.
        ZuvoMime::Content *signedNode = p.message->contents().at(0);
        QCOMPARE(part->content(), signedNode);
        QCOMPARE(shownText(part), decodedSignedText(inner));
        // The state records that the whole message is covered by a signature and is the same for a
        // bad one.
        QCOMPARE(helper.signatureState(p.message.get()), PelorinMsgFullySigned);
        // The signature node has been used up by the verification. That is why the tree below has
        // no attachment for it, unlike the tree in noBackend.
        QVERIFY(helper.nodeProcessed(p.message->contents().at(1)));
        // In these dumps the value after att= is the node's place in the message: empty for the
        // message itself, 1 for its first child.
        QCOMPARE(dumpTree(p.root().data()),
            QStringLiteral("MessagePartList{root}(SignedMessagePart{att=}(TextMessagePart{att=1}("
                           "MessagePart)))"));
        switch (kind) {
        case Signature::Good:
            // summary() is a set of flags, so single bits are tested rather than the whole value
            // compared; other bits may be set besides.
            QVERIFY(sig.summary() & GpgME::Signature::Valid);
            QCOMPARE(firstFingerprint(md), QString::fromLatin1(expectedFingerprint));
            QVERIFY(part->keyCache());
            QVERIFY(!part->keyCache()->findByFingerprint(sig.fingerprint()).isNull());
            break;
        case Signature::Bad:
            QVERIFY(sig.summary() & GpgME::Signature::Red);
            QVERIFY(!(sig.summary() & GpgME::Signature::Valid));
            break;
        case Signature::UnknownKey:
            QVERIFY(sig.summary() & GpgME::Signature::KeyMissing);
            // With the key missing, gpg may know only the 64-bit key ID from the signature, which
            // is the last 16 hex digits of the fingerprint. Comparing the tails works whether the
            // ID or the full fingerprint is reported.
            QCOMPARE(firstFingerprint(md).right(16),
                QString::fromLatin1(fixture()->unknownSigner().fingerprint.right(16)));
            break;
        case Signature::Expired:
            QVERIFY(sig.summary() & GpgME::Signature::KeyExpired);
            QVERIFY(!(sig.summary() & GpgME::Signature::Valid));
            // The key is in the keyring, so unlike the unknown-key row the full fingerprint is
            // known.
            QCOMPARE(firstFingerprint(md), QString::fromLatin1(expectedFingerprint));
            break;
        }
    }

    void crBeforeLineEndIsSignedText()
    {
        // A CR right before a line end is text of the signed part: the signer hashed it, so the
        // bytes handed to the verification must keep it.
        const QByteArray inner(
            "Content-Type: text/plain; charset=utf-8\r\n\r\nline one\r\r\nline two\r\n");
        const QByteArray signature = detachSign(inner, fixture()->signer());
        QVERIFY(!signature.isEmpty());
        // The placeholder contains no line end, so the conversion to CRLF touches only the wrapper
        // around it. The signed bytes go in afterwards exactly as they were signed; passing them
        // through the conversion could change the "\r\r\n" this test is about.
        QByteArray message = ZuvoMime::LFtoCRLF(pgpMimeSigned("@INNER@", signature));
        message.replace("@INNER@", inner);

        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(message, &source, &helper);
        const auto part = findPart<SignedMessagePart>(p.root());
        QVERIFY(part);
        QCOMPARE(part->signatures().size(), std::size_t(1));
        // A valid signature is the proof that the CR survived: one byte less in the verified text
        // would give another hash.
        QVERIFY(part->signatures().front().summary() & GpgME::Signature::Valid);
    }

    void pgpMimeEncryption_data()
    {
        QTest::addColumn<bool>("secretKey");
        QTest::addColumn<bool>("sign");
        QTest::newRow("decrypted") << true << false;
        QTest::newRow("signed inside encrypted") << true << true;
        QTest::newRow("no secret key") << false << false;
    }

    // Encrypts to one recipient and checks first what must hold with or without the secret key,
    // then what only a successful decryption gives.
    void pgpMimeEncryption()
    {
        QFETCH(bool, secretKey);
        QFETCH(bool, sign);
        const ZuvoTest::GnuPGIdentity signer = fixture()->signer();
        // publicOnly() is an identity whose public key can be encrypted to while its secret key is
        // not available, which makes the decryption fail for lack of a key.
        const QByteArray armoured = encrypt(innerText,
            secretKey ? fixture()->recipient() : fixture()->publicOnly(), sign ? &signer : nullptr);
        QVERIFY(!armoured.isEmpty());

        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(pgpMimeEncrypted(armoured), &source, &helper);
        // The encrypted part has to be the first child of the root, so no search is made. value(0)
        // gives a null pointer for an empty list, which lets the next line fail cleanly.
        const auto part = p.root()->subParts().value(0).dynamicCast<EncryptedMessagePart>();
        QVERIFY(part);
        const PartMetaData *md = part->partMetaData();
        QVERIFY(md->isEncrypted);
        QVERIFY(!md->inProgress);
        QCOMPARE(helper.encryptionState(p.message.get()), PelorinMsgFullyEncrypted);
        QCOMPARE(part->cryptoProto(), QGpgME::openpgp());
        QCOMPARE(part->decryptRecipients().size(), std::size_t(1));
        // The recipients are named in the encrypted message itself, so they are reported even when
        // decryption fails. Each entry pairs the recipient with the key found for it, which is
        // null when none was found.
        const QByteArray recipientKeyId = part->decryptRecipients().front().first.keyID();
        QVERIFY(!recipientKeyId.isEmpty());
        QCOMPARE(md->keyId, recipientKeyId);

        // A missing key and a cancelled or wrong passphrase are separate states, and exactly one
        // of them is set here. The row ends inside this block because everything below needs the
        // plaintext.
        if (!secretKey) {
            QVERIFY(!md->isDecryptable);
            QVERIFY(part->isNoSecKey());
            QVERIFY(!part->passphraseError());
            QVERIFY(md->errorText.contains(QLatin1String("could not decrypt the data")));
            QVERIFY(!shownText(part).contains(QLatin1String("Hello")));
            return;
        }
        QVERIFY(md->isDecryptable);
        QVERIFY(!part->isNoSecKey());
        QVERIFY(!part->passphraseError());
        // The recipient's key came out of the key cache.
        QVERIFY(!part->decryptRecipients().front().second.isNull());
        QCOMPARE(shownText(part), QStringLiteral("Hello, signed world.\n"));
        // The outer encrypted part also reports whether the decrypted data carried a signature.
        // One decrypt-and-verify job delivers both results together.
        QCOMPARE(md->isSigned, sign);
        if (sign) {
            // The signed child carries the decrypted tree.
            QCOMPARE(dumpTree(p.root().data()),
                QStringLiteral("MessagePartList{root}(EncryptedMessagePart{att=}(SignedMessagePart{"
                               "root}(TextMessagePart{att=}(MessagePart))))"));
            const auto signedPart = part->subParts().first().dynamicCast<SignedMessagePart>();
            QVERIFY(signedPart->isSigned());
            QCOMPARE(firstFingerprint(signedPart->partMetaData()), fpr(signer));
            QVERIFY(signedPart->signatures().front().summary() & GpgME::Signature::Valid);
            QCOMPARE(helper.signatureState(p.message.get()), PelorinMsgFullySigned);
        } else {
            // Without a signature the text hangs directly under the encrypted part, which then
            // carries the root mark itself; in the signed case above that mark sits on the signed
            // child.
            QCOMPARE(dumpTree(p.root().data()),
                QStringLiteral("MessagePartList{root}(EncryptedMessagePart{root,att=}("
                               "TextMessagePart{att=}(MessagePart)))"));
            // The decrypted node answers for the headers.
            QVERIFY(part->hasHeader("Content-Type"));
            QVERIFY(helper.partMetaData(p.message.get()).isDecryptable);
        }
    }

    // The reverse nesting of the "signed inside encrypted" row: here the signature is outside and
    // can be checked without decrypting anything.
    void encryptedInsideSigned()
    {
        const QByteArray armoured = encrypt(innerText, fixture()->recipient());
        // The signed part is itself a multipart, so its boundary must differ from the one of the
        // enclosing multipart/signed.
        const QByteArray inner = "Content-Type: multipart/encrypted; boundary=\"enc\"; "
                                 "protocol=\"application/pgp-encrypted\"\n\n--enc\n"
                                 "Content-Type: application/pgp-encrypted\n\nVersion: 1\n\n--enc\n"
                                 "Content-Type: application/octet-stream\n\n"
            + armoured + "\n--enc--\n";
        // Signed is the ciphertext together with its MIME headers, not the plaintext. Any change
        // to inner after this line would break the signature.
        const QByteArray signature = detachSign(signedBytes(inner), fixture()->signer());
        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(pgpMimeSigned(inner, signature), &source, &helper);
        QCOMPARE(dumpTree(p.root().data()),
            QStringLiteral("MessagePartList{root}(SignedMessagePart{att=}(EncryptedMessagePart{"
                           "root,att=1}(TextMessagePart{att=}(MessagePart))))"));
        const auto signedPart = p.root()->subParts().first().dynamicCast<SignedMessagePart>();
        QVERIFY(signedPart->isSigned());
        QVERIFY(signedPart->signatures().front().summary() & GpgME::Signature::Valid);
        const auto encrypted = signedPart->subParts().first().dynamicCast<EncryptedMessagePart>();
        QVERIFY(encrypted->isDecryptable());
        QCOMPARE(shownText(encrypted), QStringLiteral("Hello, signed world.\n"));
    }

    void decryptionCancelled()
    {
        // Declared before everything that parses, so it outlives the parser and the helper; the
        // back-end registration holds only its address.
        CancellingProtocol cancelling;
        QGpgME::setBackendForTesting(GpgME::OpenPGP, &cancelling);
        CryptoTestSource source;
        NodeHelper helper;
        const Parse p
            = parse(pgpMimeEncrypted(encrypt(innerText, fixture()->recipient())), &source, &helper);
        // The parse is synchronous, so the cancellation has already been delivered through the
        // event loop and recorded in the part when the checks start.
        const auto part = p.root()->subParts().value(0).dynamicCast<EncryptedMessagePart>();
        QVERIFY(part);
        // A cancelled prompt counts as a passphrase error, not as a missing key; compare the "no
        // secret key" row of pgpMimeEncryption, where it is the other way round.
        QVERIFY(part->passphraseError());
        QVERIFY(!part->isNoSecKey());
        // Switched off for this part: it asks no more.
        QVERIFY(!part->decryptMessage());
        QVERIFY(part->isEncrypted());
        // The expected text is taken from the library and converted from the local encoding, so
        // the check holds in any locale.
        QCOMPARE(part->partMetaData()->errorText,
            QString::fromLocal8Bit(GpgME::Error::fromCode(GPG_ERR_CANCELED).asString()));
    }

    void decryptionSwitchedOff()
    {
        const QByteArray armoured = encrypt(innerText, fixture()->recipient());
        CountingProtocol counting(GpgME::OpenPGP);
        QGpgME::setBackendForTesting(GpgME::OpenPGP, &counting);
        CryptoTestSource source;
        // The switch sits in the source, which the parser asks; the parser and the helper are set
        // up as in the other tests.
        source.mDecrypt = false;
        NodeHelper helper;
        const Parse p = parse(pgpMimeEncrypted(armoured), &source, &helper);
        const auto part = p.root()->subParts().value(0).dynamicCast<EncryptedMessagePart>();
        QVERIFY(part);
        QVERIFY(part->isEncrypted());
        QVERIFY(!part->decryptMessage());
        // The part is recognised as encrypted from the message's structure alone: no children were
        // made, and the counter shows that no job was even requested.
        QVERIFY(!part->hasSubParts());
        QCOMPARE(counting.mJobs, 0);
    }

    void noBackend()
    {
        QGpgME::setBackendForTesting(GpgME::OpenPGP, nullptr);
        QGpgME::setBackendForTesting(GpgME::CMS, nullptr);
        // Built by hand with neither parser, node nor protocol, so the verification must report
        // the missing back-end without touching any of them.
        SignedMessagePart part(nullptr, QString(), nullptr, QString(), nullptr);
        part.startVerificationDetached("data", nullptr, "signature");
        QVERIFY(part.partMetaData()->technicalProblem);
        QVERIFY(!part.isSigned());
        QVERIFY(part.partMetaData()->errorText.contains(
            QLatin1String("No appropriate crypto plug-in was found.")));
        // Without a back-end a multipart/signed message is shown unverified, its signature as an
        // attachment.
        const QByteArray inner = innerText;
        CryptoTestSource source;
        NodeHelper helper;
        // "sig" is no valid signature, which does not matter since nothing is there to verify it.
        const Parse p = parse(pgpMimeSigned(inner, "sig"), &source, &helper);
        QCOMPARE(dumpTree(p.root().data()),
            QStringLiteral("MessagePartList{root}(MimeMessagePart{att=}(TextMessagePart{att=1}("
                           "MessagePart),AttachmentMessagePart{att=2}(MessagePart)))"));
    }

    // One GnuPG run a signed part: past 100 in one message the rest are shown as sent, not
    // verified, after one notice, and no run is started for them, in any parse.
    void signedPartsAreBounded_data()
    {
        QTest::addColumn<bool>("smime");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("verified");
        // Exactly at the limit: all 100 are verified and no notice may appear. The next row leaves
        // 104 - 100 = 4 parts unverified, the last one 3, to show that the same limit applies to
        // S/MIME.
        QTest::newRow("100 PGP/MIME") << false << 100 << 100;
        QTest::newRow("104 PGP/MIME") << false << 104 << 100;
        QTest::newRow("103 S/MIME detached") << true << 103 << 100;
    }

    void signedPartsAreBounded()
    {
        QFETCH(bool, smime);
        QFETCH(int, parts);
        QFETCH(int, verified);
        // One signature serves all copies, which keeps gpg runs for setup at one. The limit counts
        // parts, not distinct signatures, so identical parts do not weaken the test.
        const QByteArray signature = smime
            ? gpgsm({ QStringLiteral("--local-user"), fpr(fixture()->smime()),
                        QStringLiteral("--detach-sign") },
                signedBytes(innerText))
            : detachSign(signedBytes(innerText), fixture()->signer());
        QVERIFY(!signature.isEmpty());
        // The gpgsm signature is binary and needs base64; the OpenPGP one is inserted as the text
        // it already is. Both variants end in a line end, so the next "--flat" delimiter starts on
        // a line of its own.
        const QByteArray signedPart = smime ? "Content-Type: multipart/signed; boundary=\"sig\"; "
                                              "protocol=\"application/pkcs7-signature\"\n\n--sig\n"
                + innerText
                + "\n--sig\nContent-Type: application/pkcs7-signature; name=\"smime.p7s\"\n"
                  "Content-Transfer-Encoding: base64\n\n"
                + base64Lines(signature) + "\n--sig--\n"
                                            : "Content-Type: multipart/signed; boundary=\"sig\"; "
                                              "protocol=\"application/pgp-signature\"\n\n--sig\n"
                + innerText
                + "\n--sig\nContent-Type: application/pgp-signature; name=\"signature.asc\"\n\n"
                + signature + "\n--sig--\n";
        QByteArray mail = headers("multipart/mixed; boundary=\"flat\"") + "\n";
        for (int i = 0; i < parts; ++i) {
            mail += "--flat\n" + signedPart;
        }
        mail += "--flat--\n";
        CountingProtocol counting(smime ? GpgME::CMS : GpgME::OpenPGP);
        QGpgME::setBackendForTesting(smime ? GpgME::CMS : GpgME::OpenPGP, &counting);
        CryptoTestSource source;
        NodeHelper helper;
        const auto message = messageFromBytes(mail);
        // Each round has a new parser, but the message and the helper stay the same. The second
        // round can therefore reuse the finished jobs, and must come to the same counts.
        for (int round = 0; round < 2; ++round) {
            const Parse p = parse({}, &source, &helper, false, message);
            int signedParts = 0;
            int valid = 0;
            // A std::function because the lambda calls itself; an auto variable could not be named
            // inside its own initialiser.
            std::function<void(const MessagePart::Ptr &)> walk = [&](const MessagePart::Ptr &part) {
                if (const auto s = part.dynamicCast<SignedMessagePart>()) {
                    ++signedParts;
                    // isSigned() is asked first so that front() is not called on an empty list.
                    if (s->isSigned()
                        && (s->signatures().front().summary() & GpgME::Signature::Valid)) {
                        ++valid;
                    }
                }
                for (const auto &child : part->subParts()) {
                    walk(child);
                }
            };
            walk(p.root());
            // Parts past the limit get no SignedMessagePart at all. With 104 parts the walk finds
            // 100 signed parts, all valid, and the other 4 appear only through their text below.
            QCOMPARE(signedParts, verified);
            QCOMPARE(valid, verified);
            // The first parse ran one job a verified part; the second found them all done.
            QCOMPARE(counting.mJobs, verified);
            const QString text = shownText(p.root());
            // One notice stands for all the skipped parts: 104 > 100 gives 1, while 100 > 100 is
            // false and gives 0.
            QCOMPARE(
                text.count(QLatin1String("more than 100 signed parts")), parts > verified ? 1 : 0);
            // Every part's text is there, verified or not.
            QCOMPARE(text.count(QLatin1String("Hello, signed world.")), parts);
        }
    }

    // The first parse starts the job and shows it running; the host parses again on the node
    // helper's update and the new parse finds the finished job instead of starting another one.
    void asynchronousParse_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("verification") << false;
        QTest::newRow("decryption") << true;
    }

    void asynchronousParse()
    {
        QFETCH(bool, encrypted);
        const QByteArray mail = encrypted
            ? pgpMimeEncrypted(encrypt(innerText, fixture()->recipient()))
            : pgpMimeSigned(innerText, detachSign(signedBytes(innerText), fixture()->signer()));
        CountingProtocol counting(GpgME::OpenPGP);
        QGpgME::setBackendForTesting(GpgME::OpenPGP, &counting);
        CryptoTestSource source;
        NodeHelper helper;
        // Set up before the first parse so that no update can slip by unseen.
        QSignalSpy update(&helper, &NodeHelper::update);
        const auto message = messageFromBytes(mail);

        {
            // The braces end the first parser and its part tree while the job is still running.
            // The result must therefore reach the helper without them, as happens when a host
            // drops an old view.
            const Parse first = parse({}, &source, &helper, true, message);
            QVERIFY(first.parser->hasPendingAsyncJobs());
            const auto part = first.root()->subParts().value(0);
            QVERIFY(part);
            QVERIFY(part->partMetaData()->inProgress);
            // While the job runs, no verdict may be claimed, not even that there is a signature.
            QVERIFY(!part->partMetaData()->isSigned);
            QCOMPARE(counting.mJobs, 1);
        }
        // This runs the event loop, which is what lets the job's result come in.
        QVERIFY(waitForSignal(update));
        QCOMPARE(update.first().first().value<UpdateMode>(), UpdateMode::Force);

        const Parse second = parse({}, &source, &helper, true, message);
        QCOMPARE(counting.mJobs, 1);
        QVERIFY(!second.parser->hasPendingAsyncJobs());
        const auto part = second.root()->subParts().value(0);
        QVERIFY(!part->partMetaData()->inProgress);
        QVERIFY(shownText(part).contains(QLatin1String("Hello, signed world.")));
        if (encrypted) {
            QVERIFY(part->partMetaData()->isDecryptable);
        } else {
            QVERIFY(part->partMetaData()->isSigned);
        }
        // The second parse must not cause another update. A host that parses again on each update
        // would otherwise never come to rest.
        QCOMPARE(update.size(), 1);
    }

    // The walks parts run for their children (here an attached message after the encrypted
    // part) keep what the parse learnt before them: a running job and decrypted headers.
    void laterPartsKeepTheParseState()
    {
        const QByteArray armoured = encrypt(innerText, fixture()->recipient());
        // The encrypted part comes first and the attached message after it, so the walk for the
        // attachment happens when the parser already holds something worth losing.
        const QByteArray mail = headers("multipart/mixed; boundary=\"m\"")
            + "\n--m\nContent-Type: multipart/encrypted; boundary=\"enc\"; "
              "protocol=\"application/pgp-encrypted\"\n\n--enc\n"
              "Content-Type: application/pgp-encrypted\n\nVersion: 1\n\n--enc\n"
              "Content-Type: application/octet-stream\n\n"
            + armoured
            + "\n--enc--\n\n--m\nContent-Type: message/rfc822\n\n"
              "From: a@example.org\nSubject: attached\n\nattached text\n\n--m--\n";
        CryptoTestSource source;
        {
            NodeHelper helper;
            const Parse p = parse(mail, &source, &helper, true);
            // The job belongs to the first part, so the pending flag is still set only if handling
            // the second part did not reset it.
            QVERIFY(p.parser->hasPendingAsyncJobs());
        }
        // A new helper knows nothing of the job started above, so this synchronous parse decrypts
        // by itself and finishes before the check.
        NodeHelper helper;
        const Parse p = parse(mail, &source, &helper);
        ZuvoMime::Content *encryptedNode = p.message->contents().at(0);
        // Asks by the encrypted node, since the decrypted content answers for that node's headers.
        // A size of 0 would mean the later walk had dropped the entry.
        QCOMPARE(helper.messagePartsOfMailHeader("Content-Type", encryptedNode).size(), 1);
    }

    // Clearing the node helper while a job runs cancels it; nobody hears from it again.
    void cancelRunningJob()
    {
        CryptoTestSource source;
        NodeHelper helper;
        QSignalSpy update(&helper, &NodeHelper::update);
        const Parse p = parse(
            pgpMimeEncrypted(encrypt(innerText, fixture()->recipient())), &source, &helper, true);
        QVERIFY(p.root()->subParts().value(0)->partMetaData()->inProgress);
        // The running job is kept at the second child, the octet-stream node with the ciphertext,
        // not at the multipart around it, under the name "decryptverify".
        QVERIFY(dynamic_cast<CompositeMemento *>(
            helper.bodyPartMemento(p.message->contents().at(1), "decryptverify")));
        helper.clear();
        QVERIFY(!helper.bodyPartMemento(p.message->contents().at(1), "decryptverify"));
        // Order matters for the last check: first the work in progress must end, then queued
        // events are delivered, then the remaining ones are processed. Only after a late result
        // has had every chance to arrive does an update count of 0 prove anything.
        QGpgME::Job::waitForFinishedOperations();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(update.size(), 0);
    }

    // Opaque signed data, named so or found out by a failed decryption.
    void smimeOpaqueSigned_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("signed-data")
            << QByteArray("application/pkcs7-mime; smime-type=signed-data; name=\"smime.p7m\"");
        // Without the smime-type the node could be encrypted or signed. Both rows expect the same
        // tree, so the failed attempt to decrypt must leave no encrypted part behind.
        QTest::newRow("no smime-type") << QByteArray("application/pkcs7-mime; name=\"smime.p7m\"");
    }

    void smimeOpaqueSigned()
    {
        QFETCH(QByteArray, contentType);
        // With --sign the content is embedded in the signature, so innerText is passed as it is;
        // the detached test has to sign signedBytes(innerText), because there the text travels
        // separately in the message.
        const QByteArray der = gpgsm(
            { QStringLiteral("--local-user"), fpr(fixture()->smime()), QStringLiteral("--sign") },
            innerText);
        QVERIFY(!der.isEmpty());
        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(smimeMessage(contentType, der), &source, &helper);
        QCOMPARE(dumpTree(p.root().data()),
            QStringLiteral("MessagePartList{root}(SignedMessagePart{root,att=}(TextMessagePart{"
                           "att=}(MessagePart)))"));
        const auto part = p.root()->subParts().first().dynamicCast<SignedMessagePart>();
        QVERIFY(part->isSigned());
        QCOMPARE(part->cryptoProto(), QGpgME::smime());
        QVERIFY(part->signatures().front().summary() & GpgME::Signature::Valid);
        QCOMPARE(firstFingerprint(part->partMetaData()), fpr(fixture()->smime()));
        QCOMPARE(shownText(part), QStringLiteral("Hello, signed world.\n"));
        QCOMPARE(helper.signatureState(p.message.get()), PelorinMsgFullySigned);
        // gpgsm keeps an audit log; it travels with the outcome.
        QVERIFY(!part->partMetaData()->auditLog.isEmpty());
    }

    void smimeDetachedSigned()
    {
        const QByteArray der = gpgsm({ QStringLiteral("--local-user"), fpr(fixture()->smime()),
                                         QStringLiteral("--detach-sign") },
            signedBytes(innerText));
        QVERIFY(!der.isEmpty());
        // Written out here because the protocol and the binary signature, sent as base64, differ
        // from the OpenPGP message.
        const QByteArray mail
            = headers(
                  "multipart/signed; boundary=\"sig\"; protocol=\"application/pkcs7-signature\"")
            + "\n--sig\n" + innerText
            + "\n--sig\nContent-Type: application/pkcs7-signature; name=\"smime.p7s\"\n"
              "Content-Transfer-Encoding: base64\n\n"
            + base64Lines(der) + "\n--sig--\n";
        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(mail, &source, &helper);
        const auto part = p.root()->subParts().first().dynamicCast<SignedMessagePart>();
        QVERIFY(part);
        QCOMPARE(part->cryptoProto(), QGpgME::smime());
        QVERIFY(part->isSigned());
        QVERIFY(part->signatures().front().summary() & GpgME::Signature::Valid);
    }

    // Which S/MIME nodes the formatter takes, by type, smime-type and file-name suffix.
    void smimeEnveloped_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("tree");
        // Rows that are recognised share this tree, so how the node was identified, by type,
        // smime-type or file name, must leave no trace in the result.
        const QString decrypted = QStringLiteral(
            "MessagePartList{root}(EncryptedMessagePart{root,att=}(TextMessagePart{att=}("
            "MessagePart)))");
        QTest::newRow("enveloped-data")
            << QByteArray("application/pkcs7-mime; smime-type=enveloped-data; name=\"smime.p7m\"")
            << decrypted;
        QTest::newRow("legacy type")
            << QByteArray("application/x-pkcs7-mime; smime-type=enveloped-data") << decrypted;
        QTest::newRow("no smime-type") << QByteArray("application/pkcs7-mime") << decrypted;
        QTest::newRow("octet-stream named .p7m")
            << QByteArray("application/octet-stream; name=\"smime.p7m\"") << decrypted;
        // The suffix test is case-sensitive: this one is left to the other formatters.
        QTest::newRow("octet-stream named .P7M")
            << QByteArray("application/octet-stream; name=\"smime.P7M\"")
            << QStringLiteral("MessagePartList{root}(AttachmentMessagePart{att=,noinline}("
                              "MessagePart))");
    }

    void smimeEnveloped()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QString, tree);
        const QByteArray cipher = gpgsm(
            { QStringLiteral("--recipient"), fpr(fixture()->smime()), QStringLiteral("--encrypt") },
            innerText);
        QVERIFY(!cipher.isEmpty());
        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(smimeMessage(contentType, cipher), &source, &helper);
        QCOMPARE(dumpTree(p.root().data()), tree);
        const auto part = p.root()->subParts().first().dynamicCast<EncryptedMessagePart>();
        // The ".P7M" row ends here: its node became a plain attachment, and the tree comparison
        // above has already checked that.
        if (!part) {
            return;
        }
        QCOMPARE(part->cryptoProto(), QGpgME::smime());
        QCOMPARE(helper.encryptionState(p.message.get()), PelorinMsgFullyEncrypted);
        QVERIFY(part->isDecryptable());
        QCOMPARE(shownText(part), QStringLiteral("Hello, signed world.\n"));
    }

    void smimeSignedInsideEnveloped()
    {
        const QByteArray signedDer = gpgsm(
            { QStringLiteral("--local-user"), fpr(fixture()->smime()), QStringLiteral("--sign") },
            innerText);
        // The signed data is wrapped in MIME headers before it is encrypted, so the decrypted
        // bytes parse as a pkcs7-mime node again. Without the headers, nothing would mark them as
        // signed data.
        const QByteArray signedPart
            = "Content-Type: application/pkcs7-mime; smime-type=signed-data\n"
              "Content-Transfer-Encoding: base64\n\n"
            + base64Lines(signedDer);
        const QByteArray envelopedDer = gpgsm(
            { QStringLiteral("--recipient"), fpr(fixture()->smime()), QStringLiteral("--encrypt") },
            signedPart);
        QVERIFY(!envelopedDer.isEmpty());
        CryptoTestSource source;
        NodeHelper helper;
        const Parse p
            = parse(smimeMessage("application/pkcs7-mime; smime-type=enveloped-data", envelopedDer),
                &source, &helper);
        // The signed child has att= here, as it comes from a node of its own within the decrypted
        // content. In the OpenPGP case the signature comes with the decryption itself and its part
        // has none.
        QCOMPARE(dumpTree(p.root().data()),
            QStringLiteral(
                "MessagePartList{root}(EncryptedMessagePart{root,att=}(SignedMessagePart{"
                "root,att=}(TextMessagePart{att=}(MessagePart))))"));
        const auto encrypted = p.root()->subParts().first().dynamicCast<EncryptedMessagePart>();
        const auto signedChild = encrypted->subParts().first().dynamicCast<SignedMessagePart>();
        QVERIFY(encrypted->isDecryptable());
        QVERIFY(signedChild->isSigned());
        QVERIFY(signedChild->signatures().front().summary() & GpgME::Signature::Valid);
        QCOMPARE(shownText(signedChild), QStringLiteral("Hello, signed world.\n"));
    }

    void smimeCertsOnly_data()
    {
        QTest::addColumn<bool>("autoImport");
        QTest::newRow("shown only") << false;
        QTest::newRow("imported") << true;
    }

    void smimeCertsOnly()
    {
        QFETCH(bool, autoImport);
        const QByteArray der = gpgsm({ QStringLiteral("--export"), fpr(fixture()->smime()) }, {});
        QVERIFY(!der.isEmpty());
        CryptoTestSource source;
        // Decides whether merely parsing the message may change the certificate store.
        source.mAutoImport = autoImport;
        NodeHelper helper;
        const Parse p = parse(
            smimeMessage("application/pkcs7-mime; smime-type=certs-only; name=\"smime.p7c\"", der),
            &source, &helper);
        // The tree is the same in both rows; only the import result tells them apart.
        QCOMPARE(dumpTree(p.root().data()),
            QStringLiteral("MessagePartList{root}(CertMessagePart{att=})"));
        const auto part = p.root()->subParts().first().dynamicCast<CertMessagePart>();
        QVERIFY(part->text().isEmpty());
        if (autoImport) {
            QVERIFY(!part->importResult().error());
            // The certificate was exported from the fixture itself and may well be known already,
            // so the test counts certificates considered, not newly imported ones.
            QCOMPARE(part->importResult().numConsidered(), 1);
        } else {
            // Both forms of "nothing was imported" are accepted: no result at all, or one that
            // looked at no certificate.
            QVERIFY(part->importResult().isNull() || part->importResult().numConsidered() == 0);
        }
    }

    // OpenPGP data in a leaf: text/pgp always, an octet-stream node when it holds OpenPGP data.
    void openPgpLeaves_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<bool>("decrypted");
        // This plaintext has no MIME header, unlike innerText, so the decrypted content has to be
        // shown as text without one.
        const QByteArray armoured = encrypt("Hello, inline world.\n", fixture()->recipient());
        bool ok = false;
        // Calls gpg through the fixture to get output without armour. Trusting any key is needed
        // because a batch run refuses to encrypt to a key whose validity is not established.
        const QByteArray binary
            = fixture()->gpg({ QStringLiteral("--trust-model"), QStringLiteral("always"),
                                 QStringLiteral("--recipient"), fpr(fixture()->recipient()),
                                 QStringLiteral("--encrypt") },
                "Hello, inline world.\n", &ok);
        QVERIFY(ok);
        QTest::newRow("text/pgp")
            << QByteArray("text/pgp") << armoured
            << QStringLiteral("EncryptedMessagePart{root,att=}(TextMessagePart{att=}(MessagePart))")
            << true;
        // Armour is recognised as text, and its block is decrypted in place.
        QTest::newRow("armoured octet-stream")
            << QByteArray("application/octet-stream") << armoured
            << QStringLiteral("AttachmentMessagePart{att=}(EncryptedMessagePart)") << true;
        // Only armour is taken for OpenPGP data in an octet-stream node.
        QTest::newRow("binary octet-stream")
            << QByteArray("application/octet-stream") << binary
            << QStringLiteral("AttachmentMessagePart{att=,noinline}(MessagePart)") << false;
        // Not OpenPGP data at all: the catch-all takes it.
        QTest::newRow("other octet-stream")
            << QByteArray("application/octet-stream") << QByteArray("\x01\x02 binary stuff\n")
            << QStringLiteral("AttachmentMessagePart{att=,noinline}(MessagePart)") << false;
    }

    void openPgpLeaves()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, tree);
        QFETCH(bool, decrypted);
        CryptoTestSource source;
        NodeHelper helper;
        // Base64 for all rows, so the binary bodies survive; the parser must decode the transfer
        // encoding before it can look for OpenPGP data.
        const Parse p = parse(
            headers(contentType) + "Content-Transfer-Encoding: base64\n\n" + base64Lines(body),
            &source, &helper);
        QCOMPARE(dumpTree(p.root().data()),
            QStringLiteral("MessagePartList{root}(") + tree + QLatin1Char(')'));
        const auto part = p.root()->subParts().first();
        QCOMPARE(shownText(part).contains(QLatin1String("Hello, inline world.")), decrypted);
        // Applies to the text/pgp row only. In the armoured octet-stream row the encrypted part is
        // a child of the attachment, and there the text check above is the proof of decryption.
        if (const auto encrypted = part.dynamicCast<EncryptedMessagePart>()) {
            QVERIFY(encrypted->isDecryptable());
            QCOMPARE(helper.encryptionState(p.message.get()), PelorinMsgFullyEncrypted);
        }
    }

    // Two OpenPGP attachments of one message keep their own jobs and texts; the first is not
    // taken for the control part of the second.
    void twoOpenPgpAttachments()
    {
        const QByteArray a = encrypt("first secret\n", fixture()->recipient());
        const QByteArray b = encrypt("second secret\n", fixture()->recipient());
        const QByteArray mail = headers("multipart/mixed; boundary=\"m\"")
            + "\n--m\nContent-Type: text/plain\n\nSee attachments.\n"
              "\n--m\nContent-Type: application/octet-stream; name=\"a.asc\"\n\n"
            + a + "\n--m\nContent-Type: application/octet-stream; name=\"b.asc\"\n\n" + b
            + "\n--m--\n";
        CryptoTestSource source;
        NodeHelper helper;
        const Parse p = parse(mail, &source, &helper);
        // The root's first child stands for the multipart/mixed; its own children are the text and
        // the two attachments, in message order.
        const auto parts = p.root()->subParts().first()->subParts();
        QCOMPARE(parts.size(), 3);
        // The plaintexts differ on purpose: a job or result shared between the two nodes would
        // show the same text twice.
        QCOMPARE(shownText(parts.at(1)), QStringLiteral("first secret\n"));
        QCOMPARE(shownText(parts.at(2)), QStringLiteral("second secret\n"));
    }
};

ZUVO_TEST_CORE_MAIN(CryptoPartsTest)
#include "tst_cryptoparts.moc"
