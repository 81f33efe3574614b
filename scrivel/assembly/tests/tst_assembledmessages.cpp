// Whole messages as the composer assembles them (the skeleton's head joined with a body built by
// the content jobs), read back by ZuvoMime and by Python's email package: the structure, the
// headers, the charsets and the decoded bodies must be what was put in, and Python must find no
// defect.
#include "assemblytestutil.h"

#include "scrivel/assembly/attachmentjob.h"
#include "scrivel/assembly/globalpart.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/itipjob.h"
#include "scrivel/assembly/itippart.h"
#include "scrivel/assembly/maintextjob.h"
#include "scrivel/assembly/multipartjob.h"
#include "scrivel/assembly/skeletonmessagejob.h"
#include "scrivel/assembly/textpart.h"

#include "testsupport/requirements.h"
#include "testsupport/testenvironment.h"

#include "medulo/core/attachmentpart.h"
#include "zuvomime/content.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Scrivel;
using namespace ZuvoMime;

namespace
{
// One row of the tree a reader must find, held first against ZuvoMime's parse and then against
// Python's. Type and charset are written in lower case, because typeOf() and charsetOf() lower
// what they return before it is compared.
struct ExpectedNode
{
    // Child indexes from the top downwards: {} is the message itself, { 0, 1 } the second child of
    // its first child.
    QList<int> path;
    QByteArray type;
    QByteArray charset; // empty: no charset parameter
    QString filename; // empty: none
    QByteArray body; // decoded; only compared for leaves
};

struct Scenario
{
    QString from;
    QStringList to;
    QStringList cc;
    QString subject;
    // Builds the body's top job; parts it needs live under the owner.
    std::function<ContentJobBase *(QObject *owner)> body;
    // Need not name each node of the tree: the digest scenario lists { 2, 1, 0 } but not { 2, 1 }.
    // A node left out is not looked at.
    QList<ExpectedNode> nodes;
};

QByteArray readData(const QString &name)
{
    QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Medulo::AttachmentPart::Ptr attachment(const QByteArray &mimeType, const QByteArray &data,
    const QString &fileName, const QByteArray &charset = QByteArray(), bool isInline = false)
{
    auto part = Medulo::AttachmentPart::Ptr::create();
    part->setMimeType(mimeType);
    part->setData(data);
    part->setName(fileName);
    part->setFileName(fileName);
    part->setCharset(charset);
    part->setInline(isInline);
    return part;
}

// Sets the wrapped and the clean plain text to the same string, so the expected body does not
// depend on which of them the job reads. With an empty html the scenarios expect a single
// text/plain node.
TextPart *textPart(QObject *owner, const QString &text, const QString &html = QString())
{
    auto *part = new TextPart(owner);
    part->setWrappedPlainText(text);
    part->setCleanPlainText(text);
    part->setCleanHtml(html);
    return part;
}

// The umlauts are bytes above 0x7f in UTF-8, so the text must be encoded to fit a 7-bit message.
// The line "-- " ends in a space that has to survive encoding and decoding.
const QString germanText
    = QStringLiteral("Hallo Jörg,\n\nanbei die Übersicht für März. Grüße aus Köln!\n\n-- \nAnna\n");
const QString russianText = QStringLiteral("Здравствуйте!\nОтчёт за первый квартал во вложении.\n");
// Far longer than a header line of 78 bytes and with umlauts along its length, so it has to be
// both encoded and folded and still come back as the same string.
const QString longSubject
    = QStringLiteral("Protokoll der Besprechung über die Änderungen am Jahresabschluss "
                     "für die Tochtergesellschaften in Österreich und der Schweiz");

// Builds the whole list anew on each call. The order must match the names in readBack_data(), so a
// new scenario goes to the same place in both. The body functions run after this function has
// returned, hence they copy the locals they need, such as html or pdf, instead of referring to
// them.
QList<Scenario> scenarios()
{
    QList<Scenario> list;
    const QString from = QStringLiteral("Anna Sender <anna@example.org>");

    list.append({ from, { QStringLiteral("bob@example.org") }, {}, QStringLiteral("Plain hello"),
        [](QObject *owner) {
            return new MainTextJob(textPart(owner, QStringLiteral("Hello Bob,\nsee you.\n")));
        },
        { { {}, "text/plain", "utf-8", {}, "Hello Bob,\nsee you.\n" } } });

    list.append({ QStringLiteral("Anna Müller-Lüdenscheidt <anna@example.org>"),
        { QStringLiteral("Jörg Müller <joerg@example.org>"), QStringLiteral("carol@example.org"),
            QStringLiteral("\"Smith, John\" <john@example.org>") },
        { QStringLiteral("Dörte Ünal <doerte@example.org>") }, longSubject,
        [](QObject *owner) { return new MainTextJob(textPart(owner, germanText)); },
        { { {}, "text/plain", "utf-8", {}, germanText.toUtf8() } } });

    list.append(
        { QStringLiteral("Аня <anya@example.org>"), { QStringLiteral("Борис <boris@example.org>") },
            {}, QStringLiteral("Отчёт за первый квартал"),
            [](QObject *owner) { return new MainTextJob(textPart(owner, russianText)); },
            { { {}, "text/plain", "utf-8", {}, russianText.toUtf8() } } });

    // An empty text still has to give a text/plain node with its charset; only the decoded body is
    // empty.
    list.append({ from, { QStringLiteral("bob@example.org") }, {}, QStringLiteral("Empty body"),
        [](QObject *owner) { return new MainTextJob(textPart(owner, QString())); },
        { { {}, "text/plain", "utf-8", {}, {} } } });

    const QString html
        = QStringLiteral("<html><body><p>Grüße <b>fett</b></p><img src=\"red.png\"></body></html>");
    // multipart/related holds the alternative at { 0 } and the picture at { 1 }; the alternative
    // holds plain text before HTML. In the expected HTML the src red.png, which is also the
    // image's name, has become cid: plus the content ID.
    list.append({ from, { QStringLiteral("bob@example.org") }, {},
        QStringLiteral("HTML with a picture"),
        [html](QObject *owner) {
            TextPart *part = textPart(owner, germanText, html);
            auto image = QSharedPointer<VexaTextEdit::EmbeddedImage>::create();
            image->image = readData(QStringLiteral("red.png")).toBase64();
            image->imageName = QStringLiteral("red.png");
            image->contentID = QStringLiteral("red.4711@example.org");
            part->setEmbeddedImages({ image });
            return new MainTextJob(part);
        },
        { { {}, "multipart/related", {}, {}, {} }, { { 0 }, "multipart/alternative", {}, {}, {} },
            { { 0, 0 }, "text/plain", "utf-8", {}, germanText.toUtf8() },
            { { 0, 1 }, "text/html", "utf-8", {},
                QString(html)
                    .replace(QLatin1String("red.png"), QLatin1String("cid:red.4711@example.org"))
                    .toUtf8() },
            { { 1 }, "image/png", {}, {}, readData(QStringLiteral("red.png")) } } });

    const QByteArray pdf(
        "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    // The literal is cut after \xdf because a hex escape runs on over following hex digits and
    // would swallow the e. The bytes are Latin-1 and not valid UTF-8, so the declared charset has
    // to reach the reader.
    const QByteArray latin1Notes("Stra\xdf"
                                 "e und M\xfc"
                                 "hle, ein Text in Latin-1.\n");
    const QString longName
        = QStringLiteral("Übersicht über die Änderungen am Jahresabschluss für März 2026.pdf");
    list.append({ from, { QStringLiteral("bob@example.org") }, {},
        QStringLiteral("With attachments"),
        [=](QObject *owner) {
            auto *mixed = new MultipartJob;
            mixed->setMultipartSubtype("mixed");
            // The jobs made here are not kept: passing mixed as the parent ties them to it, and
            // only mixed is returned and started. Their order of creation is the order expected in
            // the message, { 0 } to { 3 }.
            new MainTextJob(textPart(owner, germanText), mixed);
            new AttachmentJob(attachment("application/pdf", pdf, longName), mixed);
            new AttachmentJob(
                attachment("text/plain", latin1Notes, QStringLiteral("notes.txt"), "iso-8859-1"),
                mixed);
            new AttachmentJob(attachment("image/gif", readData(QStringLiteral("dot.gif")),
                                  QStringLiteral("dot.gif"), {}, true),
                mixed);
            return mixed;
        },
        { { {}, "multipart/mixed", {}, {}, {} },
            { { 0 }, "text/plain", "utf-8", {}, germanText.toUtf8() },
            { { 1 }, "application/pdf", {}, longName, pdf },
            { { 2 }, "text/plain", "iso-8859-1", QStringLiteral("notes.txt"), latin1Notes },
            { { 3 }, "image/gif", {}, QStringLiteral("dot.gif"),
                readData(QStringLiteral("dot.gif")) } } });

    // Attached messages and digests keep their inner structure, and the paths go on into it: { 2,
    // 1, 0 } is the digest, then its second message, then that message's text.
    list.append({ from, { QStringLiteral("bob@example.org") }, {},
        QStringLiteral("Fwd: Über den Termin"),
        [](QObject *owner) {
            auto *mixed = new MultipartJob;
            mixed->setMultipartSubtype("mixed");
            new MainTextJob(textPart(owner, QStringLiteral("Forwarded below.\n")), mixed);
            new AttachmentJob(
                attachment("message/rfc822", readData(QStringLiteral("forwarded.eml")), {}), mixed);
            new AttachmentJob(
                attachment("multipart/digest", readData(QStringLiteral("digest.eml")), {}), mixed);
            return mixed;
        },
        { { {}, "multipart/mixed", {}, {}, {} },
            { { 0 }, "text/plain", "utf-8", {}, "Forwarded below.\n" },
            { { 1 }, "message/rfc822", {}, {}, {} },
            { { 1, 0 }, "text/plain", "utf-8", {},
                QStringLiteral("Hallo Anna,\n\nder Termin am Montag passt mir gut. Grüße,\nJörg\n")
                    .toUtf8() },
            { { 2 }, "multipart/digest", {}, {}, {} }, { { 2, 0 }, "message/rfc822", {}, {}, {} },
            { { 2, 0, 0 }, "text/plain", {}, {}, "First issue of the list.\n" },
            { { 2, 1, 0 }, "text/plain", {}, {}, "Second issue of the list.\n" } } });

    // Line ends are reduced to LF because this one array is both the input and the expected
    // decoded body, and the message is read back with LF lines.
    const QByteArray invitation = readData(QStringLiteral("invitation.ics")).replace("\r\n", "\n");
    const QString readable = QStringLiteral("Die Planungsrunde für Q1 fällt aus.\n");
    list.append({ from, { QStringLiteral("joerg@example.org") }, {},
        QStringLiteral("Abgesagt: Planungsrunde"),
        [=](QObject *owner) {
            auto *part = new ItipPart(owner);
            part->setMethod(QStringLiteral("cancel"));
            part->setInvitation(QString::fromUtf8(invitation));
            part->setInvitationBody(readable);
            return new ItipJob(part);
        },
        { { {}, "multipart/mixed", {}, {}, {} },
            { { 0 }, "text/plain", "utf-8", {}, readable.toUtf8() },
            { { 1 }, "text/calendar", "utf-8", QString(), invitation } } });

    // In the Outlook form the calendar is the message itself, with no multipart around it and no
    // readable text set, so its row has the empty path.
    list.append({ from, { QStringLiteral("joerg@example.org") }, {},
        QStringLiteral("Abgesagt: Planungsrunde"),
        [=](QObject *owner) {
            auto *part = new ItipPart(owner);
            part->setMethod(QStringLiteral("cancel"));
            part->setOutlookConformInvitation(true);
            part->setInvitation(QString::fromUtf8(invitation));
            return new ItipJob(part);
        },
        { { {}, "text/calendar", "utf-8", {}, invitation } } });
    return list;
}

// Goes down one level per index and returns null as soon as an index is beyond the children; an
// empty path returns top. Indexes must not be negative, as only the upper end is tested.
Content *nodeAt(Content *top, const QList<int> &path)
{
    Content *node = top;
    for (int index : path) {
        const QList<Content *> children = node->contents();
        if (index >= children.count()) {
            return nullptr;
        }
        node = children.at(index);
    }
    return node;
}

// The type a receiver takes: without a Content-Type, message/rfc822 inside a digest and
// text/plain elsewhere (RFC 2046).
QByteArray typeOf(const Content *node)
{
    if (const Headers::ContentType *type = node->contentType(false); type && !type->isEmpty()) {
        return type->mimeType().toLower();
    }
    // The top node has no parent and so gets text/plain; a part without a type directly below a
    // multipart/digest gets message/rfc822.
    const Content *parent = node->parent();
    const Headers::ContentType *parentType = parent ? parent->contentType(false) : nullptr;
    return parentType && parentType->isSubtype("digest") ? QByteArray("message/rfc822")
                                                         : QByteArray("text/plain");
}

// Lower-cased, so UTF-8 and utf-8 are equal. Without a Content-Type the result is empty, which is
// what a row without a charset expects.
QByteArray charsetOf(const Content *node)
{
    const Headers::ContentType *type = node->contentType(false);
    return type ? type->charset().toLower() : QByteArray();
}

// Looks at Content-Disposition alone; a name given only in the Content-Type is not found.
QString fileNameOf(const Content *node)
{
    const Headers::ContentDisposition *disposition = node->contentDisposition(false);
    return disposition ? disposition->filename() : QString();
}

// Takes whichever address header has mailboxes(). A null header gives an empty list, so a scenario
// without Cc compares empty with empty. The texts have the form used in the scenarios: Name
// <address>, or the bare address when there is no name.
template <typename Header> QStringList mailboxTexts(const Header *header)
{
    // An empty address header is not written, so a receiver sees none.
    const QList<Types::Mailbox> mailboxes = header ? header->mailboxes() : QList<Types::Mailbox>();
    QStringList texts;
    for (const Types::Mailbox &mailbox : mailboxes) {
        texts.append(mailbox.hasName() ? mailbox.name() + QStringLiteral(" <")
                    + QString::fromLatin1(mailbox.address()) + u'>'
                                       : QString::fromLatin1(mailbox.address()));
    }
    return texts;
}

// The texts as a receiver shows them: display names without the quotes that were only syntax.
QStringList unquoted(const QStringList &entries)
{
    QStringList texts;
    for (QString entry : entries) {
        texts.append(entry.remove(u'"'));
    }
    return texts;
}
}

// Joins the head from SkeletonMessageJob and the body from the content job to one byte array, then
// checks that array three times: as raw lines, as ZuvoMime's tree and as Python's. Only the
// scenario's index travels through the data table.
class AssembledMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readBack_data()
    {
        QTest::addColumn<int>("index");
        const QStringList names { QStringLiteral("plain ASCII"),
            QStringLiteral("non-ASCII names and long subject"), QStringLiteral("Cyrillic"),
            QStringLiteral("empty body"), QStringLiteral("HTML with embedded image"),
            QStringLiteral("attachments"), QStringLiteral("attached message and digest"),
            QStringLiteral("invitation"), QStringLiteral("invitation for Outlook") };
        // Stops before a row is made when the two lists differ in length; otherwise an index could
        // lie past the end, or a scenario would not run. Names in the wrong order are not noticed.
        QCOMPARE(names.count(), scenarios().count());
        for (int i = 0; i < names.count(); ++i) {
            QTest::newRow(qPrintable(names.at(i))) << i;
        }
    }

    void readBack()
    {
        QFETCH(int, index);
        const Scenario scenario = scenarios().at(index);
        // Parent of the parts the body function makes. It must outlive the body job's run, which
        // reads them.
        QObject owner;

        // The head.
        InfoPart info;
        GlobalPart global;
        info.setFrom(scenario.from);
        info.setTo(scenario.to);
        info.setCc(scenario.cc);
        info.setSubject(scenario.subject);
        auto *skeletonJob = new SkeletonMessageJob(&info, &global);
        std::unique_ptr<Message> head;
        connect(skeletonJob, &ZuvoJob::finished, this, [&] { head = skeletonJob->takeMessage(); });
        // No event loop is run here, so the job has to finish within start(); a later report would
        // leave head null at the check below.
        skeletonJob->start();
        QVERIFY(head);

        // The body.
        ContentJobBase *bodyJob = scenario.body(&owner);
        // The spy must exist before start(), because the result is expected to have been signalled
        // when start() returns.
        QSignalSpy result(bodyJob, &ZuvoJob::result);
        bodyJob->start();
        QCOMPARE(result.count(), 1);
        QCOMPARE(bodyJob->error(), 0);
        std::unique_ptr<Content> body = bodyJob->takeContent();
        QVERIFY(body);

        const QByteArray bytes = AssemblyTest::joinHeadAndContent(*head, *body);

        // Lines as the transport wants them: none beyond 998 bytes, header lines folded at 78, and
        // nothing but 7-bit bytes (no part is sent as 8bit).
        const QList<QByteArray> lines = bytes.split('\n');
        bool inHead = true;
        QByteArray overlong;
        for (const QByteArray &line : lines) {
            QVERIFY2(line.size() <= 998, line.left(80).constData());
            // The first empty line ends the top-level head; the 78-byte limit is not applied to
            // the heads of parts or attached messages after it.
            if (inHead && line.isEmpty()) {
                inHead = false;
            }
            if (inHead && line.size() > 78 && overlong.isEmpty()) {
                overlong = line;
            }
        }
        QVERIFY2(overlong.isEmpty(), overlong.constData());
        for (const char c : bytes) {
            // Without the cast a byte such as 0xc3 is negative where char is signed, and would
            // pass as smaller than 0x80.
            QVERIFY2(uchar(c) < 0x80, "8-bit byte in the message");
        }
        // Once in the top-level head; an attached message keeps its own.
        const QByteArray topHead = '\n' + bytes.left(bytes.indexOf("\n\n") + 1);
        // The line break put in front lets the pattern match on the first header line, and the
        // slice keeps the break after the last one, so the header is found in either place.
        QCOMPARE(topHead.count("\nMIME-Version: 1.0\n"), 1);

        // ZuvoMime's reading.
        const std::shared_ptr<Message> message = AssemblyTest::parseMessage(bytes);
        QCOMPARE(message->subject(false)->asUnicodeString(), scenario.subject);
        QCOMPARE(mailboxTexts(message->from(false)), unquoted({ scenario.from }));
        QCOMPARE(mailboxTexts(message->to(false)), unquoted(scenario.to));
        QCOMPARE(mailboxTexts(message->cc(false)), unquoted(scenario.cc));
        QCOMPARE(message->headersByType("MIME-Version").count(), 1);
        for (const ExpectedNode &expected : scenario.nodes) {
            Content *node = nodeAt(message.get(), expected.path);
            QVERIFY2(node, "ZuvoMime sees no node there");
            QCOMPARE(typeOf(node), expected.type);
            QCOMPARE(charsetOf(node), expected.charset);
            if (!expected.filename.isEmpty()) {
                QCOMPARE(fileNameOf(node), expected.filename);
            }
            // Containers are not compared by body; what they hold is checked by the rows of their
            // children.
            if (!expected.type.startsWith("multipart/") && expected.type != "message/rfc822") {
                QCOMPARE(node->decodedBody(), expected.body);
            }
        }

        // Python's reading.
        if (!AssemblyTest::pythonAvailable()) {
            // The checks of the raw lines and of ZuvoMime's tree have run by now, so without
            // Python only the second reading is left out.
            ZUVO_SKIP_MISSING("python3 is not available to check the message");
        }
        QString error;
        const QJsonObject answer = AssemblyTest::pythonParse(bytes, &error);
        QVERIFY2(!answer.isEmpty(), qPrintable(error));
        QCOMPARE(answer.value(QStringLiteral("defects")).toArray(), QJsonArray());
        // The comparison is with a list of one, so an answer with no value or with two fails as
        // well.
        QCOMPARE(AssemblyTest::pythonHeader(answer, QStringLiteral("Subject")),
            QStringList { scenario.subject });
        QCOMPARE(AssemblyTest::pythonHeader(answer, QStringLiteral("MIME-Version")),
            QStringList { "1.0" });
        QCOMPARE(AssemblyTest::pythonAddresses(answer, QStringLiteral("From")),
            unquoted({ scenario.from }));
        QCOMPARE(
            AssemblyTest::pythonAddresses(answer, QStringLiteral("To")), unquoted(scenario.to));
        QCOMPARE(
            AssemblyTest::pythonAddresses(answer, QStringLiteral("Cc")), unquoted(scenario.cc));
        for (const ExpectedNode &expected : scenario.nodes) {
            const QJsonObject node = AssemblyTest::pythonNode(answer, expected.path);
            QVERIFY2(!node.isEmpty(), "Python sees no node there");
            QCOMPARE(node.value(QStringLiteral("type")).toString().toLatin1(), expected.type);
            QCOMPARE(node.value(QStringLiteral("charset")).toString().toLatin1(), expected.charset);
            if (!expected.filename.isEmpty()) {
                QCOMPARE(node.value(QStringLiteral("filename")).toString(), expected.filename);
            }
            if (!expected.type.startsWith("multipart/") && expected.type != "message/rfc822") {
                QCOMPARE(AssemblyTest::pythonBody(node), expected.body);
                if (expected.type.startsWith("text/") && !expected.charset.isEmpty()) {
                    // Python must also decode by the declared charset: in notes.txt the byte 0xdf
                    // has to become ß. Whatever is not utf-8 is taken as Latin-1 here, so a
                    // scenario with a third charset needs its own case.
                    QCOMPARE(node.value(QStringLiteral("text")).toString(),
                        expected.charset == "utf-8" ? QString::fromUtf8(expected.body)
                                                    : QString::fromLatin1(expected.body));
                }
            }
        }
    }
};

ZUVO_TEST_CORE_MAIN(AssembledMessagesTest)
#include "tst_assembledmessages.moc"
