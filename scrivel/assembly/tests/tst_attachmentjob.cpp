// Attachments as MIME parts: attached messages and digests go in as the entities they are,
// everything else as a leaf with type, name, charset, description and disposition.
#include "assemblytestutil.h"

#include "scrivel/assembly/attachmentjob.h"

#include "testsupport/testenvironment.h"

#include "medulo/core/attachmentpart.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// Takes a complete path. A file that cannot be opened gives an empty array, so attachedMessage()
// rules that out before it compares bytes.
QByteArray readData(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets type and data only; a test that looks at charset, names, disposition or encoding sets these
// itself.
Medulo::AttachmentPart::Ptr makePart(const QByteArray &mimeType, const QByteArray &data)
{
    auto part = Medulo::AttachmentPart::Ptr::create();
    part->setMimeType(mimeType);
    part->setData(data);
    return part;
}
}

// All tests but replacePart() go through run(), which drives one job and returns its content
// parsed anew. The checks therefore work on what a reader makes of the part, not on the objects
// the job built.
class AttachmentJobTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Content> run(
        const Medulo::AttachmentPart::Ptr &part, int *error = nullptr, QString *errorText = nullptr)
    {
        auto *job = new AttachmentJob(part);
        Q_ASSERT(job->attachmentPart() == part);
        // Connected before start() and counted right after it without an event loop, so the job
        // has to report while start() runs.
        QSignalSpy result(job, &ZuvoJob::result);
        job->start();
        // QVERIFY does not fit here, as it returns without a value; the null result makes the
        // caller's own check fail instead.
        if (result.count() != 1) {
            qWarning("the job did not report once");
            return nullptr;
        }
        // Handed out before the failure return below, so a caller that expects an error can read
        // it although it gets no node.
        if (error) {
            *error = job->error();
        }
        if (errorText) {
            *errorText = job->errorText();
        }
        if (job->error() || !job->content()) {
            return nullptr;
        }
        job->content()->assemble();
        return AssemblyTest::reparsed(*job->content());
    }

private Q_SLOTS:
    void attachedMessage_data()
    {
        QTest::addColumn<QByteArray>("mimeType");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("message") << QByteArray("message/rfc822") << QStringLiteral("forwarded.eml");
        QTest::newRow("digest") << QByteArray("multipart/digest") << QStringLiteral("digest.eml");
    }

    // The name, description, file name and inline flag are set to show that they are dropped:
    // neither Content-Description nor Content-Disposition may appear. Since the written node must
    // equal the file, the Content-Type compared here is the fixture's own.
    void attachedMessage()
    {
        QFETCH(QByteArray, mimeType);
        QFETCH(QString, fixture);
        const QByteArray entity = readData(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, fixture));
        QVERIFY(!entity.isEmpty());
        Medulo::AttachmentPart::Ptr part = makePart(mimeType, entity);
        part->setName(QStringLiteral("ignored name"));
        part->setDescription(QStringLiteral("ignored description"));
        part->setFileName(QStringLiteral("ignored.eml"));
        part->setInline(true);

        const std::unique_ptr<Content> node = run(part);
        QVERIFY(node);
        QCOMPARE(node->contentType(false)->mimeType(), mimeType);
        QVERIFY(!node->hasHeader("Content-Description"));
        QVERIFY(!node->hasHeader("Content-Disposition"));
        // The entity goes in byte for byte.
        QCOMPARE(node->encodedContent(), entity);
    }

    // The attached message has to be open to the reader as a message of its own; the decoded
    // subject comes from its head, not from the part around it.
    void attachedMessageIsParsed()
    {
        const std::unique_ptr<Content> node
            = run(makePart("message/rfc822", readData(ZUVO_TEST_DATA("forwarded.eml"))));
        QVERIFY(node);
        QVERIFY(node->bodyIsMessage());
        QCOMPARE(node->bodyAsMessage()->subject(false)->asUnicodeString(),
            QStringLiteral("Über den Termin"));
    }

    // The special handling depends on the exact spelling of the type. With capitals the same bytes
    // are treated as an ordinary file: the whole entity, its own headers included, becomes the
    // body of a leaf.
    void caseDiffersIsOrdinaryPart()
    {
        const QByteArray entity = readData(ZUVO_TEST_DATA("forwarded.eml"));
        Medulo::AttachmentPart::Ptr part = makePart("Message/RFC822", entity);
        part->setFileName(QStringLiteral("mail.eml"));
        const std::unique_ptr<Content> node = run(part);
        QVERIFY(node);
        // A leaf of its own, carrying the bytes as its body.
        QVERIFY(node->hasHeader("Content-Disposition"));
        QCOMPARE(node->decodedBody(), entity);
    }

    void textCharset_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("warns");
        QTest::newRow("none") << QByteArray() << QByteArray("utf-8") << true;
        QTest::newRow("given") << QByteArray("iso-8859-1") << QByteArray("iso-8859-1") << false;
    }

    void textCharset()
    {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, expected);
        QFETCH(bool, warns);
        Medulo::AttachmentPart::Ptr part = makePart("text/plain", "notes\n");
        part->setCharset(charset);
        if (warns) {
            // Has to be announced before run(); the test also fails if this warning does not come.
            QTest::ignoreMessage(QtWarningMsg, "No charset specified. Using UTF-8.");
        }
        // The pattern matches a warning of at least one character, so the row with a charset must
        // run without a warning, while the one announced above stays exempt.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const std::unique_ptr<Content> node = run(part);
        QVERIFY(node);
        QCOMPARE(node->contentType(false)->charset(), expected);
    }

    // A charset set on a part that is not text must not reach the header, and the image has to
    // travel as base64 and come back unchanged.
    void imageHasNoCharset()
    {
        Medulo::AttachmentPart::Ptr part
            = makePart("image/png", readData(ZUVO_TEST_DATA("red.png")));
        part->setCharset("utf-8");
        const std::unique_ptr<Content> node = run(part);
        QVERIFY(node);
        QVERIFY(!node->contentType(false)->hasParameter(QStringLiteral("charset")));
        QCOMPARE(node->contentTransferEncoding(false)->encoding(), Headers::CEbase64);
        QCOMPARE(node->decodedBody(), readData(ZUVO_TEST_DATA("red.png")));
    }

    void propertiesAndDisposition_data()
    {
        QTest::addColumn<bool>("isInline");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("disposition");
        // File name and name differ in each row, so a mix-up of the Content-Disposition and
        // Content-Type parameters shows.
        QTest::newRow("attachment")
            << false << QStringLiteral("report.pdf") << QStringLiteral("Report")
            << QStringLiteral("Quarterly report") << int(Headers::CDattachment);
        QTest::newRow("inline") << true << QStringLiteral("report.pdf") << QStringLiteral("Report")
                                << QString() << int(Headers::CDinline);
        QTest::newRow("non-ASCII names")
            << false << QStringLiteral("Übersicht für Jörg – März.pdf")
            << QStringLiteral("Übersicht") << QStringLiteral("Zusammenfassung für März")
            << int(Headers::CDattachment);
        // Six times 20 characters plus .pdf makes 124, more than a header line of 78 holds, so the
        // name has to survive being split.
        QTest::newRow("long name")
            << false << QString(QStringLiteral("very-long-file-name-").repeated(6) + ".pdf")
            << QStringLiteral("long") << QStringLiteral("d") << int(Headers::CDattachment);
    }

    void propertiesAndDisposition()
    {
        QFETCH(bool, isInline);
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(int, disposition);
        const QByteArray pdf(
            "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
        Medulo::AttachmentPart::Ptr part = makePart("application/pdf", pdf);
        part->setInline(isInline);
        part->setFileName(fileName);
        part->setName(name);
        part->setDescription(description);

        const std::unique_ptr<Content> node = run(part);
        QVERIFY(node);
        QCOMPARE(node->contentType(false)->mimeType(), QByteArray("application/pdf"));
        QCOMPARE(node->contentType(false)->name(), name);
        QCOMPARE(int(node->contentDisposition(false)->disposition()), disposition);
        QCOMPARE(node->contentDisposition(false)->filename(), fileName);
        // A missing header reads as an empty description, which is what the inline row expects.
        QCOMPARE(node->contentDescription(false)
                ? node->contentDescription(false)->asUnicodeString()
                : QString(),
            description);
        QCOMPARE(node->decodedBody(), pdf);
    }

    // An empty errorText marks the row that must succeed. 7bit fails because ü and ß are bytes
    // above 0x7f in UTF-8; 8bit is refused even for data that is plain ASCII.
    void presetEncodingMustCarryData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("7bit for 8-bit text")
            << QStringLiteral("Grüße\n").toUtf8() << int(Headers::CE7Bit)
            << QStringLiteral(
                   "7bit Content-Transfer-Encoding cannot correctly encode this message.");
        QTest::newRow("8bit")
            << QByteArray("plain\n") << int(Headers::CE8Bit)
            << QStringLiteral(
                   "8bit Content-Transfer-Encoding cannot correctly encode this message.");
        QTest::newRow("qp is fine") << QStringLiteral("Grüße aus der Stadt am Fluss\n").toUtf8()
                                    << int(Headers::CEquPr) << QString();
    }

    void presetEncodingMustCarryData()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, encoding);
        QFETCH(QString, errorText);
        Medulo::AttachmentPart::Ptr part = makePart("text/plain", data);
        part->setCharset("utf-8");
        part->setEncoding(Headers::contentEncoding(encoding));
        int error = 0;
        QString text;
        const std::unique_ptr<Content> node = run(part, &error, &text);
        if (errorText.isEmpty()) {
            QVERIFY(node);
            QCOMPARE(int(node->contentTransferEncoding(false)->encoding()), encoding);
            QCOMPARE(node->decodedBody(), data);
        } else {
            // The job must refuse rather than switch to another encoding: no node comes back, and
            // the reason is in error and text.
            QVERIFY(!node);
            QCOMPARE(error, 101);
            QCOMPARE(text, errorText);
        }
    }

    // Works on the job directly, because run() leaves no room to exchange the part between
    // construction and start. Only the second part's bytes may come out. The content is read right
    // after start(), so the job must have finished by then.
    void replacePart()
    {
        Medulo::AttachmentPart::Ptr first = makePart("text/plain", "a\n");
        Medulo::AttachmentPart::Ptr second = makePart("text/plain", "b\n");
        second->setCharset("us-ascii");
        auto *job = new AttachmentJob(first);
        job->setAttachmentPart(second);
        QCOMPARE(job->attachmentPart(), second);
        job->start();
        QCOMPARE(job->content()->decodedBody(), QByteArray("b\n"));
    }
};

ZUVO_TEST_CORE_MAIN(AttachmentJobTest)
#include "tst_attachmentjob.moc"
