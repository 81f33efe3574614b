// The headers of the message copied into the node to protect: which headers go in, the 70-byte
// limit, the protected-headers marker, and the hidden subject.
#include "assemblytestutil.h"

#include "scrivel/assembly/protectedheadersjob.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/content.h"
#include "zuvomime/message.h"

#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// Appends without replacing, so two headers whose names differ only in case can stand side by
// side, and the order of the calls is the order in the message.
void addHeader(Message &message, const QByteArray &name, const QByteArray &value)
{
    Headers::Base *header = Headers::createHeader(name);
    header->from7BitString(value);
    message.appendHeader(header);
}

// Without a content type the job has to create that header itself before it can put its marker
// there.
std::unique_ptr<Content> textNode(bool withContentType = true)
{
    auto node = std::make_unique<Content>();
    if (withContentType) {
        node->contentType()->setMimeType("text/plain");
    }
    node->setBody("Body\n");
    return node;
}

QList<QByteArray> headerNames(const Content &content)
{
    QList<QByteArray> names;
    for (const Headers::Base *h : content.headers()) {
        names.append(h->type());
    }
    return names;
}

// Runs the job (it finishes inside start()) and hands back its node.
std::unique_ptr<Content> run(
    Message &skeleton, std::unique_ptr<Content> content, bool obvoscate, int *error = nullptr)
{
    auto *job = new ProtectedHeadersJob;
    // The node and the error are fetched after the run and the job is deleted below, so it must
    // not delete itself.
    job->setAutoDelete(false);
    job->setContent(std::move(content));
    // Passed by address and not copied: with obvoscate set, the job writes the placeholder subject
    // into the caller's message.
    job->setSkeletonMessage(&skeleton);
    job->setObvoscate(obvoscate);
    QSignalSpy spy(job, &ZuvoJob::result);
    job->start();
    // Takes the node out of the job before the job is deleted, so the caller owns it.
    std::unique_ptr<Content> result = job->takeContent();
    // Yields -1 unless the result was emitted exactly once, so a caller comparing with 0 checks
    // the signal too.
    if (error) {
        *error = spy.size() == 1 ? job->error() : -1;
    }
    delete job;
    return result;
}
}

class ProtectedHeadersJobTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Of the twelve headers given, those left out are Bcc, the two X-Pelorin ones,
    // Content-Language and MIME-Version. The rest must keep their order.
    void copiesTheEnvelope()
    {
        Message skeleton;
        addHeader(skeleton, "From", "Signer <signer@example.org>");
        addHeader(skeleton, "To", "recipient@example.org");
        addHeader(skeleton, "Cc", "copy@example.org");
        addHeader(skeleton, "Bcc", "hidden@example.org");
        addHeader(skeleton, "bcc", "lower@example.org");
        addHeader(skeleton, "Subject", "Figures");
        addHeader(skeleton, "Date", "Thu, 31 Dec 2026 12:00:00 +0000");
        addHeader(skeleton, "Message-ID", "<ph-1@example.org>");
        addHeader(skeleton, "X-Pelorin-Transport", "3");
        addHeader(skeleton, "X-Pelorin-Fcc", "42");
        addHeader(skeleton, "Content-Language", "en");
        addHeader(skeleton, "MIME-Version", "1.0");

        int error = -1;
        std::unique_ptr<Content> result = run(skeleton, textNode(false), false, &error);
        QCOMPARE(error, 0);
        QVERIFY(result);
        auto read = AssemblyTest::reparsed(*result);
        QList<QByteArray> names = headerNames(*read);
        // Content-Type describes the node itself and is not copied from the message, so it is left
        // out of the comparison and checked through its parameter.
        names.removeAll("Content-Type");
        // Case-sensitive: a lower-case "bcc" is not recognised as the Bcc header.
        QCOMPARE(names,
            (QList<QByteArray> { "From", "To", "Cc", "bcc", "Subject", "Date", "Message-ID" }));
        QCOMPARE(read->contentType()->parameter(QStringLiteral("protected-headers")),
            QStringLiteral("v1"));
        QCOMPARE(read->headerByType("Subject")->asUnicodeString(), QStringLiteral("Figures"));
        // Without obvoscate the outer message keeps its real subject.
        QCOMPARE(skeleton.subject(false)->asUnicodeString(), QStringLiteral("Figures"));
        QCOMPARE(read->decodedBody(), QByteArray("Body\n"));
    }

    void lengthLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("copied");
        QTest::addRow("70 bytes") << 70 << true;
        QTest::addRow("71 bytes") << 71 << false;
    }

    void lengthLimit()
    {
        QFETCH(int, length);
        QFETCH(bool, copied);
        const QByteArray suffix("@example.org");
        // The suffix has 12 bytes, so 58 letters make an address of exactly 70 and 59 letters one
        // of 71. The limit is inclusive: 70 is still copied.
        const QByteArray to = QByteArray(length - suffix.size(), 'a') + suffix;
        QCOMPARE(to.size(), length);
        Message skeleton;
        addHeader(skeleton, "To", to);
        // At 228 bytes this value is over the limit in both rows, which shows that the limit is
        // not particular to To.
        addHeader(skeleton, "Autocrypt", "addr=a@example.org; keydata=" + QByteArray(200, 'A'));
        std::unique_ptr<Content> result = run(skeleton, textNode(), false);
        QVERIFY(result);
        auto read = AssemblyTest::reparsed(*result);
        QCOMPARE(read->hasHeader("To"), copied);
        QVERIFY(!read->hasHeader("Autocrypt"));
    }

    void obscuresTheSubject_data()
    {
        QTest::addColumn<QString>("subject"); // empty: no Subject header
        QTest::addRow("ascii") << QStringLiteral("Hello");
        QTest::addRow("non-ascii") << QStringLiteral("Grüße");
        QTest::addRow("no subject") << QString();
    }

    void obscuresTheSubject()
    {
        QFETCH(QString, subject);
        Message skeleton;
        addHeader(skeleton, "From", "signer@example.org");
        // The message's subject() would create the header when called, so in the row without a
        // subject it is not called at all.
        if (!subject.isEmpty()) {
            skeleton.subject()->fromUnicodeString(subject);
        }
        skeleton.assemble();
        std::unique_ptr<Content> result = run(skeleton, textNode(), true);
        QVERIFY(result);
        auto read = AssemblyTest::reparsed(*result);
        QCOMPARE(read->contentType()->parameter(QStringLiteral("protected-headers")),
            QStringLiteral("v1"));
        // With no subject there is nothing to hide: the node keeps its own type, is not wrapped in
        // a multipart, and the message gets no placeholder.
        if (subject.isEmpty()) {
            QCOMPARE(read->contentType()->mimeType(), QByteArray("text/plain"));
            QVERIFY(!skeleton.subject(false));
            return;
        }
        // With a subject the node is wrapped: first a small text part showing the subject to
        // readers that ignore protected headers, then the original body. The marker is on the
        // wrapper and on the subject part.
        QCOMPARE(read->contentType()->mimeType(), QByteArray("multipart/mixed"));
        QCOMPARE(read->contents().size(), 2);
        const Content *subjectPart = read->contents().at(0);
        QCOMPARE(subjectPart->contentType()->mimeType(), QByteArray("text/plain"));
        QCOMPARE(subjectPart->contentType()->parameter(QStringLiteral("protected-headers")),
            QStringLiteral("v1"));
        QCOMPARE(subjectPart->contentDisposition()->disposition(), Headers::CDinline);
        // For the first row this is "Subject: Hello". Comparing the decoded text lets the
        // non-ASCII row pass whatever charset and encoding the part uses.
        QCOMPARE(subjectPart->decodedText(), QStringLiteral("Subject: ") + subject);
        QCOMPARE(read->contents().at(1)->decodedBody(), QByteArray("Body\n"));
        // The copy inside holds the real subject, the outside the placeholder.
        QCOMPARE(read->headerByType("Subject")->asUnicodeString(), subject);
        QCOMPARE(skeleton.subject(false)->asUnicodeString(), QStringLiteral("..."));
    }
};

ZUVO_TEST_CORE_MAIN(ProtectedHeadersJobTest)
#include "tst_protectedheadersjob.moc"
