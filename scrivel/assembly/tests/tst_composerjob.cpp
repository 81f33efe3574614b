// Whole compositions: the composer's parts become finished messages, plain, signed, encrypted per
// recipient group, with attachments of their own crypto settings beside the body and Autocrypt
// headers, judged by gpg, gpgsm, Python's email and the reader; every path reports exactly once.
#include "cryptoassemblytestutil.h"

#include "scrivel/assembly/composerjob.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/textpart.h"

#include "medulo/core/attachmentpart.h"
#include "medulo/core/autocryptutils.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/message.h"

#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;
using namespace CryptoAssemblyTest;

namespace
{
using Groups = QList<std::pair<QStringList, std::vector<GpgME::Key>>>;

// The common starting point of the tests: full headers and a text, but no crypto settings,
// attachments or Bcc, which each test adds. The caller owns the composer until it passes it to
// run(), which deletes it.
ComposerJob *newComposer()
{
    auto *composer = new ComposerJob;
    InfoPart *info = composer->infoPart();
    // The address is the one the Autocrypt test expects in addr.
    info->setFrom(QStringLiteral("Signer <signer@example.org>"));
    info->setTo({ QStringLiteral("recipient@example.org") });
    info->setCc({ QStringLiteral("copy@example.org") });
    info->setReplyTo({ QStringLiteral("replies@example.org") });
    info->setSubject(QStringLiteral("Quarterly figures"));
    info->setInReplyTo(QStringLiteral("<earlier@example.org>"));
    info->setReferences(QStringLiteral("<first@example.org> <earlier@example.org>"));
    // The second line starts with "From " on purpose: mbox storage puts a ">" before such lines,
    // which would break a signature over the text. lateAttachmentOutsideTheSignature() checks that
    // case.
    composer->textPart()->setWrappedPlainText(
        QStringLiteral("Dear Bob,\nFrom the figures:\n- up\n"));
    composer->textPart()->setCleanPlainText(QStringLiteral("Dear Bob,\nFrom the figures:\n- up\n"));
    return composer;
}

// sign and encrypt are the attachment's own settings. Where they differ from those of the message,
// the composer may have to place the attachment apart from the body.
Medulo::AttachmentPart::Ptr attachment(const QString &name, bool sign, bool encrypt)
{
    auto part = Medulo::AttachmentPart::Ptr::create();
    part->setName(name);
    part->setFileName(name);
    part->setMimeType("application/octet-stream");
    // The explicit length is needed because the data starts with a NUL, which would otherwise end
    // the string. The hex escape also takes in the following "b", so the second byte is 0x1b; with
    // the nine characters of "inary of " that makes 11.
    part->setData(QByteArray("\x00\x01binary of ", 11) + name.toLatin1());
    part->setSigned(sign);
    part->setEncrypted(encrypt);
    return part;
}

// A copy of all that the tests ask of a composer, since run() deletes it. The messages are shared
// pointers and the attachments keep their identity, so both remain usable afterwards.
struct Outcome
{
    // How often the result signal came. Zero means that the wait ran out, more than one that a
    // path reported twice.
    int reports = 0;
    int error = -1;
    QString errorText;
    QList<std::shared_ptr<Message>> messages;
    QList<Medulo::AttachmentPart::Ptr> unprotected;
};

// Starts the composer, waits for its result and takes ownership of it, so a test must not touch
// the pointer after this call.
Outcome run(ComposerJob *composer)
{
    Outcome o;
    // The getters below are called after the result has been reported, so the composer must not
    // delete itself then; the delete at the end is the one that frees it.
    composer->setAutoDelete(false);
    // The spy must be connected before start(), or a result reported straight away would be
    // missed.
    QSignalSpy spy(composer, &ZuvoJob::result);
    composer->start();
    // The loop ends with the first result or after 60 seconds without one. In the second case
    // reports stays 0 and the tests fail instead of hanging.
    while (spy.isEmpty() && spy.wait(60000)) { }
    // Lets the event loop run a little longer after the first result, so that a second report
    // would be counted. Without it, a check for exactly one report would say little.
    QTest::qWait(50);
    o.reports = spy.size();
    o.error = composer->error();
    o.errorText = composer->errorText();
    o.messages = composer->resultMessages();
    o.unprotected = composer->unprotectedAttachmentParts();
    delete composer;
    return o;
}

// Assembles first, so that the bytes reflect the present state of the header objects.
QByteArray bytesOf(const std::shared_ptr<Message> &message)
{
    message->assemble();
    return message->encodedContent();
}

// Decrypts the OpenPGP/MIME message with gpg; the status lines go to *status when given.
QByteArray gpgDecrypt(const QByteArray &message, QByteArray *statusOut = nullptr)
{
    // In OpenPGP/MIME the first child holds only the version and the second the encrypted data. A
    // message with fewer children gives a null pointer here and an empty result. parsed owns the
    // node, so it has to live to the end of the function.
    auto parsed = AssemblyTest::parseMessage(message);
    const Content *cipher = parsed->contents().value(1);
    if (!cipher) {
        return {};
    }
    bool ok = false;
    const QByteArray out = status(false,
        { QStringLiteral("--output"), QStringLiteral("-"), QStringLiteral("--decrypt") },
        cipher->decodedBody(), &ok);
    if (statusOut) {
        *statusOut = out;
    }
    // The first run mixes status lines into its output, so it serves only to judge success. The
    // plain text comes from a second run without them.
    return ok ? fixture()->gpg({ QStringLiteral("--decrypt") }, cipher->decodedBody())
              : QByteArray();
}

// Counts the headers of this name in the outer head, so that duplicates show up.
int countHeader(const QByteArray &message, const QByteArray &name)
{
    // The + 1 keeps the newline that ends the last header. Without an empty line in the message,
    // indexOf() gives -1, the head becomes empty and the count is 0.
    const QByteArray head = message.left(message.indexOf("\n\n") + 1);
    // Searching with a newline in front means "To" does not match inside "Reply-To". The very
    // first header has no newline before it and is therefore counted separately.
    return head.count("\n" + name + ":") + (head.startsWith(name + ":") ? 1 : 0);
}
}

class ComposerJobTest : public QObject
{
    Q_OBJECT

    GpgME::Key mSigner;
    GpgME::Key mRecipient;
    GpgME::Key mExpiring;
    GpgME::Key mSmime;
    // The same certificate as mSmime, but looked up with the flag that mSigner also uses. This one
    // goes to the signing keys, mSmime to the encryption keys.
    GpgME::Key mSmimeSecret;

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        mSigner = key(GpgME::OpenPGP, fixture()->signer().fingerprint, true);
        mRecipient = key(GpgME::OpenPGP, fixture()->recipient().fingerprint);
        mExpiring = key(GpgME::OpenPGP, fixture()->expiring().fingerprint);
        mSmime = key(GpgME::CMS, fixture()->smime().fingerprint);
        mSmimeSecret = key(GpgME::CMS, fixture()->smime().fingerprint, true);
        QVERIFY(!mSigner.isNull() && !mRecipient.isNull() && !mExpiring.isNull());
        QVERIFY(!mSmime.isNull() && !mSmimeSecret.isNull());
    }

    // No crypto at all: body and attachments become siblings in one multipart/mixed, and a single
    // message comes out.
    void plainWithAttachments()
    {
        ComposerJob *composer = newComposer();
        composer->addAttachmentPart(attachment(QStringLiteral("a.bin"), false, false));
        composer->addAttachmentPart(attachment(QStringLiteral("b.bin"), false, false));
        const Outcome o = run(composer);
        QCOMPARE(o.reports, 1);
        QCOMPARE(o.error, 0);
        QCOMPARE(o.messages.size(), 1);
        const QByteArray bytes = bytesOf(o.messages.first());
        QCOMPARE(countHeader(bytes, "MIME-Version"), 1);
        // Without Python the test still checks the report, the error, the number of messages and
        // MIME-Version, but not the structure.
        if (AssemblyTest::pythonAvailable()) {
            const QJsonObject answer = AssemblyTest::pythonParse(bytes);
            QCOMPARE(AssemblyTest::pythonNode(answer, {}).value(QStringLiteral("type")).toString(),
                QStringLiteral("multipart/mixed"));
            QCOMPARE(
                AssemblyTest::pythonNode(answer, { 0 }).value(QStringLiteral("type")).toString(),
                QStringLiteral("text/plain"));
            // The path counts children from 0: the text is 0, a.bin is 1 and b.bin is 2. The 16
            // bytes are the 11 that attachment() puts first plus the 5 of the name.
            QCOMPARE(AssemblyTest::pythonBody(AssemblyTest::pythonNode(answer, { 2 })),
                QByteArray("\x00\x01binary of b.bin", 16));
        }
    }

    // A signed message whose attachment is not to be signed: the attachment goes beside the
    // signature, which gpg and the reader find good.
    void lateAttachmentOutsideTheSignature_data()
    {
        QTest::addColumn<bool>("noCrypto");
        QTest::addRow("split off") << false;
        QTest::addRow("noCrypto keeps it inside") << true;
    }

    void lateAttachmentOutsideTheSignature()
    {
        QFETCH(bool, noCrypto);
        ComposerJob *composer = newComposer();
        // The message is signed while the attachment added below asks for neither signature nor
        // encryption. This difference is what splits it off.
        composer->setSignAndEncrypt(true, false);
        composer->setCryptoMessageFormat(Sigvard::FormatOpenPgpMime);
        composer->setSigningKeys({ mSigner });
        composer->setNoCrypto(noCrypto);
        composer->addAttachmentPart(attachment(QStringLiteral("late.bin"), false, false));
        const Outcome o = run(composer);
        QCOMPARE(o.reports, 1);
        QCOMPARE(o.error, 0);
        QCOMPARE(o.messages.size(), 1);
        const QByteArray bytes = bytesOf(o.messages.first());
        auto parsed = AssemblyTest::parseMessage(bytes);
        // With noCrypto the signed node is the message itself. Otherwise a multipart/mixed lies
        // around it, with the signed node first and the attachment second.
        const Content *signedNode = parsed.get();
        if (!noCrypto) {
            QCOMPARE(parsed->contentType()->mimeType(), QByteArray("multipart/mixed"));
            QCOMPARE(parsed->contents().size(), 2);
            QCOMPARE(parsed->contents().at(1)->contentDisposition()->filename(),
                QStringLiteral("late.bin"));
            signedNode = parsed->contents().at(0);
        }
        QCOMPARE(signedNode->contentType()->mimeType(), QByteArray("multipart/signed"));
        // The signed part holds the text, and with noCrypto the attachment too.
        const Content *inner = signedNode->contents().at(0);
        // The signed part is a multipart/mixed even when the text is its only child, so the two
        // rows differ in the number of children and not in the type.
        QCOMPARE(inner->contentType()->mimeType(), QByteArray("multipart/mixed"));
        QCOMPARE(inner->contents().size(), noCrypto ? 2 : 1);
        QCOMPARE(inner->contentType()->parameter(QStringLiteral("protected-headers")),
            QStringLiteral("v1"));

        // The parts are cut from the message's own bytes instead of being encoded again from the
        // parsed tree, because a signature holds only for the exact bytes that were signed.
        const QList<QByteArray> parts = rawParts(bytes, signedNode->contentType()->boundary());
        QCOMPARE(parts.size(), 2);
        bool ok = false;
        // gpg takes the detached signature first and the signed data second. OpenPGP/MIME signs
        // the CRLF form, so the line ends are converted back before the check.
        const QByteArray out = status(false,
            { QStringLiteral("--verify"), writeTemp(parts.at(1)),
                writeTemp(LFtoCRLF(parts.at(0))) },
            {}, &ok);
        QVERIFY2(ok && out.contains("[GNUPG:] GOODSIG"), out.constData());
        // An mbox-quoting server does not break it.
        const QList<QByteArray> quoted
            = rawParts(mboxQuoted(bytes), signedNode->contentType()->boundary());
        // The text contains a line starting with "From ". If it stood bare in the signed part,
        // quoting would change the bytes and this comparison would fail.
        QCOMPARE(quoted.at(0), parts.at(0));
        QVERIFY(allValid(readerVerdict(bytes).signatures));
    }

    // Two groups: one copy each, with every header of the message (never another group's Bcc),
    // MIME-Version once, and the group's addresses for the dispatcher; each decrypts.
    void encryptsPerGroup()
    {
        ComposerJob *composer = newComposer();
        // One hidden recipient for each group, so that a Bcc leaking into the other copy is
        // noticed.
        composer->infoPart()->setBcc(
            { QStringLiteral("hidden1@example.org"), QStringLiteral("hidden2@example.org") });
        composer->setSignAndEncrypt(false, true);
        composer->setCryptoMessageFormat(Sigvard::FormatOpenPgpMime);
        // Each entry pairs addresses with the keys for them, and each gives one message. The first
        // copy is encrypted to mRecipient, the second to mExpiring. The Cc address is in neither
        // group, yet both copies must show the Cc header.
        composer->setEncryptionKeys(Groups {
            { { QStringLiteral("recipient@example.org"), QStringLiteral("hidden1@example.org") },
                { mRecipient } },
            { { QStringLiteral("hidden2@example.org") }, { mExpiring } } });
        const Outcome o = run(composer);
        QCOMPARE(o.reports, 1);
        QCOMPARE(o.error, 0);
        QCOMPARE(o.messages.size(), 2);
        // Collects the address lists of the copies. Two different entries at the end show that no
        // group was served twice and none left out.
        QSet<QString> seen;
        for (const std::shared_ptr<Message> &message : o.messages) {
            const QByteArray bytes = bytesOf(message);
            QCOMPARE(countHeader(bytes, "MIME-Version"), 1);
            // Exactly one of each, so both a lost header and one copied twice into the head fail.
            for (const QByteArray name : { "From", "To", "Cc", "Reply-To", "Subject", "Date",
                     "Message-ID", "In-Reply-To", "References" }) {
                QVERIFY2(countHeader(bytes, name) == 1, name.constData());
            }
            const QString group
                = message->headerByType("X-Pelorin-EncBccRecipients")->asUnicodeString();
            seen.insert(group);
            // bcc(false) does not create a missing header, so asking does not alter the message; a
            // copy without Bcc compares as an empty string.
            const QByteArray bcc
                = message->bcc(false) ? message->bcc(false)->as7BitString(false) : QByteArray();
            // The group's address list tells which copy this is, so the test does not rely on the
            // order of the messages. Each copy may name only the hidden recipient of its own
            // group.
            if (group.contains(QStringLiteral("hidden1"))) {
                QCOMPARE(group, QStringLiteral("recipient@example.org, hidden1@example.org"));
                QCOMPARE(bcc, QByteArray("hidden1@example.org"));
            } else {
                QCOMPARE(group, QStringLiteral("hidden2@example.org"));
                QCOMPARE(bcc, QByteArray("hidden2@example.org"));
            }
            const QByteArray plain = gpgDecrypt(bytes);
            QVERIFY(plain.contains("From the figures:"));
            const ReaderVerdict verdict = readerVerdict(bytes);
            QCOMPARE(verdict.encryptionState, Arborel::PelorinMsgFullyEncrypted);
            QVERIFY(verdict.decrypted);
        }
        QCOMPARE(seen.size(), 2);
        // To the recipients the copies are one message, so replies to either have to refer to the
        // same Message-ID.
        QCOMPARE(o.messages.at(0)->messageID()->as7BitString(false),
            o.messages.at(1)->messageID()->as7BitString(false));
    }

    // Sign and encrypt for one group, with Autocrypt on: the sender's key in the outer head with
    // the identity's prefer-encrypt, a signature gpg and the reader find good inside.
    void signsEncryptsWithAutocrypt()
    {
        ComposerJob *composer = newComposer();
        composer->setSignAndEncrypt(true, true);
        composer->setCryptoMessageFormat(Sigvard::FormatOpenPgpMime);
        composer->setSigningKeys({ mSigner });
        // The sender's own key is among the encryption keys, beside the recipient's.
        composer->setEncryptionKeys(
            Groups { { { QStringLiteral("recipient@example.org") }, { mRecipient, mSigner } } });
        composer->setAutocryptEnabled(true);
        composer->setAutocryptPreferEncrypted(true);
        // The Autocrypt header carries this key, and its address comes from the From that
        // newComposer() sets.
        composer->setSenderEncryptionKey(mSigner);
        const Outcome o = run(composer);
        QCOMPARE(o.reports, 1);
        QCOMPARE(o.error, 0);
        QCOMPARE(o.messages.size(), 1);
        const QByteArray bytes = bytesOf(o.messages.first());
        // Looked up on the finished message without decrypting it, as a peer has to be able to
        // read the key from the outer head.
        const QList<Headers::Base *> autocrypt = o.messages.first()->headersByType("Autocrypt");
        QCOMPARE(autocrypt.size(), 1);
        const auto params = Medulo::paramsFromAutocryptHeader(autocrypt.first());
        QCOMPARE(params.value("addr"), QByteArray("signer@example.org"));
        QCOMPARE(params.value("prefer-encrypt"), QByteArray("mutual"));

        QByteArray st;
        const QByteArray plain = gpgDecrypt(bytes, &st);
        QVERIFY2(!plain.isEmpty(), st.constData());
        // The decrypted text is a MIME entity of its own, and has to be parsed before its type and
        // boundary can be read.
        auto inner = std::make_unique<Content>();
        inner->setContent(plain);
        inner->parse();
        // Signing happens before encrypting: the multipart/signed is visible only once the outer
        // layer is removed.
        QCOMPARE(inner->contentType()->mimeType(), QByteArray("multipart/signed"));
        // The plain text is brought to LF for rawParts(), and the signed part goes back to CRLF
        // for gpg below, since that is the form the signature covers.
        const QList<QByteArray> parts = rawParts(CRLFtoLF(plain), inner->contentType()->boundary());
        QCOMPARE(parts.size(), 2);
        bool ok = false;
        const QByteArray out = status(false,
            { QStringLiteral("--verify"), writeTemp(parts.at(1)),
                writeTemp(LFtoCRLF(parts.at(0))) },
            {}, &ok);
        QVERIFY2(ok && out.contains("[GNUPG:] GOODSIG"), out.constData());
        const ReaderVerdict verdict = readerVerdict(bytes);
        QVERIFY(verdict.decrypted);
        QVERIFY(allValid(verdict.signatures));
    }

    // Inline OpenPGP keeps its attachments in the clear and says so.
    void inlineNamesUnprotectedAttachments()
    {
        ComposerJob *composer = newComposer();
        // The attachment asks for both signature and encryption, so leaving it in the clear goes
        // against its settings and must be reported.
        const Medulo::AttachmentPart::Ptr part
            = attachment(QStringLiteral("clear.bin"), true, true);
        composer->addAttachmentPart(part);
        composer->setSignAndEncrypt(true, true);
        composer->setCryptoMessageFormat(Sigvard::FormatInlineOpenPgp);
        composer->setSigningKeys({ mSigner });
        composer->setEncryptionKeys(
            Groups { { { QStringLiteral("recipient@example.org") }, { mRecipient } } });
        const Outcome o = run(composer);
        QCOMPARE(o.error, 0);
        // Shared pointers compare by address, so the list must hold the very part that was added
        // and not a copy of it.
        QCOMPARE(o.unprotected, QList<Medulo::AttachmentPart::Ptr> { part });
        QCOMPARE(o.messages.size(), 1);
        auto parsed = AssemblyTest::parseMessage(bytesOf(o.messages.first()));
        // The first child is the body with its inline OpenPGP block, the second the attachment.
        QCOMPARE(parsed->contents().size(), 2);
        bool ok = false;
        // Here the mixed output is wanted: one run gives the status line for the signature and the
        // decrypted text, and both are looked for in out.
        const QByteArray out = status(false,
            { QStringLiteral("--output"), QStringLiteral("-"), QStringLiteral("--decrypt") },
            parsed->contents().at(0)->decodedBody(), &ok);
        QVERIFY2(ok && out.contains("[GNUPG:] GOODSIG"), out.constData());
        QVERIFY(out.contains("From the figures:"));
    }

    // Takes the message apart from the outside in: gpgsm opens the envelope, then the signature
    // found inside is judged by gpgsm, by OpenSSL and by the reader.
    void smimeSignEncrypt()
    {
        ComposerJob *composer = newComposer();
        composer->setSignAndEncrypt(true, true);
        composer->setCryptoMessageFormat(Sigvard::FormatSmime);
        // Signing needs the certificate looked up with the secret flag; for the envelope below the
        // plain lookup is enough.
        composer->setSigningKeys({ mSmimeSecret });
        composer->setEncryptionKeys(
            Groups { { { QStringLiteral("recipient@example.org") }, { mSmime } } });
        const Outcome o = run(composer);
        QCOMPARE(o.error, 0);
        QCOMPARE(o.messages.size(), 1);
        const QByteArray bytes = bytesOf(o.messages.first());
        bool ok = false;
        // On the normal road the signature is a multipart/signed inside the envelope.
        const QByteArray plain = CRLFtoLF(fixture()->gpgsm(
            { QStringLiteral("--decrypt") }, o.messages.first()->decodedBody(), &ok));
        QVERIFY(ok);
        auto inner = std::make_unique<Content>();
        inner->setContent(plain);
        inner->parse();
        QCOMPARE(inner->contentType()->mimeType(), QByteArray("multipart/signed"));
        // The hash named in the multipart/signed header, which a receiver may use to hash the
        // signed part before it reaches the signature.
        QCOMPARE(
            inner->contentType()->parameter(QStringLiteral("micalg")), QStringLiteral("sha-256"));
        const QList<QByteArray> parts = rawParts(plain, inner->contentType()->boundary());
        QCOMPARE(parts.size(), 2);
        // The signature part still has its MIME headers. The base64 begins after the empty line,
        // so the index moves on by the two newlines, and decoding gives the binary signature.
        const QByteArray der
            = QByteArray::fromBase64(parts.at(1).mid(parts.at(1).indexOf("\n\n") + 2));
        // The first argument is true for S/MIME and false for the OpenPGP checks elsewhere. The
        // order is the same: signature, then signed data with CRLF line ends.
        const QByteArray out = status(true,
            { QStringLiteral("--verify"), writeTemp(der), writeTemp(LFtoCRLF(parts.at(0))) }, {},
            &ok);
        QVERIFY2(ok && out.contains("[GNUPG:] GOODSIG"), out.constData());
        QString detail;
        // OpenSSL gets the whole multipart/signed, not the separate parts, so it also has to find
        // its way through the MIME structure.
        QVERIFY2(opensslVerify(LFtoCRLF(plain), &detail), qPrintable(detail));
        const ReaderVerdict verdict = readerVerdict(bytes);
        QVERIFY(verdict.decrypted);
        QVERIFY(allValid(verdict.signatures));
        QCOMPARE(readerVerdict(bytes).encryptionState, Arborel::PelorinMsgFullyEncrypted);
    }

    // Every path ends with exactly one report.
    void failuresReportOnce_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("expected");
        // Encryption is asked for, but setEncryptionKeys() is never called.
        QTest::addRow("encrypting without groups") << 0 << int(JobBase::InputError);
        // The message itself is only signed and would need no encryption keys; the attachment is
        // what needs them.
        QTest::addRow("late encrypted attachment without groups") << 1 << int(JobBase::InputError);
        // The only row expecting InternalError: without a text part the composer has nothing to
        // build a body from, whatever the user entered.
        QTest::addRow("no body") << 2 << int(JobBase::InternalError);
        // The Autocrypt header needs the sender's address, so its absence has to end the whole
        // composition and not only drop the header.
        QTest::addRow("autocrypt with an empty From") << 3 << int(JobBase::InputError);
    }

    void failuresReportOnce()
    {
        QFETCH(int, scenario);
        QFETCH(int, expected);
        // Format and signing key are set for every scenario, so each one fails for the piece it
        // leaves out or clears in the switch.
        ComposerJob *composer = newComposer();
        composer->setCryptoMessageFormat(Sigvard::FormatOpenPgpMime);
        composer->setSigningKeys({ mSigner });
        switch (scenario) {
        case 0:
            composer->setSignAndEncrypt(false, true);
            break;
        case 1:
            composer->setSignAndEncrypt(true, false);
            // Marked for signing as well, so that encryption is the only setting in which it
            // differs from the message.
            composer->addAttachmentPart(attachment(QStringLiteral("secret.bin"), true, true));
            break;
        case 2:
            composer->clearTextPart();
            break;
        case 3:
            composer->infoPart()->setFrom(QString());
            composer->setAutocryptEnabled(true);
            composer->setSenderEncryptionKey(mSigner);
            break;
        }
        const Outcome o = run(composer);
        // run() keeps listening for a moment after the first result, so a failing subjob that
        // makes the composer report twice shows up as 2 here.
        QCOMPARE(o.reports, 1);
        QCOMPARE(o.error, expected);
        // The code alone does not tell the user what went wrong, so each failure must also bring a
        // text.
        QVERIFY(!o.errorText.isEmpty());
    }
};

ZUVO_TEST_CORE_MAIN(ComposerJobTest)
#include "tst_composerjob.moc"
