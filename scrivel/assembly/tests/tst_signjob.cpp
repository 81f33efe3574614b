// Signing a node in each crypto message format, judged by gpg, gpgsm, openssl and the reader:
// the structures, the protected headers that travel inside the signature, the line starts that a
// mail server's "From " quoting would break, and GpgME's errors.
#include "cryptoassemblytestutil.h"

#include "scrivel/assembly/signjob.h"
#include "scrivel/assembly/transparentjob.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;
using namespace CryptoAssemblyTest;

namespace
{
// Builds small nodes, signs each with a SignJob and checks that the output still verifies once it
// is written out as a mail. A typical case configures the job, runs it with runJob(), moves the
// result out with takeContent() and deletes the job; a header block then goes in front, and
// rawParts() cuts the signed part and the signature from the joined text. Verification uses these
// cut bytes, not a re-encoded tree, because a signature covers exact bytes. The keys loaded in
// initTestCase() are shared by the tests and stay unchanged afterwards.
std::unique_ptr<Content> textNode(const QByteArray &text, bool withContentType = true)
{
    auto node = std::make_unique<Content>();
    // Without this branch the node has no Content-Type at all, which MIME reads as text/plain in
    // us-ascii, so the job has to handle it as text too.
    if (withContentType) {
        node->contentType()->setMimeType("text/plain");
        node->contentType()->setCharset("us-ascii");
    }
    node->contentTransferEncoding()->setEncoding(Headers::CE7Bit);
    node->setBody(text);
    return node;
}

// Makes a message head that mixes headers the signed part may repeat (From, To, Subject,
// Message-ID) with ones that must stay out of it (Bcc, X-Pelorin-Transport, MIME-Version). The
// latter have to be present here, or the checks for their absence would prove nothing. The caller
// owns the head and must keep it alive while the job runs.
std::unique_ptr<Message> skeleton()
{
    auto message = std::make_unique<Message>();
    message->from()->fromUnicodeString(QStringLiteral("Signer <signer@example.org>"));
    message->to()->fromUnicodeString(QStringLiteral("recipient@example.org"));
    message->bcc()->fromUnicodeString(QStringLiteral("hidden@example.org"));
    message->subject()->fromUnicodeString(QStringLiteral("Quarterly figures"));
    message->messageID()->from7BitString("<sign-1@example.org>");
    message->setHeader(Headers::createHeader("X-Pelorin-Transport"));
    message->headerByType("X-Pelorin-Transport")->from7BitString("7");
    auto *mimeVersion = Headers::createHeader("MIME-Version");
    mimeVersion->from7BitString("1.0");
    message->appendHeader(mimeVersion);
    message->assemble();
    return message;
}

// Ends after a header line, without the blank line that closes a head. The encoded node appended
// to it begins with its own headers, so both runs of headers join into one head and the node
// supplies the blank line.
QByteArray headerBlock()
{
    return "From: Signer <signer@example.org>\nTo: recipient@example.org\nSubject: test\n"
           "MIME-Version: 1.0\n";
}
}

// Qt Test runs a slot once for each row of its _data companion. Each test makes its own job and
// nodes, so the tests do not depend on their order.
class SignJobTest : public QObject
{
    Q_OBJECT

    GpgME::Key mSigner;
    GpgME::Key mSmime;

private Q_SLOTS:
    // The fixture requirement stands first because the key lookups read fingerprints from
    // fixture(). If a key is null, the checks fail here and Qt Test runs none of the test slots.
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        mSigner = key(GpgME::OpenPGP, fixture()->signer().fingerprint, true);
        mSmime = key(GpgME::CMS, fixture()->smime().fingerprint, true);
        QVERIFY(!mSigner.isNull());
        QVERIFY(!mSmime.isNull());
    }

    void signsEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addRow("inline OpenPGP") << int(Sigvard::FormatInlineOpenPgp);
        QTest::addRow("OpenPGP/MIME") << int(Sigvard::FormatOpenPgpMime);
        QTest::addRow("S/MIME") << int(Sigvard::FormatSmime);
        QTest::addRow("S/MIME opaque") << int(Sigvard::FormatSmimeOpaque);
    }

    void signsEachFormat()
    {
        QFETCH(int, format);
        const auto fmt = Sigvard::CryptoMessageFormat(format);
        // A mask test, because two rows are S/MIME: comparing with FormatSmime alone would give
        // the opaque row the OpenPGP key.
        const bool smime = fmt & Sigvard::SmimeFormatsMask;
        const QByteArray text("Dear Bob,\nthe figures are attached.\n");

        auto *job = new SignJob;
        job->setContent(textNode(text));
        job->setCryptoMessageFormat(fmt);
        job->setSigningKeys({ smime ? mSmime : mSigner });
        // runJob() leaves the job alive, so its error and content can be read afterwards.
        // takeContent() moves ownership out, which lets the result outlive the job deleted by the
        // test.
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);
        result->assemble();
        const QByteArray message = headerBlock() + result->encodedContent();

        bool ok = false;
        // With false, a missing header gives null instead of being created on the spot, so the
        // check below can really fail.
        const Headers::ContentType *ct = result->contentType(false);
        QVERIFY(ct);
        switch (fmt) {
        case Sigvard::FormatInlineOpenPgp: {
            // The node keeps its own headers; only the body and the encoding are new.
            QCOMPARE(ct->mimeType(), QByteArray("text/plain"));
            QCOMPARE(ct->charset(), QByteArray("us-ascii"));
            QVERIFY(result->decodedBody().startsWith("-----BEGIN PGP SIGNED MESSAGE-----"));
            // A clear-signed block holds text and signature together, so it goes to gpg as input,
            // without files or line end conversion. The first argument selects the tool: false for
            // gpg, true for gpgsm.
            const QByteArray out
                = status(false, { QStringLiteral("--verify") }, result->decodedBody(), &ok);
            QVERIFY2(ok, out.constData());
            QVERIFY(out.contains("[GNUPG:] GOODSIG"));
            break;
        }
        case Sigvard::FormatOpenPgpMime: {
            QCOMPARE(ct->mimeType(), QByteArray("multipart/signed"));
            QCOMPARE(ct->parameter(QStringLiteral("protocol")),
                QStringLiteral("application/pgp-signature"));
            // Just the prefix is fixed, because the hash may vary: pgp-sha256 and pgp-sha512 both
            // pass.
            QVERIFY(ct->parameter(QStringLiteral("micalg")).startsWith(QStringLiteral("pgp-sha")));
            QCOMPARE(result->contents().size(), 2);
            const Content *sig = result->contents().at(1);
            QCOMPARE(sig->contentType()->mimeType(), QByteArray("application/pgp-signature"));
            QCOMPARE(sig->contentType()->name(), QStringLiteral("signature.asc"));
            QCOMPARE(sig->contentDescription()->asUnicodeString(),
                QStringLiteral("This is a digitally signed message part."));
            QVERIFY(!sig->contentDisposition(false));

            const QList<QByteArray> parts = rawParts(message, ct->boundary());
            QCOMPARE(parts.size(), 2);
            // For a detached signature gpg takes the signature file first and the signed data
            // second. MIME signatures are made over CRLF line ends while the message here uses LF,
            // so the signed part is converted, together with its part headers, which are signed
            // too.
            const QByteArray out = status(false,
                { QStringLiteral("--verify"), writeTemp(parts.at(1)),
                    writeTemp(LFtoCRLF(parts.at(0))) },
                {}, &ok);
            QVERIFY2(ok, out.constData());
            QVERIFY(out.contains("[GNUPG:] GOODSIG"));
            break;
        }
        case Sigvard::FormatSmime: {
            QCOMPARE(ct->mimeType(), QByteArray("multipart/signed"));
            QCOMPARE(ct->parameter(QStringLiteral("protocol")),
                QStringLiteral("application/pkcs7-signature"));
            // The registered name, not GpgME's spelling.
            QCOMPARE(ct->parameter(QStringLiteral("micalg")), QStringLiteral("sha-256"));
            const Content *sig = result->contents().at(1);
            QCOMPARE(sig->contentType()->name(), QStringLiteral("smime.p7s"));
            QCOMPARE(sig->contentDisposition()->disposition(), Headers::CDattachment);
            QCOMPARE(sig->contentDisposition()->filename(), QStringLiteral("smime.p7s"));
            QCOMPARE(sig->contentTransferEncoding()->encoding(), Headers::CEbase64);

            const QList<QByteArray> parts = rawParts(message, ct->boundary());
            QCOMPARE(parts.size(), 2);
            // The raw part still has its headers, so the base64 text starts two bytes after the
            // first "\n\n": in "A: b\n\nMII" the blank line is found at 4 and mid(6) gives "MII".
            // fromBase64() skips the line breaks inside the text, and gpgsm then gets plain DER.
            const QByteArray der
                = QByteArray::fromBase64(parts.at(1).mid(parts.at(1).indexOf("\n\n") + 2));
            const QByteArray out = status(true,
                { QStringLiteral("--verify"), writeTemp(der), writeTemp(LFtoCRLF(parts.at(0))) },
                {}, &ok);
            QVERIFY2(ok, out.constData());
            QVERIFY(out.contains("[GNUPG:] GOODSIG"));
            QString detail;
            QVERIFY2(opensslVerify(LFtoCRLF(message), &detail), qPrintable(detail));
            break;
        }
        case Sigvard::FormatSmimeOpaque: {
            QCOMPARE(ct->mimeType(), QByteArray("application/pkcs7-mime"));
            QCOMPARE(ct->parameter(QStringLiteral("smime-type")), QStringLiteral("signed-data"));
            QCOMPARE(ct->name(), QStringLiteral("smime.p7m"));
            QCOMPARE(result->contentDisposition()->filename(), QStringLiteral("smime.p7m"));
            QCOMPARE(result->contentTransferEncoding()->encoding(), Headers::CEbase64);
            QVERIFY(result->contents().isEmpty());
            // Here the signature encloses the content, so there is one file to name instead of two
            // and nothing for rawParts() to cut. --output sends the enclosed content to /dev/null.
            const QByteArray out = status(true,
                { QStringLiteral("--output"), QStringLiteral("/dev/null"),
                    QStringLiteral("--verify"), writeTemp(result->decodedBody()) },
                {}, &ok);
            QVERIFY2(ok, out.constData());
            QVERIFY(out.contains("[GNUPG:] GOODSIG"));
            QString detail;
            QVERIFY2(opensslVerify(LFtoCRLF(message), &detail), qPrintable(detail));
            break;
        }
        default:
            QFAIL("unexpected format");
        }

        // The reader judges the serialised message as a whole: a mail in which only some parts are
        // signed would not reach this state.
        const ReaderVerdict verdict = readerVerdict(message);
        QCOMPARE(verdict.signatureState, Arborel::PelorinMsgFullySigned);
        QVERIFY(allValid(verdict.signatures));
    }

    // The node to sign comes from a content sub-job; for OpenPGP/MIME the message's headers go
    // inside the signed part (never Bcc, the private headers or MIME-Version), and only once.
    void protectedHeadersAreSigned_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("protectedHeaders");
        QTest::addRow("OpenPGP/MIME") << int(Sigvard::FormatOpenPgpMime) << true;
        QTest::addRow("OpenPGP/MIME, switched off") << int(Sigvard::FormatOpenPgpMime) << false;
        // Protected headers are switched on here and still must not appear: for this format the
        // flag has no effect.
        QTest::addRow("S/MIME never") << int(Sigvard::FormatSmime) << true;
    }

    void protectedHeadersAreSigned()
    {
        QFETCH(int, format);
        QFETCH(bool, protectedHeaders);
        const auto fmt = Sigvard::CryptoMessageFormat(format);
        const bool smime = fmt & Sigvard::SmimeFormatsMask;
        std::unique_ptr<Message> head = skeleton();

        auto *job = new SignJob;
        // The sign job is passed as parent, and that is how the node reaches it: setContent() is
        // called on the source, not on the job.
        auto *source = new TransparentJob(job);
        source->setContent(textNode("Hello\n"));
        job->setCryptoMessageFormat(fmt);
        job->setSigningKeys({ smime ? mSmime : mSigner });
        job->setSkeletonMessage(head.get());
        job->setProtectedHeaders(protectedHeaders);
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);
        QCOMPARE(result->contents().size(), 2);

        const QByteArray message = AssemblyTest::joinHeadAndContent(*head, *result);
        const QByteArray boundary = result->contentType()->boundary();
        const QList<QByteArray> parts = rawParts(message, boundary);
        QCOMPARE(parts.size(), 2);
        auto inner = AssemblyTest::reparsed(*result->contents().at(0));
        // By row: true && !false gives true for OpenPGP/MIME, the switched-off row gives false,
        // and S/MIME gives true && !true, which is false.
        const bool expectProtected = protectedHeaders && !smime;
        QCOMPARE(inner->contentType()->parameter(QStringLiteral("protected-headers")),
            expectProtected ? QStringLiteral("v1") : QString());
        QCOMPARE(inner->hasHeader("Subject"), expectProtected);
        QCOMPARE(inner->hasHeader("From"), expectProtected);
        // A Bcc in the signed part would show the hidden recipients to everyone who gets the mail,
        // whatever happens to the outer header.
        QVERIFY(!inner->hasHeader("Bcc"));
        QVERIFY(!inner->hasHeader("X-Pelorin-Transport"));
        QVERIFY(!inner->hasHeader("MIME-Version"));
        // hasHeader() cannot tell one Subject from two, so the count guards against the headers
        // being copied in twice.
        QCOMPARE(inner->headersByType("Subject").size(), expectProtected ? 1 : 0);
        if (expectProtected) {
            QCOMPARE(inner->headerByType("Subject")->asUnicodeString(),
                QStringLiteral("Quarterly figures"));
            QCOMPARE(inner->headerByType("Message-ID")->as7BitString(false),
                QByteArray("<sign-1@example.org>"));
        }
        QCOMPARE(inner->decodedBody(), QByteArray("Hello\n"));

        bool ok = false;
        QByteArray out;
        if (smime) {
            const QByteArray der
                = QByteArray::fromBase64(parts.at(1).mid(parts.at(1).indexOf("\n\n") + 2));
            out = status(true,
                { QStringLiteral("--verify"), writeTemp(der), writeTemp(LFtoCRLF(parts.at(0))) },
                {}, &ok);
        } else {
            out = status(false,
                { QStringLiteral("--verify"), writeTemp(parts.at(1)),
                    writeTemp(LFtoCRLF(parts.at(0))) },
                {}, &ok);
        }
        QVERIFY2(ok, out.constData());
        QVERIFY(out.contains("[GNUPG:] GOODSIG"));
        const ReaderVerdict verdict = readerVerdict(message);
        QCOMPARE(verdict.signatureState, Arborel::PelorinMsgFullySigned);
        QVERIFY(allValid(verdict.signatures));
    }

    // Every line start that a server's "From " quoting or a dash handling could touch is written
    // quoted-printable before a detached signature, with or without a Content-Type: the signature
    // survives mbox quoting and the text reads as before.
    void lineStartsAreEscaped_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("withContentType");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("becomesQuotedPrintable");

        const QByteArray later("Hello,\nsee below.\nFrom the archive:\nFrom here on, all.\n");
        // The match is at the very start of the body, where no newline precedes it, so a search
        // for "\nFrom " alone would miss it.
        const QByteArray first("From the start\nline two\n");
        const QByteArray dashes("Notes\n- one\n- two\n-- \nSigner\n");
        // "From " follows other text on its line, which quoting leaves alone, so the encoding has
        // no reason to change.
        const QByteArray midLine("Mail me. From now on\nthanks\n");
        QTest::addRow("later lines, with Content-Type")
            << later << true << int(Sigvard::FormatOpenPgpMime) << true;
        QTest::addRow("first line, no Content-Type")
            << first << false << int(Sigvard::FormatOpenPgpMime) << true;
        QTest::addRow("every dash line")
            << dashes << true << int(Sigvard::FormatOpenPgpMime) << true;
        QTest::addRow("only mid-line: stays 7bit")
            << midLine << true << int(Sigvard::FormatOpenPgpMime) << false;
        QTest::addRow("S/MIME, later lines") << later << true << int(Sigvard::FormatSmime) << true;
    }

    void lineStartsAreEscaped()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, withContentType);
        QFETCH(int, format);
        QFETCH(bool, becomesQuotedPrintable);
        const auto fmt = Sigvard::CryptoMessageFormat(format);
        const bool smime = fmt == Sigvard::FormatSmime;

        auto *job = new SignJob;
        job->setContent(textNode(text, withContentType));
        job->setCryptoMessageFormat(fmt);
        job->setSigningKeys({ smime ? mSmime : mSigner });
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);
        result->assemble();

        // The quoting is applied to the whole message before the parts are cut, so a line start
        // left open shows up below as a broken signature.
        const QByteArray message = mboxQuoted(headerBlock() + result->encodedContent());
        const QList<QByteArray> parts = rawParts(message, result->contentType()->boundary());
        QCOMPARE(parts.size(), 2);
        const QByteArray signedPart = parts.at(0);
        const QByteArray body = signedPart.mid(signedPart.indexOf("\n\n") + 2);
        // The start of the body needs its own tests because no newline comes before it. A "\n>From
        // " would show that quoting has already altered a line. Quoted-printable can write the
        // first character as a code, "=46" for F or "=2D" for a dash, which leaves nothing to
        // match.
        QVERIFY2(!body.startsWith("From ") && !body.contains("\nFrom ") && !body.contains("\n-")
                && !body.startsWith("-") && !body.contains("\n>From "),
            body.constData());
        auto inner = AssemblyTest::reparsed(*result->contents().at(0));
        QCOMPARE(inner->contentTransferEncoding()->encoding(),
            becomesQuotedPrintable ? Headers::CEquPr : Headers::CE7Bit);
        QCOMPARE(inner->decodedBody(), text);

        bool ok = false;
        QByteArray out;
        if (smime) {
            const QByteArray der
                = QByteArray::fromBase64(parts.at(1).mid(parts.at(1).indexOf("\n\n") + 2));
            out = status(true,
                { QStringLiteral("--verify"), writeTemp(der), writeTemp(LFtoCRLF(signedPart)) }, {},
                &ok);
        } else {
            out = status(false,
                { QStringLiteral("--verify"), writeTemp(parts.at(1)),
                    writeTemp(LFtoCRLF(signedPart)) },
                {}, &ok);
        }
        QVERIFY2(ok, out.constData());
        QVERIFY(out.contains("[GNUPG:] GOODSIG"));
        const ReaderVerdict verdict = readerVerdict(message);
        QVERIFY(allValid(verdict.signatures));
    }

    // Base64 and 8bit bodies, attached messages and multipart containers are not re-encoded;
    // the text leaves inside a container are.
    void containersEscapeTheirTextLeaves()
    {
        auto mixed = std::make_unique<Content>();
        mixed->contentType()->setMimeType("multipart/mixed");
        mixed->contentType()->setBoundary("outer-boundary");
        mixed->appendContent(textNode("Hi\nFrom me\n").release());
        auto binary = std::make_unique<Content>();
        binary->contentType()->setMimeType("application/octet-stream");
        binary->contentTransferEncoding()->setEncoding(Headers::CEbase64);
        // The length counts six characters for "From x", the newline, the dash and two control
        // bytes, 10 in all. Base64 output has neither spaces nor dashes, so once encoded no line
        // can start with "From " or "-".
        binary->setBody(QByteArray("From x\n-\x01\x02", 10));
        mixed->appendContent(binary.release());

        auto *job = new SignJob;
        job->setContent(std::move(mixed));
        job->setCryptoMessageFormat(Sigvard::FormatOpenPgpMime);
        job->setSigningKeys({ mSigner });
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);
        result->assemble();
        // The signed part gets no check for dashes at line starts here, because the delimiter
        // lines of the inner multipart begin with "--" and have to stay that way.
        const QByteArray message = mboxQuoted(headerBlock() + result->encodedContent());
        const QList<QByteArray> parts = rawParts(message, result->contentType()->boundary());
        QCOMPARE(parts.size(), 2);
        auto inner = AssemblyTest::reparsed(*result->contents().at(0));
        QCOMPARE(inner->contents().size(), 2);
        QCOMPARE(inner->contents().at(0)->contentTransferEncoding()->encoding(), Headers::CEquPr);
        QCOMPARE(inner->contents().at(0)->decodedBody(), QByteArray("Hi\nFrom me\n"));
        QCOMPARE(inner->contents().at(1)->contentTransferEncoding()->encoding(), Headers::CEbase64);
        QCOMPARE(inner->contents().at(1)->decodedBody(), QByteArray("From x\n-\x01\x02", 10));

        bool ok = false;
        const QByteArray out = status(false,
            { QStringLiteral("--verify"), writeTemp(parts.at(1)),
                writeTemp(LFtoCRLF(parts.at(0))) },
            {}, &ok);
        QVERIFY2(ok, out.constData());
        QVERIFY(out.contains("[GNUPG:] GOODSIG"));
    }

    void errorsEndTheJob_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("fingerprint"); // empty: the signer
        QTest::addColumn<bool>("internal");
        QTest::addRow("public key only")
            << int(Sigvard::FormatOpenPgpMime) << fixture()->publicOnly().fingerprint << false;
        QTest::addRow("expired key")
            << int(Sigvard::FormatOpenPgpMime) << fixture()->expired().fingerprint << false;
        QTest::addRow("no format") << 0 << QByteArray() << true;
        QTest::addRow("a mask, not a format") << int(Sigvard::FormatAny) << QByteArray() << true;
    }

    void errorsEndTheJob()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, fingerprint);
        QFETCH(bool, internal);
        // An empty fingerprint selects the good key, which leaves the format as the one thing
        // wrong. The lookup passes false where the other tests pass true, since one of these keys
        // has no secret part. The null check rules out a missing key as the cause of the error.
        const GpgME::Key signer
            = fingerprint.isEmpty() ? mSigner : key(GpgME::OpenPGP, fingerprint, false);
        QVERIFY(!signer.isNull());

        auto *job = new SignJob;
        job->setContent(textNode("Hello\n"));
        job->setCryptoMessageFormat(Sigvard::CryptoMessageFormat(format));
        job->setSigningKeys({ signer });
        // runJob() returns true although the job fails: it tells that the job ended, and error()
        // tells how.
        QVERIFY(runJob(job));
        QVERIFY(job->error() != 0);
        QVERIFY(!job->errorText().isEmpty());
        // Misuse of the job gives InternalError; a key that cannot sign must arrive under another
        // code, so that the two can be told apart.
        if (internal) {
            QCOMPARE(job->error(), int(JobBase::InternalError));
        } else {
            QVERIFY(job->error() != int(JobBase::InternalError));
        }
        QVERIFY(!job->content());
        delete job;
    }

    // The job signs in the key ring of the composition's home, not in the default one.
    void signsInTheGivenHome()
    {
        const QString home = fixture()->createEmptyHome(QStringLiteral("signhome"));
        bool ok = false;
        // The empty passphrase and loopback pinentry keep gpg from opening a prompt. The last
        // three arguments are algorithm, usage and expiry.
        fixture()->gpg(
            { QStringLiteral("--passphrase"), QString(), QStringLiteral("--pinentry-mode"),
                QStringLiteral("loopback"), QStringLiteral("--quick-gen-key"),
                QStringLiteral("Other Home <other@example.org>"), QStringLiteral("ed25519"),
                QStringLiteral("sign"), QStringLiteral("never") },
            {}, &ok, home);
        QVERIFY(ok);
        const QByteArray listing = fixture()->gpg(
            { QStringLiteral("--with-colons"), QStringLiteral("--list-secret-keys") }, {}, &ok,
            home);
        const qsizetype fprLine = listing.indexOf("\nfpr:");
        QVERIFY(fprLine >= 0);
        // Skips the newline and takes field 9, counted from 0: in "fpr:::::::::ABCD:" nine colons
        // stand before ABCD. The first fpr record belongs to the primary key. value() gives an
        // empty array if the line has fewer fields.
        const QByteArray fpr = listing.mid(fprLine + 1).split(':').value(9);
        const GpgME::Key other = key(GpgME::OpenPGP, fpr, true, home);
        QVERIFY(!other.isNull());
        // The default home must lack the key, or the job could sign without setGnupgHome() having
        // any effect.
        QVERIFY(key(GpgME::OpenPGP, fpr, true).isNull());

        auto *job = new SignJob;
        job->setContent(textNode("Hello\n"));
        job->setCryptoMessageFormat(Sigvard::FormatOpenPgpMime);
        job->setSigningKeys({ other });
        job->setGnupgHome(home);
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);
        const QByteArray message = headerBlock() + result->encodedContent();
        const QList<QByteArray> parts = rawParts(message, result->contentType()->boundary());
        QCOMPARE(parts.size(), 2);
        const QByteArray out = status(false,
            { QStringLiteral("--verify"), writeTemp(parts.at(1)),
                writeTemp(LFtoCRLF(parts.at(0))) },
            {}, &ok, home);
        QVERIFY2(ok, out.constData());
        QVERIFY(out.contains("[GNUPG:] GOODSIG"));
    }
};

ZUVO_TEST_CORE_MAIN(SignJobTest)
#include "tst_signjob.moc"
