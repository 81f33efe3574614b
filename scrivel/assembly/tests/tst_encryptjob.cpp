// Encrypting, and signing and encrypting, a node for one recipient group in each crypto message
// format, judged by gpg, gpgsm and the reader: the bytes that are encrypted, the protected and
// hidden headers, the GnuPG home of the composition, and the errors that end a job.
#include "cryptoassemblytestutil.h"

#include "scrivel/assembly/encryptjob.h"
#include "scrivel/assembly/signencryptjob.h"
#include "scrivel/assembly/transparentjob.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;
using namespace CryptoAssemblyTest;

namespace
{
// With us-ascii and 7bit the body is written out as it stands, so the tests can search for its
// lines in the encoded node and in the decrypted text.
std::unique_ptr<Content> textNode(const QByteArray &text)
{
    auto node = std::make_unique<Content>();
    node->contentType()->setMimeType("text/plain");
    node->contentType()->setCharset("us-ascii");
    node->contentTransferEncoding()->setEncoding(Headers::CE7Bit);
    node->setBody(text);
    return node;
}

// The header fields of a message with no body, as the jobs take them for protected headers. The
// jobs get a bare pointer to it, so the caller keeps it alive until the job is done. MIME-Version
// is set here so that protectedHeadersAreEncrypted can show that this field is not copied inside.
std::unique_ptr<Message> skeleton()
{
    auto message = std::make_unique<Message>();
    message->from()->fromUnicodeString(QStringLiteral("Signer <signer@example.org>"));
    message->to()->fromUnicodeString(QStringLiteral("recipient@example.org"));
    message->subject()->fromUnicodeString(QStringLiteral("Secret plans"));
    message->messageID()->from7BitString("<enc-1@example.org>");
    auto *mimeVersion = Headers::createHeader("MIME-Version");
    mimeVersion->from7BitString("1.0");
    message->appendHeader(mimeVersion);
    message->assemble();
    return message;
}

// One of the two jobs, configured alike.
ContentJobBase *makeJob(bool sign, Sigvard::CryptoMessageFormat format,
    const std::vector<GpgME::Key> &keys, const std::vector<GpgME::Key> &signers,
    std::unique_ptr<Content> content, Message *head = nullptr, bool obvoscate = false,
    const QString &home = QString())
{
    // The two branches make the same calls apart from the signing keys, which only the signing job
    // takes; `signers` has no effect when `sign` is false. The job is returned unstarted: the test
    // runs it, takes its content and deletes it.
    if (sign) {
        auto *job = new SignEncryptJob;
        // Without a node the job is left with no content of its own, and the test adds a sub-job
        // through appendSource to deliver it.
        if (content) {
            job->setContent(std::move(content));
        }
        job->setCryptoMessageFormat(format);
        job->setEncryptionKeys(keys);
        job->setSigningKeys(signers);
        job->setSkeletonMessage(head);
        job->setProtectedHeadersObvoscate(obvoscate);
        job->setGnupgHome(home);
        job->setRecipients({ QStringLiteral("recipient@example.org") });
        return job;
    }
    auto *job = new EncryptJob;
    if (content) {
        job->setContent(std::move(content));
    }
    job->setCryptoMessageFormat(format);
    job->setEncryptionKeys(keys);
    job->setSkeletonMessage(head);
    job->setProtectedHeadersObvoscate(obvoscate);
    job->setGnupgHome(home);
    job->setRecipients({ QStringLiteral("recipient@example.org") });
    return job;
}

// Gives the job a content sub-job that reports `node`, as in the composer's tree.
TransparentJob *appendSource(ContentJobBase *job, std::unique_ptr<Content> node)
{
    auto *source = new TransparentJob;
    source->setContent(std::move(node));
    job->appendSubjob(source);
    // Returned so that a test can watch whether the sub-job ever reports.
    return source;
}

// The cipher text inside the produced structure.
QByteArray cipherTextOf(const Content &result, Sigvard::CryptoMessageFormat format)
{
    if (format == Sigvard::FormatOpenPgpMime) {
        // The cipher text is the second child, after the control part. value(1) gives null if that
        // child is missing, and the empty result then fails at decryption instead of reading past
        // the list.
        return result.contents().value(1) ? result.contents().at(1)->decodedBody() : QByteArray();
    }
    // In the other formats the node is a single part, and decodedBody() undoes the base64 of
    // S/MIME before the bytes reach gpgsm.
    return result.decodedBody();
}

// What gpg decrypts, and whether it found a good signature inside; its status lines are logged
// when it fails.
QByteArray gpgDecrypted(const QByteArray &cipher, bool *goodSignature, bool *ok)
{
    const QByteArray out = status(false,
        { QStringLiteral("--output"), QStringLiteral("-"), QStringLiteral("--decrypt") }, cipher,
        ok);
    // On failure `goodSignature` is left as it was, so callers set it to false beforehand and
    // check `ok` first.
    if (!*ok) {
        qWarning("gpg: %s", out.constData());
        return {};
    }
    *goodSignature = out.contains("[GNUPG:] GOODSIG");
    // A second run without status lines: the first output mixes them with the plain text, which
    // would spoil a comparison of bytes.
    return fixture()->gpg({ QStringLiteral("--decrypt") }, cipher, ok);
}

const char *formatName(Sigvard::CryptoMessageFormat format)
{
    switch (format) {
    case Sigvard::FormatInlineOpenPgp:
        return "inline OpenPGP";
    case Sigvard::FormatOpenPgpMime:
        return "OpenPGP/MIME";
    case Sigvard::FormatSmime:
        return "S/MIME";
    // Used for row names only. Any value not listed above, not just the opaque format, ends up
    // with this name.
    default:
        return "S/MIME opaque";
    }
}

// Rows "encrypt <format>" and "sign+encrypt <format>": both roads for each format.
void addRoadRows(const QList<Sigvard::CryptoMessageFormat> &formats)
{
    QTest::addColumn<bool>("sign");
    QTest::addColumn<int>("format");
    // All encrypt rows come first, then the sign+encrypt rows, so four formats give eight rows.
    // The test function has to fetch "sign" and "format" under exactly these names.
    for (const bool sign : { false, true }) {
        for (const Sigvard::CryptoMessageFormat format : formats) {
            QTest::addRow("%s %s", sign ? "sign+encrypt" : "encrypt", formatName(format))
                << sign << int(format);
        }
    }
}
}

// Each test follows one road: makeJob configures a job, runJob runs it, takeContent removes the
// result before the job is deleted, and the result is written out, parsed again and given to gpg
// or gpgsm. The keys are loaded once and only read afterwards, so the tests do not depend on each
// other's order.
class EncryptJobTest : public QObject
{
    Q_OBJECT

    GpgME::Key mSigner;
    // Looked up without asking for the secret key, as encrypting to somebody needs the public part
    // only.
    GpgME::Key mRecipient;
    GpgME::Key mSmime;
    // The same certificate as mSmime, looked up a second time with its secret key: mSmime is what
    // the tests encrypt to, this one is what they sign with.
    GpgME::Key mSmimeSecret;

private Q_SLOTS:
    void initTestCase()
    {
        ZUVO_REQUIRE_GNUPG_FIXTURE();
        mSigner = key(GpgME::OpenPGP, fixture()->signer().fingerprint, true);
        mRecipient = key(GpgME::OpenPGP, fixture()->recipient().fingerprint);
        mSmime = key(GpgME::CMS, fixture()->smime().fingerprint);
        mSmimeSecret = key(GpgME::CMS, fixture()->smime().fingerprint, true);
        // A key that was not found would otherwise show up much later, as a job error that seems
        // to come from the code under test.
        QVERIFY(!mSigner.isNull() && !mRecipient.isNull());
        QVERIFY(!mSmime.isNull() && !mSmimeSecret.isNull());
    }

    void encryptsEachFormat_data()
    {
        addRoadRows({ Sigvard::FormatInlineOpenPgp, Sigvard::FormatOpenPgpMime,
            Sigvard::FormatSmime, Sigvard::FormatSmimeOpaque });
    }

    void encryptsEachFormat()
    {
        QFETCH(bool, sign);
        QFETCH(int, format);
        const auto fmt = Sigvard::CryptoMessageFormat(format);
        const bool smime = fmt & Sigvard::SmimeFormatsMask;
        // Mail transports may rewrite a line that starts with "From ", so on the signed S/MIME
        // road the node comes back in another encoding. That road compares the decoded text
        // instead of the encoded node.
        const QByteArray text("The plans:\nFrom the north.\n- left\n");

        std::unique_ptr<Content> input = textNode(text);
        input->assemble();
        // Taken before the node moves into the job, and after assemble(), which writes the header
        // fields into the text. This is the reference for the decrypted bytes at the end.
        const QByteArray nodeBytes = input->encodedContent();
        ContentJobBase *job = makeJob(sign, fmt, { smime ? mSmime : mRecipient },
            { smime ? mSmimeSecret : mSigner }, std::move(input));
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        // The content has to leave the job before the delete below; recipients and keys are read
        // from the job in between for the same reason.
        std::unique_ptr<Content> result = job->takeContent();
        QCOMPARE(dynamic_cast<AbstractEncryptJob *>(job)->recipients(),
            QStringList { QStringLiteral("recipient@example.org") });
        QCOMPARE(dynamic_cast<AbstractEncryptJob *>(job)->encryptionKeys().size(), std::size_t(1));
        delete job;
        QVERIFY(result);
        result->assemble();

        auto read = AssemblyTest::reparsed(*result);
        switch (fmt) {
        case Sigvard::FormatInlineOpenPgp:
            QCOMPARE(read->contentType()->mimeType(), QByteArray("text/plain"));
            QVERIFY(read->decodedBody().startsWith("-----BEGIN PGP MESSAGE-----"));
            break;
        case Sigvard::FormatOpenPgpMime:
            QCOMPARE(read->contentType()->mimeType(), QByteArray("multipart/encrypted"));
            QCOMPARE(read->contents().size(), 2);
            QCOMPARE(read->contents().at(0)->decodedBody(), QByteArray("Version: 1"));
            QCOMPARE(read->contents().at(1)->contentDisposition()->filename(),
                QStringLiteral("msg.asc"));
            break;
        default:
            // Signed and encrypted S/MIME is wrapped as plain cipher text is.
            QCOMPARE(read->contentType()->mimeType(), QByteArray("application/pkcs7-mime"));
            QCOMPARE(read->contentType()->parameter(QStringLiteral("smime-type")),
                QStringLiteral("enveloped-data"));
            QCOMPARE(read->contentTransferEncoding()->encoding(), Headers::CEbase64);
            break;
        }

        bool ok = false;
        const QByteArray cipher = cipherTextOf(*read, fmt);
        QByteArray plain;
        if (smime) {
            // gpgsm gets the bare CMS bytes; cipherTextOf has already removed the base64 layer.
            plain = fixture()->gpgsm({ QStringLiteral("--decrypt") }, cipher, &ok);
            QVERIFY(ok);
            if (sign) {
                // The envelope holds a MIME entity, as S/MIME readers expect: multipart/signed,
                // or an opaque signed-data part. openssl and gpgsm judge its signature.
                QString detail;
                QVERIFY2(opensslVerify(plain, &detail), qPrintable(detail));
                auto entity = std::make_unique<Content>();
                // The parser works on LF lines, while the decrypted entity has CRLF, so it is
                // converted for parsing only. The signature checks convert it back.
                entity->setContent(CRLFtoLF(plain));
                entity->parse();
                if (fmt == Sigvard::FormatSmime) {
                    QCOMPARE(entity->contentType()->mimeType(), QByteArray("multipart/signed"));
                    QCOMPARE(entity->contentType()->parameter(QStringLiteral("protocol")),
                        QStringLiteral("application/pkcs7-signature"));
                    // The parts are cut out of the text itself, because the signature covers the
                    // exact bytes of the first part and a parsed and rewritten node need not
                    // reproduce them.
                    const QList<QByteArray> parts
                        = rawParts(CRLFtoLF(plain), entity->contentType()->boundary());
                    QCOMPARE(parts.size(), 2);
                    QCOMPARE(entity->contents().size(), 2);
                    // For a detached signature the signature file comes first and the signed data
                    // second. The data has to be in CRLF form, since that is what was signed.
                    const QByteArray out = status(true,
                        { QStringLiteral("--verify"),
                            writeTemp(entity->contents().at(1)->decodedBody()),
                            writeTemp(LFtoCRLF(parts.at(0))) },
                        {}, &ok);
                    QVERIFY2(ok && out.contains("[GNUPG:] GOODSIG"), out.constData());
                    // Signed as the sign job signs: lines that a transport may change are
                    // protected by quoted-printable, the text stays the same.
                    QCOMPARE(entity->contents().at(0)->decodedBody(), text);
                    // The envelope holds the whole multipart/signed here, not the bare node, so
                    // the comparison at the end cannot apply to it. It gets the value it expects,
                    // and the text has been compared just above.
                    plain = LFtoCRLF(nodeBytes);
                } else {
                    QCOMPARE(
                        entity->contentType()->mimeType(), QByteArray("application/pkcs7-mime"));
                    QCOMPARE(entity->contentType()->parameter(QStringLiteral("smime-type")),
                        QStringLiteral("signed-data"));
                    const QByteArray der = entity->decodedBody();
                    // Run once for the status lines, with the signed content sent to a file, and
                    // once more below for the content alone, so that neither output is mixed with
                    // the other.
                    const QByteArray out = status(true,
                        { QStringLiteral("--output"), writeTemp({}), QStringLiteral("--verify"),
                            writeTemp(der) },
                        {}, &ok);
                    QVERIFY2(ok && out.contains("[GNUPG:] GOODSIG"), out.constData());
                    plain = fixture()->gpgsm({ QStringLiteral("--verify"),
                                                 QStringLiteral("--output"), QStringLiteral("-") },
                        der, &ok);
                    QVERIFY(ok);
                }
            }
        } else {
            bool goodSignature = false;
            plain = gpgDecrypted(cipher, &goodSignature, &ok);
            QVERIFY(ok);
            // Holds in both directions: a signature has to be there when one was asked for, and
            // must be absent when the job only encrypts.
            QCOMPARE(goodSignature, sign);
        }
        // Inline OpenPGP encrypts the body text alone, without the node's header fields, so it is
        // compared with the text and not with the encoded node.
        if (fmt == Sigvard::FormatInlineOpenPgp) {
            QCOMPARE(plain, text);
        } else if (sign && fmt != Sigvard::FormatSmimeOpaque) {
            // The signed form of a node is its CRLF form.
            QCOMPARE(plain, LFtoCRLF(nodeBytes));
        } else {
            // Here only the line ends are evened out; header fields and body still have to match
            // byte for byte.
            QCOMPARE(CRLFtoLF(plain), nodeBytes);
        }

        // The result is a node and not a message. Its encoded form starts with its own Content
        // fields, so these lines have to stand directly before it, with no blank line between.
        const QByteArray message
            = "From: signer@example.org\nTo: recipient@example.org\nMIME-Version: 1.0\n"
            + result->encodedContent();
        const ReaderVerdict verdict = readerVerdict(message);
        QCOMPARE(verdict.encryptionState, Arborel::PelorinMsgFullyEncrypted);
        QVERIFY(verdict.decrypted);
        if (sign) {
            // Our own reader finds the signed entity inside the envelope and verifies it.
            QVERIFY(allValid(verdict.signatures));
        }
    }

    // The node comes from a content sub-job; for OpenPGP/MIME the headers are encrypted with it,
    // the subject hidden on request.
    void protectedHeadersAreEncrypted_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addColumn<bool>("obvoscate");
        QTest::addRow("encrypt") << false << false;
        QTest::addRow("encrypt, hidden subject") << false << true;
        QTest::addRow("sign+encrypt, hidden subject") << true << true;
    }

    void protectedHeadersAreEncrypted()
    {
        QFETCH(bool, sign);
        QFETCH(bool, obvoscate);
        std::unique_ptr<Message> head = skeleton();
        // No node is passed, as the sub-job added next delivers it. The job does not own the head,
        // which is still used after the job has been deleted.
        ContentJobBase *job = makeJob(sign, Sigvard::FormatOpenPgpMime, { mRecipient }, { mSigner },
            nullptr, head.get(), obvoscate);
        appendSource(job, textNode("Meet at noon.\n"));
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);

        const QByteArray message = AssemblyTest::joinHeadAndContent(*head, *result);
        // joinHeadAndContent is not told about `obvoscate`, so the "..." in the joined message can
        // only stem from the job's run. The real subject has to turn up in the encrypted part
        // below.
        QCOMPARE(AssemblyTest::parseMessage(message)->subject()->asUnicodeString(),
            obvoscate ? QStringLiteral("...") : QStringLiteral("Secret plans"));
        bool ok = false;
        const QByteArray plain = fixture()->gpg({ QStringLiteral("--decrypt") },
            cipherTextOf(*result, Sigvard::FormatOpenPgpMime), &ok);
        QVERIFY(ok);
        auto inner = std::make_unique<Content>();
        inner->setContent(plain);
        inner->parse();
        // This parameter on the inner Content-Type is what marks the header fields beside it as
        // the protected ones.
        QCOMPARE(inner->contentType()->parameter(QStringLiteral("protected-headers")),
            QStringLiteral("v1"));
        QCOMPARE(inner->headerByType("Subject")->asUnicodeString(), QStringLiteral("Secret plans"));
        // The skeleton does have this field, so its absence shows that the job leaves it outside,
        // where it describes the whole message.
        QVERIFY(!inner->hasHeader("MIME-Version"));
        if (obvoscate) {
            // With the subject hidden, the node is wrapped in a multipart whose first part repeats
            // the subject as visible text. A reader that ignores protected headers can still show
            // it; the original node follows as the second part.
            QCOMPARE(inner->contentType()->mimeType(), QByteArray("multipart/mixed"));
            QCOMPARE(inner->contents().size(), 2);
            QCOMPARE(
                inner->contents().at(0)->decodedText(), QStringLiteral("Subject: Secret plans"));
            QCOMPARE(inner->contents().at(1)->decodedBody(), QByteArray("Meet at noon.\n"));
        } else {
            QCOMPARE(inner->decodedBody(), QByteArray("Meet at noon.\n"));
        }
        const ReaderVerdict verdict = readerVerdict(message);
        QCOMPARE(verdict.encryptionState, Arborel::PelorinMsgFullyEncrypted);
        QVERIFY(verdict.decrypted);
    }

    // What is encrypted is the MIME entity in canonical form, CRLF line ends, on both roads: the
    // reader parses that entity and checks a signature inside it (RFC 3156, RFC 8551). The node,
    // a multipart with LF lines, comes from a content sub-job as in the composer's tree.
    void encryptedEntityIsCanonical_data()
    {
        // Inline OpenPGP is not in this list because it encrypts plain text and so has no MIME
        // entity whose line ends could be checked.
        addRoadRows({ Sigvard::FormatOpenPgpMime, Sigvard::FormatSmime });
    }

    void encryptedEntityIsCanonical()
    {
        QFETCH(bool, sign);
        QFETCH(int, format);
        const auto fmt = Sigvard::CryptoMessageFormat(format);
        const bool smime = fmt & Sigvard::SmimeFormatsMask;
        auto node = std::make_unique<Content>();
        node->contentType()->setMimeType("multipart/mixed");
        // A fixed boundary makes the node's bytes the same in each run.
        node->contentType()->setBoundary("canonical-boundary");
        // release() hands the part over to the multipart, which owns it from then on.
        node->appendContent(textNode("First line.\nSecond line.\n").release());
        node->appendContent(textNode("An attached note.\n").release());
        node->assemble();
        const QByteArray nodeBytes = node->encodedContent();
        // A condition for the rest of the test: if the node already had CRLF line ends, finding
        // them after decryption would prove nothing.
        QVERIFY(nodeBytes.contains("Second line.\n") && !nodeBytes.contains('\r'));

        std::unique_ptr<Message> head = skeleton();
        ContentJobBase *job = makeJob(sign, fmt, { smime ? mSmime : mRecipient },
            { smime ? mSmimeSecret : mSigner }, nullptr, head.get());
        appendSource(job, std::move(node));
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);
        result->assemble();

        bool ok = false;
        const QByteArray cipher = cipherTextOf(*AssemblyTest::reparsed(*result), fmt);
        QByteArray plain;
        if (smime) {
            plain = fixture()->gpgsm({ QStringLiteral("--decrypt") }, cipher, &ok);
            QVERIFY(ok);
        } else {
            bool goodSignature = false;
            plain = gpgDecrypted(cipher, &goodSignature, &ok);
            QVERIFY(ok);
            QCOMPARE(goodSignature, sign);
        }
        QVERIFY(plain.contains("Second line.\r\n"));
        // Equal counts mean that no line ends in LF alone: "a\r\nb\n" would give 2 against 1. The
        // next line adds that converting to LF and back changes nothing.
        QCOMPARE(plain.count('\n'), plain.count("\r\n"));
        QCOMPARE(plain, LFtoCRLF(CRLFtoLF(plain)));

        auto inner = std::make_unique<Content>();
        inner->setContent(CRLFtoLF(plain));
        inner->parse();
        if (sign && smime) {
            QCOMPARE(inner->contentType()->mimeType(), QByteArray("multipart/signed"));
            // The node is nested as the signed part of the entity, so it is looked for inside the
            // text. Its lines need no protection from transports, which is why its bytes appear
            // unchanged, unlike in encryptsEachFormat. The checks further down expect the node at
            // the top and do not apply.
            QVERIFY(CRLFtoLF(plain).contains(nodeBytes));
            return;
        }
        QCOMPARE(inner->contentType()->mimeType(), QByteArray("multipart/mixed"));
        // Only OpenPGP/MIME carries the message's headers inside.
        QCOMPARE(inner->hasHeader("Subject"), !smime);
        QCOMPARE(inner->contents().size(), 2);
        QCOMPARE(inner->contents().at(0)->decodedBody(), QByteArray("First line.\nSecond line.\n"));
    }

    // A group without keys ends the same way on both roads, before its content sub-job runs:
    // nothing is built for a message nobody could read.
    void missingKeysEndBeforeTheContent_data()
    {
        addRoadRows(
            { Sigvard::FormatInlineOpenPgp, Sigvard::FormatOpenPgpMime, Sigvard::FormatSmime });
    }

    void missingKeysEndBeforeTheContent()
    {
        QFETCH(bool, sign);
        QFETCH(int, format);
        const auto fmt = Sigvard::CryptoMessageFormat(format);
        const bool smime = fmt & Sigvard::SmimeFormatsMask;
        std::unique_ptr<Message> head = skeleton();
        ContentJobBase *job
            = makeJob(sign, fmt, {}, { smime ? mSmimeSecret : mSigner }, nullptr, head.get());
        // The spy has to be in place before the job runs, or a report of the sub-job could be
        // missed and the empty spy would mean nothing.
        QSignalSpy sourceReported(appendSource(job, textNode("Hello\n")), &ZuvoJob::result);
        // True from runJob says only that the job ended with a report, not that it succeeded; the
        // outcome is read from error().
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), int(JobBase::InputError));
        QCOMPARE(
            job->errorText(), QStringLiteral("There are no keys to encrypt the message with."));
        QVERIFY(sourceReported.isEmpty());
        QVERIFY(!job->content());
        delete job;
    }

    // Every path ends with exactly one report; nothing is produced.
    void errorsEndTheJob_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("withKeys");
        QTest::addColumn<int>("expected"); // 0: GpgME's own code
        QTest::addRow("encrypt without keys")
            << false << int(Sigvard::FormatOpenPgpMime) << false << int(JobBase::InputError);
        QTest::addRow("sign+encrypt without keys")
            << true << int(Sigvard::FormatOpenPgpMime) << false << int(JobBase::InputError);
        // Keys are present here, so the missing format alone ends the job. It is reported as an
        // internal error, unlike missing keys, which count as wrong input.
        QTest::addRow("encrypt, no format") << false << 0 << true << int(JobBase::InternalError);
        // A mask covers several formats at once, and a job needs exactly one; it is refused like
        // the value 0.
        QTest::addRow("sign+encrypt, a mask")
            << true << int(Sigvard::FormatAny) << true << int(JobBase::InternalError);
        // The key belongs to the other protocol. The exact code is left open, and the test asks
        // only for some error that is not the internal one.
        QTest::addRow("S/MIME job with an OpenPGP key")
            << false << int(Sigvard::FormatSmime) << true << 0;
    }

    void errorsEndTheJob()
    {
        QFETCH(bool, sign);
        QFETCH(int, format);
        QFETCH(bool, withKeys);
        QFETCH(int, expected);
        std::vector<GpgME::Key> keys;
        if (withKeys) {
            keys.push_back(mRecipient);
        }
        ContentJobBase *job = makeJob(
            sign, Sigvard::CryptoMessageFormat(format), keys, { mSigner }, textNode("Hello\n"));
        QVERIFY(runJob(job));
        QVERIFY(job->error() != 0);
        if (expected) {
            QCOMPARE(job->error(), expected);
        } else {
            QVERIFY(job->error() != int(JobBase::InternalError));
        }
        QVERIFY(!job->errorText().isEmpty());
        // A failed job must hold no half-built node that a caller could take for a result.
        QVERIFY(!job->content());
        delete job;
    }

    // A recipient key known only in the composition's home (as the temporary home of Autocrypt
    // keys is): both jobs find it there, and signing keys come from the same home.
    void usesTheGivenHome_data()
    {
        QTest::addColumn<bool>("sign");
        QTest::addRow("encrypt") << false;
        QTest::addRow("sign+encrypt") << true;
    }

    void usesTheGivenHome()
    {
        QFETCH(bool, sign);
        // Each row gets its own home, so the second row does not find the key that the first one
        // made.
        const QString home = fixture()->createEmptyHome(
            sign ? QStringLiteral("signencrypthome") : QStringLiteral("encrypthome"));
        bool ok = false;
        // The empty passphrase and the loopback mode let gpg make the key without a prompt. The
        // last three arguments are algorithm, usage and expiry, so the key never expires.
        fixture()->gpg(
            { QStringLiteral("--passphrase"), QString(), QStringLiteral("--pinentry-mode"),
                QStringLiteral("loopback"), QStringLiteral("--quick-gen-key"),
                QStringLiteral("Peer <peer@example.org>"), QStringLiteral("default"),
                QStringLiteral("default"), QStringLiteral("never") },
            {}, &ok, home);
        QVERIFY(ok);
        const QByteArray listing = fixture()->gpg(
            { QStringLiteral("--with-colons"), QStringLiteral("--list-secret-keys") }, {}, &ok,
            home);
        // Skips the line break and starts at the first "fpr" line, which is that of the primary
        // key. In gpg's colon format the fingerprint is the tenth field, index 9 when counted from
        // "fpr" as 0.
        const QByteArray fpr = listing.mid(listing.indexOf("\nfpr:") + 1).split(':').value(9);
        const GpgME::Key peer = key(GpgME::OpenPGP, fpr, sign, home);
        QVERIFY(!peer.isNull());
        // The key must be unknown in the default home; otherwise a job that ignored the given home
        // would pass as well.
        QVERIFY(key(GpgME::OpenPGP, fpr).isNull());

        // The new home holds this one key, so it serves as recipient and signer. For plain
        // encryption makeJob ignores the signer.
        ContentJobBase *job = makeJob(sign, Sigvard::FormatOpenPgpMime, { peer }, { peer },
            textNode("Hello\n"), nullptr, false, home);
        QVERIFY(runJob(job));
        QCOMPARE(job->error(), 0);
        std::unique_ptr<Content> result = job->takeContent();
        delete job;
        QVERIFY(result);
        // The same home is needed again, since the secret key for decrypting is only there. The
        // output mixes status lines with the plain text, so the checks search it instead of
        // comparing it whole.
        const QByteArray out = status(false,
            { QStringLiteral("--output"), QStringLiteral("-"), QStringLiteral("--decrypt") },
            cipherTextOf(*result, Sigvard::FormatOpenPgpMime), &ok, home);
        QVERIFY2(ok, out.constData());
        QCOMPARE(out.contains("[GNUPG:] GOODSIG"), sign);
        QVERIFY(out.contains("Hello"));
    }
};

ZUVO_TEST_CORE_MAIN(EncryptJobTest)
#include "tst_encryptjob.moc"
