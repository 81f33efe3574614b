// The message body from the text part: which plain text is used, the structures for plain,
// HTML and HTML with embedded images, and the labels of the image parts.
#include "assemblytestutil.h"

#include "scrivel/assembly/maintextjob.h"
#include "scrivel/assembly/textpart.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// Returns an empty array when the file can't be opened, so a caller that depends on the data
// should check for that first, as htmlWithImages() does.
QByteArray readData(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The image record holds its data as base64 text, not as raw bytes. The encoding is done here so
// that tests can work with the raw bytes and compare them directly with the decoded body of the
// resulting part.
QSharedPointer<VexaTextEdit::EmbeddedImage> image(
    const QByteArray &bytes, const QString &name, const QString &cid)
{
    auto img = QSharedPointer<VexaTextEdit::EmbeddedImage>::create();
    img->image = bytes.toBase64();
    img->imageName = name;
    img->contentID = cid;
    return img;
}

// Draws a small picture and encodes it in memory, which avoids a fixture file. If Qt has no JPEG
// writer the result is empty, and the caller's check for emptiness catches it.
QByteArray jpegBytes()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return buffer.data();
}
}

// Most tests go through run(), which gives null both for a failed job and for one without content.
// A test that expects a failure must therefore also look at the error it hands back, as
// wrappingInconsistencies() does.
class MainTextJobTest : public QObject
{
    Q_OBJECT

    // Runs the job over the part and gives back the receiver's reading of the produced body.
    std::unique_ptr<Content> run(
        const TextPart &part, int *error = nullptr, QString *errorText = nullptr)
    {
        // The job is given only the address of the part, so the part has to stay alive until
        // start() has returned; here it belongs to the calling test.
        auto *job = new MainTextJob(&part);
        QSignalSpy result(job, &ZuvoJob::result);
        job->start();
        // No event loop runs in between, so this also demands that the job finishes within
        // start().
        if (result.count() != 1) {
            qWarning("the job did not report once");
            return nullptr;
        }
        // Error code and text are copied out before the early return below; otherwise a caller
        // expecting a failure would get null and no reason for it.
        if (error) {
            *error = job->error();
        }
        if (errorText) {
            *errorText = job->errorText();
        }
        if (job->error() || !job->content()) {
            return nullptr;
        }
        // The tree has to be assembled into its encoded form before it can be parsed again. Tests
        // then inspect a separate tree that they own, so what they see has survived encoding and
        // decoding.
        job->content()->assemble();
        return AssemblyTest::reparsed(*job->content());
    }

private Q_SLOTS:
    // In each row the text that the flag asks for is empty while the other one is filled. The job
    // must report this and not quietly fall back to the text it does have.
    void wrappingInconsistencies_data()
    {
        QTest::addColumn<bool>("wrapping");
        QTest::addColumn<QString>("clean");
        QTest::addColumn<QString>("wrapped");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("wrapping without wrapped text")
            << true << QStringLiteral("clean") << QString()
            << QStringLiteral("Asked to use word wrapping, but not given wrapped plain text.");
        QTest::newRow("no wrapping without clean text")
            << false << QString() << QStringLiteral("wrapped")
            << QStringLiteral("Asked not to use word wrapping, but not given clean plain text.");
    }

    void wrappingInconsistencies()
    {
        QFETCH(bool, wrapping);
        QFETCH(QString, clean);
        QFETCH(QString, wrapped);
        QFETCH(QString, errorText);
        TextPart part;
        part.setWordWrappingEnabled(wrapping);
        part.setCleanPlainText(clean);
        part.setWrappedPlainText(wrapped);
        int error = 0;
        QString text;
        QVERIFY(!run(part, &error, &text));
        // This is JobBase::InternalError, whose value is fixed by errorCodes() in the job
        // framework test.
        QCOMPARE(error, 101);
        QCOMPARE(text, errorText);
    }

    void choosesPlainText_data()
    {
        QTest::addColumn<bool>("wrapping");
        QTest::addColumn<QString>("expected");
        // The two texts differ only in the break after "line", so using the wrong one shows up in
        // the comparison.
        QTest::newRow("wrapped") << true << QStringLiteral("a long line\nbroken\n");
        QTest::newRow("clean") << false << QStringLiteral("a long line broken\n");
    }

    void choosesPlainText()
    {
        QFETCH(bool, wrapping);
        QFETCH(QString, expected);
        TextPart part;
        // Both texts are set in each row, which leaves the flag alone to decide between them.
        part.setWordWrappingEnabled(wrapping);
        part.setCleanPlainText(QStringLiteral("a long line broken\n"));
        part.setWrappedPlainText(QStringLiteral("a long line\nbroken\n"));
        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        QCOMPARE(body->contentType(false)->mimeType(), QByteArray("text/plain"));
        QCOMPARE(body->decodedText(), expected);
    }

    // With both texts empty there is nothing inconsistent, even though wrapping is on by default
    // and the wrapped text is missing. An empty message is valid and becomes an empty text/plain
    // body, in contrast to wrappingInconsistencies(), where the other text is filled.
    void emptyTexts()
    {
        TextPart part;
        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        QCOMPARE(body->contentType(false)->mimeType(), QByteArray("text/plain"));
        QCOMPARE(body->contentType(false)->charset(), QByteArray("utf-8"));
        QVERIFY(body->decodedBody().isEmpty());
    }

    void alwaysUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warnBadCharset");
        QTest::newRow("cyrillic") << QStringLiteral("Привет, мир!\nКак дела?\n") << true;
        QTest::newRow("cyrillic, no warning") << QStringLiteral("Привет, мир!\n") << false;
        // These letters would fit into Latin-1, so this row shows that no narrower charset is
        // picked when one would do.
        QTest::newRow("latin-1 range") << QStringLiteral("Grüße, Søren\n") << true;
        // The emoji lies outside the 16-bit range and takes two QChars, so it also checks that
        // surrogate pairs come through whole.
        QTest::newRow("emoji") << QStringLiteral("Done \U0001F44D\n") << true;
    }

    void alwaysUtf8()
    {
        QFETCH(QString, text);
        QFETCH(bool, warnBadCharset);
        TextPart part;
        part.setWarnBadCharset(warnBadCharset);
        // The same text goes into both fields, so the result does not depend on the wrapping
        // setting.
        part.setWrappedPlainText(text);
        part.setCleanPlainText(text);
        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        QCOMPARE(body->contentType(false)->charset(), QByteArray("utf-8"));
        // Raw 8-bit bodies are ruled out, so that the message does not depend on 8-bit transport.
        // The comparison below then shows that the chosen encoding loses nothing.
        QVERIFY(body->contentTransferEncoding(false)->encoding() != Headers::CE8Bit);
        QCOMPARE(body->decodedText(), text);
    }

    void htmlWithoutImages()
    {
        TextPart part;
        part.setWrappedPlainText(QStringLiteral("Hello\n"));
        part.setCleanHtml(QStringLiteral("<p>Hello</p>"));
        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        QCOMPARE(body->contentType(false)->mimeType(), QByteArray("multipart/alternative"));
        // The order matters: in multipart/alternative the last part is the preferred one, so the
        // plain text comes first and the HTML after it.
        QCOMPARE(body->contents().count(), 2);
        QCOMPARE(body->contents().at(0)->contentType(false)->mimeType(), QByteArray("text/plain"));
        QCOMPARE(body->contents().at(0)->decodedText(), QStringLiteral("Hello\n"));
        QCOMPARE(body->contents().at(1)->contentType(false)->mimeType(), QByteArray("text/html"));
        QCOMPARE(body->contents().at(1)->contentType(false)->charset(), QByteArray("utf-8"));
        QCOMPARE(body->contents().at(1)->decodedText(), QStringLiteral("<p>Hello</p>"));
    }

    void htmlWithImages()
    {
        const QByteArray png = readData(ZUVO_TEST_DATA("red.png"));
        const QByteArray gif = readData(ZUVO_TEST_DATA("dot.gif"));
        const QByteArray jpeg = jpegBytes();
        // Stops early if a fixture is missing, since empty data would make the type and body
        // checks below meaningless.
        QVERIFY(!png.isEmpty() && !gif.isEmpty() && !jpeg.isEmpty());

        TextPart part;
        part.setWrappedPlainText(QStringLiteral("See the pictures.\n"));
        // "dred.png" is no embedded image and keeps its reference.
        part.setCleanHtml(QStringLiteral("<p><img src=\"red.png\"> <img src=\"dot.gif\"> "
                                         "<img src='photo'> <img src=\"dred.png\"></p>"));
        part.setEmbeddedImages(
            { image(png, QStringLiteral("red.png"), QStringLiteral("red.1@example.org")),
                image(gif, QStringLiteral("dot.gif"), QStringLiteral("dot.2@example.org")),
                // No extension: the bytes alone tell the type.
                image(jpeg, QStringLiteral("photo"), QStringLiteral("photo.3@example.org")) });

        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        QCOMPARE(body->contentType(false)->mimeType(), QByteArray("multipart/related"));
        // The root's type, as a receiver needs it to find the root.
        QCOMPARE(body->contentType(false)->parameter(QStringLiteral("type")),
            QStringLiteral("multipart/alternative"));
        const QList<Content *> children = body->contents();
        // One root plus three images. The root holds the plain text and the HTML, so the HTML sits
        // at index 1 inside child 0.
        QCOMPARE(children.count(), 4);
        QCOMPARE(
            children.at(0)->contentType(false)->mimeType(), QByteArray("multipart/alternative"));
        const QString html = children.at(0)->contents().at(1)->decodedText();
        QCOMPARE(html,
            QStringLiteral(
                "<p><img src=\"cid:red.1@example.org\"> <img src=\"cid:dot.2@example.org\"> "
                "<img src='cid:photo.3@example.org'> <img src=\"dred.png\"></p>"));

        // These lists run parallel to the images set above, in the same order; entry i describes
        // child i + 1, because child 0 is the root.
        const QList<QByteArray> types { "image/png", "image/gif", "image/jpeg" };
        const QList<QByteArray> ids { "red.1@example.org", "dot.2@example.org",
            "photo.3@example.org" };
        const QList<QByteArray> data { png, gif, jpeg };
        const QStringList names { QStringLiteral("red.png"), QStringLiteral("dot.gif"),
            QStringLiteral("photo") };
        for (int i = 0; i < 3; ++i) {
            Content *img = children.at(i + 1);
            QCOMPARE(img->contentType(false)->mimeType(), types.at(i));
            QCOMPARE(img->contentType(false)->name(), names.at(i));
            QCOMPARE(img->contentTransferEncoding(false)->encoding(), Headers::CEbase64);
            QCOMPARE(img->contentID(false)->identifier(), ids.at(i));
            QCOMPARE(img->decodedBody(), data.at(i));
            img->assemble();
            // Trimming removes the final line break, which would otherwise add an empty last line
            // to the split.
            const QList<QByteArray> lines = img->encodedBody().trimmed().split('\n');
            for (const QByteArray &line : lines) {
                // MIME allows at most 76 characters in a line of base64.
                QVERIFY2(line.size() <= 76, line.constData());
            }
            // A full line of 76 characters and its line break make 77 bytes, so a body of 78 or
            // more must have been split. This catches an encoder that writes one long line.
            QVERIFY(img->encodedBody().size() < 78 || lines.size() > 1);
            QVERIFY(!img->hasHeader("Content-Disposition"));
            QVERIFY(!img->hasHeader("Content-Description"));
        }
    }

    // Without HTML nothing could refer to the images, so they are left out and the body is a
    // single text part, not a multipart with one child.
    void imagesWithoutHtml()
    {
        TextPart part;
        part.setWrappedPlainText(QStringLiteral("Only text\n"));
        part.setEmbeddedImages({ image(readData(ZUVO_TEST_DATA("red.png")),
            QStringLiteral("red.png"), QStringLiteral("x@example.org")) });
        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        QCOMPARE(body->contentType(false)->mimeType(), QByteArray("text/plain"));
        QVERIFY(body->contents().isEmpty());
    }

    void unknownImageBytes()
    {
        // Neither the bytes nor the name tell an image type: say so rather than claim PNG.
        TextPart part;
        part.setWrappedPlainText(QStringLiteral("x\n"));
        part.setCleanHtml(QStringLiteral("<img src=\"blob\">"));
        // The name has no extension and the bytes match no image format, so both ways of finding
        // the type fail.
        part.setEmbeddedImages(
            { image("not an image at all", QStringLiteral("blob"), QStringLiteral("b@x")) });
        const std::unique_ptr<Content> body = run(part);
        QVERIFY(body);
        // Index 0 is the multipart/alternative root, so the image is child 1.
        QCOMPARE(body->contents().at(1)->contentType(false)->mimeType(),
            QByteArray("application/octet-stream"));
    }

    void textPartAccessors()
    {
        TextPart part;
        // The part is declared before the job and is therefore destroyed after it, so the job's
        // pointer never outlasts its target.
        MainTextJob job;
        QCOMPARE(job.textPart(), nullptr);
        job.setTextPart(&part);
        QCOMPARE(job.textPart(), &part);
    }
};

ZUVO_TEST_CORE_MAIN(MainTextJobTest)
#include "tst_maintextjob.moc"
