// Leaves and containers: the transfer encoding a leaf settles on (never 8bit, never one that
// cannot carry the bytes), the headers it carries, and how multiparts join their children.
#include "assemblytestutil.h"

#include "scrivel/assembly/multipartjob.h"
#include "scrivel/assembly/singlepartjob.h"
#include "scrivel/assembly/transparentjob.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/util.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace Scrivel;
using namespace ZuvoMime;

// Every allocation of the process through the plain operator new, less those freed: a job that
// frees what it made leaves the count where it was.
std::atomic<qint64> liveAllocations { 0 };

// Stands in for the library's global allocation function, so ordinary new expressions in this
// program are counted. Memory taken straight from malloc, as Qt does for string and byte array
// storage, does not pass through here and stays uncounted.
void *operator new(std::size_t size)
{
    // A zero-byte request is raised to one byte: malloc(0) may return null, which would look like
    // exhausted memory, while operator new has to return a valid pointer.
    void *p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    // Counted only once malloc has succeeded, so a request that ends in bad_alloc leaves the
    // balance alone.
    ++liveAllocations;
    return p;
}

void *operator new[](std::size_t size)
{
    // The array form forwards to the scalar one, so each array is counted exactly once.
    return operator new(size);
}

void operator delete(void *p) noexcept
{
    // Deleting null is legal and no allocation was counted for it; without this test the balance
    // would drop below the true number.
    if (p) {
        --liveAllocations;
        std::free(p);
    }
}

void operator delete[](void *p) noexcept
{
    operator delete(p);
}

// Compilers may pick this sized form where the size of the object is known. It has to end in the
// same counter, or the allocation would be counted and its release would not.
void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    operator delete(p);
}

namespace
{
// Keeps the order in which the content holds its headers, so comparing the list checks the order
// as well as the presence.
QList<QByteArray> headerNames(const Content &content)
{
    QList<QByteArray> names;
    const QList<Headers::Base *> headers = content.headers();
    for (const Headers::Base *h : headers) {
        names.append(h->type());
    }
    return names;
}

// The encoding label is taken as given, without a look at the text. That allows a part labelled
// 8bit, which SinglepartJob refuses to make.
std::unique_ptr<Content> leaf(const QByteArray &text, Headers::contentEncoding encoding)
{
    auto content = std::make_unique<Content>();
    content->contentType()->setMimeType("text/plain");
    content->contentTransferEncoding()->setEncoding(encoding);
    content->setBody(text);
    return content;
}
}

// The jobs finish inside start(), so each test reads error and content straight afterwards,
// without running an event loop. A job that has run and is then deleted by hand needs its
// auto-delete switched off first, as in accessorsBeforeAndAfter().
class PartJobsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Encodings travel as int because -1 has to fit in the same column. As a preset it means that
    // the test sets no encoding, as an expected value that the job must fail with errorText.
    void settleEncoding_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("preset"); // -1: none
        QTest::addColumn<int>("expected"); // -1: the job fails
        QTest::addColumn<QString>("errorText");

        const QByteArray ascii("Dear Bob,\nthe figures are attached.\n");
        // Only 6 of these 61 bytes are 8-bit (three letters of two bytes each). Quoted-printable
        // spends three characters on each of them, about 73 in all, against 84 for base64.
        const QByteArray german
            = QStringLiteral("Grüße aus Köln, wir sehen uns am Montag wieder.\nBis bald.\n")
                  .toUtf8();
        // Here 26 of 31 bytes are 8-bit, so quoted-printable would need about 83 characters and
        // base64 only 44.
        const QByteArray russian = QStringLiteral("Привет, как дела?\n").toUtf8();
        // The length is given because the data contains NUL bytes: without it the array would end
        // at the first one, after 8 of the 16 bytes.
        QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        // Pure ASCII, yet not fit for 7bit: a mail line may hold at most 998 characters besides
        // its line end, and this one has 1200.
        const QByteArray longLine = QByteArray(1200, 'a') + '\n';
        const QString cannot
            = QStringLiteral("%1 Content-Transfer-Encoding cannot correctly encode this message.");

        QTest::newRow("ascii") << ascii << -1 << int(Headers::CE7Bit) << QString();
        QTest::newRow("empty") << QByteArray() << -1 << int(Headers::CE7Bit) << QString();
        QTest::newRow("some 8-bit: quoted-printable, not 8bit")
            << german << -1 << int(Headers::CEquPr) << QString();
        QTest::newRow("mostly 8-bit: base64, not 8bit")
            << russian << -1 << int(Headers::CEbase64) << QString();
        QTest::newRow("binary") << binary << -1 << int(Headers::CEbase64) << QString();
        QTest::newRow("line over 998") << longLine << -1 << int(Headers::CEbase64) << QString();
        // A preset that can carry the data wins over the job's own choice: the same text without a
        // preset goes out as 7bit.
        QTest::newRow("preset qp on ascii")
            << ascii << int(Headers::CEquPr) << int(Headers::CEquPr) << QString();
        QTest::newRow("preset base64 on 8-bit")
            << german << int(Headers::CEbase64) << int(Headers::CEbase64) << QString();
        // A preset that cannot carry the data is not quietly replaced by one that can. The job
        // fails, and the message starts with the name of the encoding, here "7bit
        // Content-Transfer-Encoding cannot...".
        QTest::newRow("preset 7bit on 8-bit")
            << german << int(Headers::CE7Bit) << -1 << cannot.arg("7bit");
        QTest::newRow("preset qp on binary")
            << binary << int(Headers::CEquPr) << -1 << cannot.arg("quoted-printable");
        QTest::newRow("preset 8bit on 8-bit")
            << german << int(Headers::CE8Bit) << -1 << cannot.arg("8bit");
        // The bytes would fit here, so this row shows that 8bit is refused for what it is and not
        // because of the data.
        QTest::newRow("preset 8bit on ascii")
            << ascii << int(Headers::CE8Bit) << -1 << cannot.arg("8bit");
    }

    void settleEncoding()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, preset);
        QFETCH(int, expected);
        QFETCH(QString, errorText);

        auto *job = new SinglepartJob;
        // The type is the same for each row, so differences in the outcome come from the data and
        // the preset alone.
        job->contentType()->setMimeType("application/octet-stream");
        // With -1 the encoding header is not even asked for, which leaves the choice to the job.
        if (preset >= 0) {
            job->contentTransferEncoding()->setEncoding(Headers::contentEncoding(preset));
        }
        job->setData(data);
        QCOMPARE(job->data(), data);
        // Connected before start(), because the signal is emitted during that call and a later spy
        // would count nothing.
        QSignalSpy result(job, &ZuvoJob::result);
        job->start();
        QCOMPARE(result.count(), 1);

        // The failing rows end here, as the checks below read the content of a job that succeeded.
        if (expected < 0) {
            QCOMPARE(job->error(), 101);
            QCOMPARE(job->errorText(), errorText);
            return;
        }
        QCOMPARE(job->error(), 0);
        QVERIFY(job->content());
        // With false the header is looked up without being created, so the check sees what the job
        // set and not a default made by the lookup.
        QCOMPARE(int(job->content()->contentTransferEncoding(false)->encoding()), expected);

        // What a receiver reads: the label on the wire and the bytes it decodes to.
        const std::unique_ptr<Content> back = AssemblyTest::reparsed(*job->content());
        QCOMPARE(int(back->contentTransferEncoding(false)->encoding()), expected);
        QCOMPARE(back->decodedBody(), data);
        if (expected == Headers::CE7Bit) {
            // The cast matters where char is signed: a byte such as 0xC3 would then be negative
            // and pass the comparison with 0x80.
            for (const char c : back->encodedBody()) {
                QVERIFY(uchar(c) < 0x80);
            }
        }
    }

    // With setDataIsEncoded(true) the data counts as already being in the preset encoding.
    // Encoding it again would leave the receiver, after one decoding, with "SGVsbG8sIHdvcmxkIQ=="
    // in place of "Hello, world!".
    void encodedDataKeptUnchanged()
    {
        const QByteArray encoded = QByteArray("Hello, world!").toBase64();
        auto *job = new SinglepartJob;
        job->contentType()->setMimeType("image/png");
        job->contentTransferEncoding()->setEncoding(Headers::CEbase64);
        job->setDataIsEncoded(true);
        job->setData(encoded);
        job->start();
        QCOMPARE(job->error(), 0);
        QCOMPARE(job->content()->contentTransferEncoding(false)->encoding(), Headers::CEbase64);
        // A prefix check leaves room for a line end after the data.
        QVERIFY(job->content()->encodedBody().startsWith(encoded));
        QCOMPARE(
            AssemblyTest::reparsed(*job->content())->decodedBody(), QByteArray("Hello, world!"));
    }

    void headerOrderAndAbsentType()
    {
        auto *job = new SinglepartJob;
        // Asked for in reverse; handed to the part in the fixed order.
        job->contentType()->setMimeType("text/plain");
        job->contentID()->setIdentifier("part1@example.org");
        job->contentDisposition()->setDisposition(Headers::CDinline);
        job->contentDescription()->fromUnicodeString(QStringLiteral("greeting"));
        job->setData("hi\n");
        job->start();
        // Content-Transfer-Encoding was not asked for: the job adds it and gives it its place
        // between Content-ID and Content-Type.
        QCOMPARE(headerNames(*job->content()),
            (QList<QByteArray> { "Content-Description", "Content-Disposition", "Content-ID",
                "Content-Transfer-Encoding", "Content-Type" }));

        // With no header asked for, the part carries only the encoding the job settles itself; no
        // default type is made up.
        auto *bare = new SinglepartJob;
        bare->setData("hi\n");
        bare->start();
        QCOMPARE(headerNames(*bare->content()), QList<QByteArray> { "Content-Transfer-Encoding" });
        QVERIFY(!bare->content()->head().contains("Content-Type"));
    }

    void accessorsBeforeAndAfter()
    {
        auto *job = new SinglepartJob;
        // The job is still used after its run and deleted at the end of the test, so it must not
        // delete itself.
        job->setAutoDelete(false);
        Headers::ContentType *before = job->contentType();
        // A second call has to return the same object, otherwise values set through separate calls
        // would land in different headers.
        QCOMPARE(job->contentType(), before);
        before->setMimeType("text/plain");
        job->setData("x\n");
        job->start();
        // After the run the accessors reach into the part, creating what is missing there.
        QCOMPARE(job->contentType(), job->content()->contentType(false));
        QCOMPARE(job->contentType()->mimeType(), QByteArray("text/plain"));
        // Shows that the part has no Content-ID yet, so the header found afterwards must have been
        // created by the job's accessor.
        QVERIFY(!job->content()->contentID(false));
        Headers::ContentID *id = job->contentID();
        QCOMPARE(job->content()->contentID(false), id);
        delete job;
    }

    void unstartedJobDeletesItsHeaders()
    {
        // The headers asked for belong to the job until the run: a job deleted unstarted frees
        // them. The first round warms up what the process keeps for good.
        for (int round = 0; round < 2; ++round) {
            const qint64 before = liveAllocations;
            auto *job = new SinglepartJob;
            job->contentType()->setMimeType("text/plain");
            job->contentDescription()->fromUnicodeString(QStringLiteral("never used"));
            job->contentID()->setIdentifier("a@b");
            // Makes sure the counter sees the job's allocations; if it did not, the equality at
            // the end would hold without proving anything.
            QVERIFY(liveAllocations > before);
            delete job;
            if (round == 1) {
                QCOMPARE(liveAllocations.load(), before);
            }
        }
    }

    void multipart_data()
    {
        QTest::addColumn<QByteArray>("subtype");
        QTest::addColumn<int>("children");
        QTest::newRow("alternative of two") << QByteArray("alternative") << 2;
        QTest::newRow("mixed of three") << QByteArray("mixed") << 3;
        // A container without children is no error: it still gets its type, a boundary and the
        // preamble.
        QTest::newRow("empty related") << QByteArray("related") << 0;
    }

    void multipart()
    {
        QFETCH(QByteArray, subtype);
        QFETCH(int, children);
        auto *job = new MultipartJob;
        job->setMultipartSubtype(subtype);
        QCOMPARE(job->multipartSubtype(), subtype);
        for (int i = 0; i < children; ++i) {
            // Passing the container as parent is all it takes to add a child. The order of
            // creation becomes the order of the parts, which the numbered bodies check after
            // reparsing.
            auto *child = new SinglepartJob(job);
            child->contentType()->setMimeType("text/plain");
            child->setData("part " + QByteArray::number(i) + '\n');
        }
        job->start();
        QCOMPARE(job->error(), 0);
        Content *node = job->content();
        QCOMPARE(node->contentType(false)->mimeType(), "multipart/" + subtype);
        QVERIFY(!node->contentType(false)->boundary().isEmpty());
        QCOMPARE(node->contentTransferEncoding(false)->encoding(), Headers::CE7Bit);
        QCOMPARE(node->preamble(), QByteArray("This is a multi-part message in MIME format.\n"));
        QCOMPARE(node->contents().count(), children);

        node->assemble();
        const std::unique_ptr<Content> back = AssemblyTest::reparsed(*node);
        QCOMPARE(back->contentType(false)->mimeType(), "multipart/" + subtype);
        // For the empty container only the type and the preamble text are checked after reparsing.
        if (children > 0) {
            QCOMPARE(back->contents().count(), children);
            for (int i = 0; i < children; ++i) {
                QCOMPARE(
                    back->contents().at(i)->decodedBody(), "part " + QByteArray::number(i) + '\n');
            }
        }
        QVERIFY(back->encodedContent().contains("This is a multi-part message in MIME format."));
    }

    // Multiparts can be nested, and if inner and outer shared a boundary, a reader would take the
    // end of the inner one for the end of the outer.
    void boundariesDiffer()
    {
        auto *a = new MultipartJob;
        auto *b = new MultipartJob;
        a->start();
        b->start();
        QVERIFY(a->content()->contentType(false)->boundary()
            != b->content()->contentType(false)->boundary());
    }

    void eightBitChildMarksContainer()
    {
        auto *job = new MultipartJob;
        job->setMultipartSubtype("mixed");
        // An attached message may come as 8bit; the container may not claim less.
        auto *first = new TransparentJob(job);
        // The 8bit child comes first and weaker labels follow, so a container that simply took
        // over its last child's encoding would fail here. The quoted-printable child does not pass
        // its label on either: a multipart may only be labelled 7bit, 8bit or binary.
        first->setContent(leaf(QStringLiteral("Grüße\n").toUtf8(), Headers::CE8Bit));
        auto *second = new TransparentJob(job);
        second->setContent(leaf("plain\n", Headers::CE7Bit));
        auto *third = new TransparentJob(job);
        third->setContent(leaf("plain\n", Headers::CEquPr));
        job->start();
        QCOMPARE(job->content()->contents().count(), 3);
        QCOMPARE(job->content()->contentTransferEncoding(false)->encoding(), Headers::CE8Bit);
    }

    // The child is refused because of its 8bit preset, although its data is plain ASCII. Its error
    // code and text have to arrive unchanged at the container, which reports once and offers no
    // content.
    void failingChildStopsContainer()
    {
        auto *job = new MultipartJob;
        auto *bad = new SinglepartJob(job);
        bad->contentTransferEncoding()->setEncoding(Headers::CE8Bit);
        bad->setData("x\n");
        QSignalSpy result(job, &ZuvoJob::result);
        job->start();
        QCOMPARE(result.count(), 1);
        QCOMPARE(job->error(), 101);
        QCOMPARE(job->errorText(),
            QStringLiteral("8bit Content-Transfer-Encoding cannot correctly encode this message."));
        QVERIFY(!job->content());
    }
};

ZUVO_TEST_CORE_MAIN(PartJobsTest)
#include "tst_partjobs.moc"
