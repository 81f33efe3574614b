// The walk over whole messages: part tree shape per display mode, the properties the renderer
// reads by name, the plain-text and HTML extracts, and mail that is broken or hostile.
#include "testsupport/testenvironment.h"
#include "testutil.h"

#include "arborel/alternativemessagepart.h"
#include "arborel/attachmentmessagepart.h"
#include "arborel/encapsulatedrfc822messagepart.h"
#include "arborel/htmlmessagepart.h"
#include "arborel/messagepartlist.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/partnodebodypart.h"
#include "arborel/processresult.h"
#include "arborel/simpleobjecttreesource.h"
#include "arborel/textmessagepart.h"

#include "zuvomime/content.h"
#include "zuvomime/headers.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>

#include <functional>
#include <iterator>

using namespace Arborel;

// The data-driven tests below pass these types through addColumn and QFETCH, which store each cell
// as an untyped block tagged with its metatype. Without the declaration, columns of this enum
// would not compile.
Q_DECLARE_METATYPE(Arborel::Util::HtmlMode)
Q_DECLARE_METATYPE(QList<Arborel::Util::HtmlMode>)

namespace
{
// What the renderer's templates read from a part, by name.
void readEverything(const MessagePart *part)
{
    // The values are thrown away on purpose: running each getter on an odd message is the test. A
    // name without a matching property gives an invalid QVariant instead of an error, so a name
    // misspelt here would go unnoticed; propertiesByName checks the values.
    for (const char *name : { "plaintextContent", "htmlContent", "isAttachment", "root", "isHtml",
             "isImage", "neverDisplayInline", "attachmentIndex", "link", "showLink",
             "isFirstTextPart", "hasLabel", "label", "comment" }) {
        part->property(name);
    }
    part->text();
    // An alternative keeps its choices in childParts() and not in subParts(), as
    // alternativeChildren shows, so the loop further down would miss them. All choices are
    // visited, including the ones the chosen mode does not show.
    if (const auto alternative = qobject_cast<const AlternativeMessagePart *>(part)) {
        const auto children = alternative->childParts();
        for (const auto &child : children) {
            readEverything(child.data());
        }
    }
    for (const auto &child : part->subParts()) {
        readEverything(child.data());
    }
}
}

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name, which then runs once per row.
class ObjectTreeParserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A head cut by the MIME layer's limit on fields: the message's own fields are read, and
    // the reader is told above the text how many others were not.
    void cutHeadIsNoted()
    {
        // The 5003 trace fields come first, so the fields that matter stand beyond the 5000 named
        // in the notice. The notice counts 5003 - 5000 = 3; the four fields after the trace, From
        // to Content-Type, are not counted as unread.
        QByteArray data;
        for (int i = 0; i < 5003; ++i) {
            data += "Received: from relay" + QByteArray::number(i) + ".example.net\n";
        }
        data += "From: Ann <ann@example.org>\nSubject: after the trace\nMIME-Version: 1.0\n"
                "Content-Type: text/plain; charset=utf-8\n\nthe text\n";
        const auto message = ArborelTest::messageFromBytes(data);
        QCOMPARE(message->subject()->asUnicodeString(), QStringLiteral("after the trace"));
        ArborelTest::TestObjectTreeSource source;
        ObjectTreeParser parser(&source);
        parser.parseObjectTree(message.get());
        // The notice is a plain MessagePart placed ahead of the text part, not inside it. That is
        // why it can be fetched below as the first sub part.
        QCOMPARE(ArborelTest::dumpTree(parser.parsedPart().data()),
            QStringLiteral(
                "MessagePartList{root}(MessagePart,TextMessagePart{att=}(MessagePart))"));
        const QString notice = parser.parsedPart()->subParts().first()->text();
        QVERIFY2(
            notice.contains(QLatin1String("3 header fields past the first 5000 were not read")),
            qPrintable(notice));
        // The notice is for display alone. The plain-text extract holds the message's own words,
        // so whoever quotes or searches the text does not pick up the warning.
        QCOMPARE(parser.plainTextContent(), QStringLiteral("the text\n"));

        // A whole head gets no notice.
        const auto whole
            = ArborelTest::messageFromBytes("From: a@example.org\nSubject: s\n\nthe text\n");
        ObjectTreeParser again(&source);
        again.parseObjectTree(whole.get());
        QCOMPARE(ArborelTest::dumpTree(again.parsedPart().data()),
            QStringLiteral("MessagePartList{root}(TextMessagePart{att=}(MessagePart))"));
    }

    void treeShape_data()
    {
        // In the expected trees, round brackets hold the sub parts and square brackets the choices
        // of an alternative, each led by the number of its mode: 2 for the plain child, 3 for the
        // HTML one, 4 for the calendar. "mode=" is the choice shown, and "att=" the index of the
        // part's node, empty for the top node.
        QTest::addColumn<QString>("file");
        QTest::addColumn<Util::HtmlMode>("mode");
        QTest::addColumn<QString>("tree");

        const QString text = QStringLiteral("(MessagePart)");
        QTest::newRow("plain") << QStringLiteral("plain.eml") << Util::Html
                               << QStringLiteral(
                                      "MessagePartList{root}(TextMessagePart{att=}(MessagePart))");
        QTest::newRow("html") << QStringLiteral("html.eml") << Util::Html
                              << QStringLiteral("MessagePartList{root}(HtmlMessagePart{att=})");
        // Both choices are built whichever is shown, so a viewer can switch without losing one.
        // The three rows on this fixture differ in "mode=" alone: Html gives 3, MultipartPlain and
        // Normal give 2.
        QTest::newRow("alternative, html preferred")
            << QStringLiteral("alternative.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(AlternativeMessagePart{att=,mode=3}[2:"
                              "MimeMessagePart(TextMessagePart{att=1}(MessagePart)),"
                              "3:MimeMessagePart(HtmlMessagePart{att=2})])");
        QTest::newRow("alternative, plain preferred")
            << QStringLiteral("alternative.eml") << Util::MultipartPlain
            << QStringLiteral("MessagePartList{root}(AlternativeMessagePart{att=,mode=2}[2:"
                              "MimeMessagePart(TextMessagePart{att=1}(MessagePart)),"
                              "3:MimeMessagePart(HtmlMessagePart{att=2})])");
        QTest::newRow("alternative, normal mode shows plain")
            << QStringLiteral("alternative.eml") << Util::Normal
            << QStringLiteral("MessagePartList{root}(AlternativeMessagePart{att=,mode=2}[2:"
                              "MimeMessagePart(TextMessagePart{att=1}(MessagePart)),"
                              "3:MimeMessagePart(HtmlMessagePart{att=2})])");
        // A preference for HTML is overruled when there is a calendar child: the mode becomes 4,
        // not 3. The next row shows that a preference for plain text is not overruled, and stays
        // at 2 with the same three children.
        QTest::newRow("calendar wins over html")
            << QStringLiteral("alternative-calendar.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(AlternativeMessagePart{att=,mode=4}[2:"
                              "MimeMessagePart(TextMessagePart{att=1}(MessagePart)),"
                              "3:MimeMessagePart(HtmlMessagePart{att=2}),4:MimeMessagePart("
                              "AttachmentMessagePart{att=3}(MessagePart))])");
        QTest::newRow("calendar, plain preferred")
            << QStringLiteral("alternative-calendar.eml") << Util::MultipartPlain
            << QStringLiteral("MessagePartList{root}(AlternativeMessagePart{att=,mode=2}[2:"
                              "MimeMessagePart(TextMessagePart{att=1}(MessagePart)),"
                              "3:MimeMessagePart(HtmlMessagePart{att=2}),4:MimeMessagePart("
                              "AttachmentMessagePart{att=3}(MessagePart))])");
        // The plain child has no MessagePart below it, which marks it as empty. Showing it would
        // give the reader a blank message, so the choice moves to 3 although plain text was asked
        // for.
        QTest::newRow("empty plain child gives html")
            << QStringLiteral("alternative-emptyplain.eml") << Util::MultipartPlain
            << QStringLiteral("MessagePartList{root}(AlternativeMessagePart{att=,mode=3}[2:"
                              "MimeMessagePart(TextMessagePart{att=1}),"
                              "3:MimeMessagePart(HtmlMessagePart{att=2})])");
        // The whole multipart/related is filed as the HTML choice, not just the HTML inside it.
        // The picture at 2.2 therefore stays next to the HTML at 2.1 that refers to it.
        QTest::newRow("related as html child")
            << QStringLiteral("related.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(AlternativeMessagePart{att=,mode=3}[2:"
                              "MimeMessagePart(TextMessagePart{att=1}(MessagePart)),"
                              "3:MimeMessagePart(MimeMessagePart{att=2}(HtmlMessagePart{att=2.1},"
                              "AttachmentMessagePart{att=2.2,image}(MessagePart)))])");
        QTest::newRow("mixed with attachments")
            << QStringLiteral("mixed.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(MimeMessagePart{att=}(TextMessagePart{att=1}("
                              "MessagePart),AttachmentMessagePart{att=2}(MessagePart),"
                              "AttachmentMessagePart{att=3,noinline}(MessagePart),"
                              "AttachmentMessagePart{att=4,image}(MessagePart),"
                              "AttachmentMessagePart{att=5,image}(MessagePart)))");
        // Sniffed as text, the unnamed octet-stream part becomes the message's text, and the
        // text part after it an attachment, though the named text part before it had already
        // asked which part is the text.
        QTest::newRow("octet-stream sniffed as the text")
            << QStringLiteral("sniffed-text.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(MimeMessagePart{att=}("
                              "AttachmentMessagePart{att=1,noinline}(MessagePart),"
                              "AttachmentMessagePart{att=2}(MessagePart),"
                              "TextMessagePart{att=3}(MessagePart),"
                              "AttachmentMessagePart{att=4}(MessagePart)))");
        // Part 1 is the text of the outer message, so the plain child of the attached message, at
        // 2.1.1, comes out as an attachment part. In alternative.eml the same kind of child is a
        // TextMessagePart. Indexes inside the attached message go on from its own: 2, 2.1, 2.1.1.
        QTest::newRow("nested message")
            << QStringLiteral("nested-rfc822.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(MimeMessagePart{att=}(TextMessagePart{att=1}("
                              "MessagePart),EncapsulatedRfc822MessagePart{att=2}("
                              "AlternativeMessagePart{att=2.1,mode=3}[2:MimeMessagePart("
                              "AttachmentMessagePart{att=2.1.1}(MessagePart)),"
                              "3:MimeMessagePart(HtmlMessagePart{att=2.1.2})])))");
        // The digest is one text body cut into pieces, here an introduction, two messages and a
        // footer. Each piece is walked as a root of its own, so indexes start afresh in it: both
        // messages have a part with att=1.
        QTest::newRow("mailman digest")
            << QStringLiteral("digest.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(MessagePartList{att=}(MimeMessagePart{root}("
                              "TextMessagePart{att=}(MessagePart)),"
                              "MimeMessagePart{root}(EncapsulatedRfc822MessagePart{att=}("
                              "AttachmentMessagePart{att=1}(MessagePart))),"
                              "MimeMessagePart{root}(EncapsulatedRfc822MessagePart{att=}("
                              "AttachmentMessagePart{att=1}(MessagePart))),"
                              "MimeMessagePart{root}(TextMessagePart{att=}(MessagePart))))");
        // One delimiter is not enough to bound a piece, so the message is left whole as ordinary
        // text instead of being cut into a digest with an open end.
        QTest::newRow("digest without second delimiter is text")
            << QStringLiteral("digest-unfinished.eml") << Util::Html
            << QStringLiteral("MessagePartList{root}(TextMessagePart{att=}(MessagePart))");
        Q_UNUSED(text)
    }

    void treeShape()
    {
        QFETCH(QString, file);
        QFETCH(Util::HtmlMode, mode);
        QFETCH(QString, tree);

        // The result is checked before use because a fixture that cannot be read would otherwise
        // end the whole run at the first access instead of failing this row.
        const auto message = ArborelTest::readMessage(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, file));
        QVERIFY(message);
        ArborelTest::TestObjectTreeSource source;
        source.mPreferredMode = mode;
        // Handed in, rather than left for the parser to make, so that it outlives the first
        // parser. The second parse then meets the marks and the extra contents that the first one
        // left, and neither may add parts to the tree or drop them.
        NodeHelper nodeHelper;
        ObjectTreeParser otp(&source, &nodeHelper);
        otp.parseObjectTree(message.get());
        QCOMPARE(ArborelTest::dumpTree(otp.parsedPart().data()), tree);

        // A second parse with the same node helper builds the same tree.
        ObjectTreeParser again(&source, &nodeHelper);
        again.parseObjectTree(message.get());
        QCOMPARE(ArborelTest::dumpTree(again.parsedPart().data()), tree);
    }

    void extracts_data()
    {
        // The expected values are compared after trimming. An empty HTML column is a claim of its
        // own: the mode or the structure kept HTML out of the extract, even where the message
        // contains some.
        QTest::addColumn<QString>("file");
        QTest::addColumn<Util::HtmlMode>("mode");
        QTest::addColumn<QString>("plainText");
        QTest::addColumn<QString>("html");

        QTest::newRow("plain") << QStringLiteral("plain.eml") << Util::Html
                               << QStringLiteral(
                                      "Hi Bruno,\n\nshall we meet at noon on Friday?\n\nAnna")
                               << QString();
        // For a message with HTML alone the plain-text extract stays empty; the HTML is not turned
        // into text to fill it. The caller has to look at both extracts.
        QTest::newRow("html") << QStringLiteral("html.eml") << Util::Html << QString()
                              << QStringLiteral("<html><body><p>Grüße aus Köln</p></body></html>");
        // In HTML mode both extracts are filled, the plain one from the sibling that is not shown.
        // The next row has the same message in plain mode, where the HTML extract stays empty.
        QTest::newRow("alternative, html")
            << QStringLiteral("alternative.eml") << Util::MultipartHtml
            << QStringLiteral("Plain version of the text.")
            << QStringLiteral("<html><body><b>HTML</b> version of the text.</body></html>");
        QTest::newRow("alternative, plain")
            << QStringLiteral("alternative.eml") << Util::MultipartPlain
            << QStringLiteral("Plain version of the text.") << QString();
        // nested-rfc822.eml does contain HTML, at 2.1.2, but it belongs to the attached message.
        // Mixing it in would put another sender's words into the extract of the outer message.
        QTest::newRow("html of attached message stays out")
            << QStringLiteral("nested-rfc822.eml") << Util::Html
            << QStringLiteral("See the forwarded message below.") << QString();
        QTest::newRow("charsets") << QStringLiteral("charsets.eml") << Util::Html
                                  << QStringLiteral("Café crème")
                                  << QStringLiteral("<p>\u201Cquoted\u201D</p>");
        // The picture's cid: reference comes through as written. The extract is the HTML of the
        // mail, with nothing resolved, so whoever displays it has to find the picture.
        QTest::newRow("related")
            << QStringLiteral("related.eml") << Util::Html
            << QStringLiteral("A picture of the harbour.")
            << QStringLiteral(
                   "<p>A picture of the harbour: <img src=\"cid:harbour@example.org\"></p>");
    }

    void extracts()
    {
        QFETCH(QString, file);
        QFETCH(Util::HtmlMode, mode);
        QFETCH(QString, plainText);
        QFETCH(QString, html);

        const auto message = ArborelTest::readMessage(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, file));
        SimpleObjectTreeSource source;
        source.setPreferredMode(mode);
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        // Trimmed on both sides of the text because line breaks at the ends of a fixture say
        // nothing about which part was extracted.
        QCOMPARE(otp.plainTextContent().trimmed(), plainText);
        QCOMPARE(otp.htmlContent().trimmed(), html);
    }

    void secondParseAppendsHtml()
    {
        // One parser collects HTML over all its parses, so parsing the same message twice gives
        // its HTML twice. For the extract of a single message, use a new ObjectTreeParser.
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("html.eml"));
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        const QString once = otp.htmlContent();
        // Without this check the comparison below would also pass on empty HTML, since an empty
        // string doubled is still empty.
        QVERIFY(!once.isEmpty());
        otp.parseObjectTree(message.get());
        QCOMPARE(otp.htmlContent(), once + once);
    }

    void nullNodeKeepsExtracts()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("plain.eml"));
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        const QString text = otp.plainTextContent();
        // A null node clears the parsed part but leaves the text of the earlier parse in place. An
        // extract that is not empty is therefore no sign that parsedPart() can be used.
        otp.parseObjectTree(nullptr);
        QVERIFY(!otp.parsedPart());
        QCOMPARE(otp.plainTextContent(), text);
    }

    // The parser hands every part the attachment index and first-text answer its walk knew;
    // they must be what the MIME tree itself says, for every part of every fixture, also when
    // the parse starts below the top or sniffing changed a type on the way.
    void walkAnswersAsTheTree_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Index of the node to start from, empty for the top of the message.
        QTest::addColumn<QString>("start");
        const QStringList files = QDir(QStringLiteral(ZUVO_TEST_DATA_DIR))
                                      .entryList({ QStringLiteral("*.eml") }, QDir::Files);
        // A wrong directory would give an empty list, no rows for the fixtures and a test that
        // passes without having looked at them.
        QVERIFY(files.size() > 5);
        for (const QString &name : files) {
            QFile file(QStringLiteral(ZUVO_TEST_DATA_DIR "/") + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(name)) << file.readAll() << QString();
        }
        QFile mixed(ZUVO_TEST_DATA("mixed.eml"));
        QVERIFY(mixed.open(QIODevice::ReadOnly));
        const QByteArray mixedData = mixed.readAll();
        // The walk does not come past part 1 here, yet the index must still be counted from the
        // top of the message: "2", not the empty index of a top node.
        QTest::newRow("mixed.eml from its second part") << mixedData << QStringLiteral("2");
        QFile nested(ZUVO_TEST_DATA("nested-rfc822.eml"));
        QVERIFY(nested.open(QIODevice::ReadOnly));
        QTest::newRow("nested-rfc822.eml from the attached message")
            << nested.readAll() << QStringLiteral("2.1");

        // An outer multipart with an inner one. The inner holds 300 attachments, 1.1 to 1.300, and
        // then the text at 1.301; the outer ends with a second text at 2. The first text must be
        // found behind all the attachments and inside the inner multipart, and the one at 2 must
        // not be taken for it.
        QByteArray many = "Content-Type: multipart/mixed; boundary=\"o\"\n\n--o\n"
                          "Content-Type: multipart/mixed; boundary=\"i\"\n\n";
        for (int i = 0; i < 300; ++i) {
            many += "--i\nContent-Type: application/octet-stream; name=\"a" + QByteArray::number(i)
                + ".bin\"\nContent-Disposition: attachment\n\nx\n";
        }
        many += "--i\nContent-Type: text/plain\n\nthe text\n--i--\n"
                "--o\nContent-Type: text/plain\n\nsecond\n--o--\n";
        QTest::newRow("text after 300 attachments") << many << QString();
    }
    void walkAnswersAsTheTree()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, start);
        const auto message = ArborelTest::messageFromBytes(data);
        // Points into the tree owned by message, so message has to live as long as the parts are
        // in use.
        ZuvoMime::Content *startNode = message.get();
        if (!start.isEmpty()) {
            startNode = message->content(ZuvoMime::ContentIndex(start));
            QVERIFY(startNode);
        }
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(startNode);
        QVERIFY(otp.parsedPart());

        int attachments = 0;
        int textParts = 0;
        // A work list instead of recursion. The order in which parts are taken does not matter,
        // since each is checked by itself against its own node.
        QList<const MessagePart *> pending { otp.parsedPart().data() };
        while (!pending.isEmpty()) {
            const MessagePart *part = pending.takeLast();
            // Not every part stands for a MIME node; those without one have nothing to be compared
            // with. The node works out its index from its place in the tree, independently of the
            // index the walk handed to the part.
            if (ZuvoMime::Content *node = part->attachmentContent()) {
                QCOMPARE(part->attachmentIndex(), node->index().toString());
                ++attachments;
            }
            if (const auto text = qobject_cast<const TextMessagePart *>(part)) {
                if (ZuvoMime::Content *node = text->content()) {
                    // textContent() searches the whole message from the top, so this compares what
                    // the walk remembered with a fresh answer, after any change of type made by
                    // sniffing.
                    QCOMPARE(text->isFirstTextPart(), node->topLevel()->textContent() == node);
                    ++textParts;
                }
            }
            if (const auto alternative = qobject_cast<const AlternativeMessagePart *>(part)) {
                const auto children = alternative->childParts();
                for (const auto &child : children) {
                    pending.append(child.data());
                }
            }
            for (const auto &child : part->subParts()) {
                pending.append(child.data());
            }
        }
        // Shows that the loop has compared something. If no part had a node, all the comparisons
        // above would be skipped and the row would pass empty.
        QVERIFY(attachments > 0);
        Q_UNUSED(textParts);
    }

    // A part given an attachment node by hand answers from the node.
    void attachmentIndexOfAPartBuiltByHand()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        // Made without a parser, so there is no walk whose answer the part could have kept.
        MessagePart part(nullptr, QString());
        ZuvoMime::Content *third = message->content(ZuvoMime::ContentIndex(QStringLiteral("3")));
        QVERIFY(third);
        part.setAttachmentContent(third);
        QCOMPARE(part.attachmentIndex(), QStringLiteral("3"));
        // Taking the node away must also clear the index. An index kept from the earlier node
        // would make the part link to an attachment it no longer has.
        part.setAttachmentContent(nullptr);
        QVERIFY(part.attachmentIndex().isEmpty());
    }

    void propertiesByName()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        const auto mime = otp.parsedPart()->subParts().at(0);
        // The checks below fetch parts by position, so the count is settled first; at() past the
        // end would stop the run.
        QCOMPARE(mime->subParts().size(), 5);

        const MessagePart *text = mime->subParts().at(0).data();
        QCOMPARE(
            QByteArray(text->metaObject()->className()), QByteArray("Arborel::TextMessagePart"));
        QCOMPARE(text->property("isFirstTextPart").toBool(), true);
        QCOMPARE(text->property("root").toBool(), false);
        QCOMPARE(text->property("isHtml").toBool(), false);
        QCOMPARE(text->property("hasLabel").toBool(), false);
        QCOMPARE(text->property("label").toString(), QStringLiteral("Unnamed"));

        const MessagePart *notes = mime->subParts().at(1).data();
        QCOMPARE(QByteArray(notes->metaObject()->className()),
            QByteArray("Arborel::AttachmentMessagePart"));
        QCOMPARE(notes->property("isAttachment").toBool(), true);
        QCOMPARE(notes->property("attachmentIndex").toString(), QStringLiteral("2"));
        // The link is made from the attachment index, here 2. A wrong index would therefore open
        // another attachment, not just show a wrong number.
        QCOMPARE(notes->property("link").toString(), QStringLiteral("attachment:2?place=body"));
        QCOMPARE(notes->property("label").toString(), QStringLiteral("notes.txt"));
        QCOMPARE(notes->property("comment").toString(), QStringLiteral("Meeting notes"));
        QCOMPARE(notes->property("isFirstTextPart").toBool(), false);
        QCOMPARE(notes->property("showLink").toBool(), true);

        const MessagePart *pdf = mime->subParts().at(2).data();
        // This is what "noinline" stands for in the tree of the same fixture, where it appears on
        // part 3 and on no other.
        QCOMPARE(pdf->property("neverDisplayInline").toBool(), true);
        QCOMPARE(pdf->property("isImage").toBool(), false);
        // The Content-Type name wins over the path in the disposition.
        QCOMPARE(pdf->property("label").toString(), QStringLiteral("report.pdf"));

        const MessagePart *image = mime->subParts().at(3).data();
        QCOMPARE(image->property("isImage").toBool(), true);
        QCOMPARE(image->property("neverDisplayInline").toBool(), false);
    }

    void partClassNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("classNames");
        QTest::newRow("html") << QStringLiteral("html.eml")
                              << QStringList { QStringLiteral("Arborel::HtmlMessagePart") };
        QTest::newRow("alternative") << QStringLiteral(
            "alternative.eml") << QStringList { QStringLiteral("Arborel::AlternativeMessagePart") };
        QTest::newRow("mixed") << QStringLiteral("mixed.eml")
                               << QStringList { QStringLiteral("Arborel::MimeMessagePart") };
        QTest::newRow("digest") << QStringLiteral("digest.eml")
                                << QStringList { QStringLiteral("Arborel::MessagePartList") };
    }

    void partClassNames()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, classNames);
        const auto message = ArborelTest::readMessage(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, file));
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        QStringList found;
        // The meta-object names the real class of the object although the pointer is to the base.
        // It does so only for classes that have Q_OBJECT; a part class without it would report the
        // name of its base.
        for (const auto &part : otp.parsedPart()->subParts()) {
            found << QString::fromLatin1(part->metaObject()->className());
        }
        QCOMPARE(found, classNames);
        QCOMPARE(QByteArray(otp.parsedPart()->metaObject()->className()),
            QByteArray("Arborel::MessagePartList"));
    }

    void alternativeReportsModes()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("alternative-calendar.eml"));
        ArborelTest::TestObjectTreeSource source;
        source.mPreferredMode = Util::Html;
        NodeHelper nodeHelper;
        ObjectTreeParser otp(&source, &nodeHelper);
        otp.parseObjectTree(message.get());
        // The source asked for Html and is told MultipartIcal, as the calendar child took over.
        // The report carries the mode really shown, so a viewer can bring its own display in line
        // with it.
        QCOMPARE(source.mReportedMode, Util::MultipartIcal);
        // The order counts too, as lists are compared item by item: plain, HTML, calendar, the
        // same as the order of the children in the message.
        QCOMPARE(source.mReportedAvailableModes,
            (QList<Util::HtmlMode> {
                Util::MultipartPlain, Util::MultipartHtml, Util::MultipartIcal }));
        // The children that are not shown are marked processed.
        const auto children = message->contents();
        QVERIFY(nodeHelper.nodeProcessed(children.at(0)));
        QVERIFY(nodeHelper.nodeProcessed(children.at(1)));
    }

    void octetStreamIsSniffed()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        // The fifth part of mixed.eml. Sniffing writes the type it found into the message itself
        // and not just into the part, so anyone who reads this node after the parse sees
        // image/png.
        const ZuvoMime::Content *octet = message->contents().at(4);
        QCOMPARE(octet->contentType(false)->mimeType(), QByteArray("image/png"));
    }

    void relatedImageHiddenOnlyForHtml_data()
    {
        QTest::addColumn<Util::HtmlMode>("mode");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("normal") << Util::Normal << false;
        QTest::newRow("plain") << Util::MultipartPlain << false;
        QTest::newRow("html") << Util::Html << true;
        QTest::newRow("multipart html") << Util::MultipartHtml << true;
    }

    void relatedImageHiddenOnlyForHtml()
    {
        QFETCH(Util::HtmlMode, mode);
        QFETCH(bool, hidden);
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("related.eml"));
        ArborelTest::TestObjectTreeSource source;
        source.mPreferredMode = mode;
        NodeHelper nodeHelper;
        ObjectTreeParser otp(&source, &nodeHelper);
        otp.parseObjectTree(message.get());
        const ZuvoMime::Content *image
            = message->content(ZuvoMime::ContentIndex(QStringLiteral("2.2")));
        QVERIFY(image);
        // In the HTML modes the picture appears inside the HTML, so listing it again would show it
        // twice. In the plain modes no HTML is displayed to hold it, and hiding it would keep it
        // from the reader. It counts as embedded in all four modes, because that follows from the
        // structure and not from the mode.
        QCOMPARE(nodeHelper.isNodeDisplayedHidden(image), hidden);
        QCOMPARE(nodeHelper.isNodeDisplayedEmbedded(image), true);
    }

    void onlyThisNode()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("mixed.eml"));
        SimpleObjectTreeSource source;
        NodeHelper nodeHelper;
        {
            // This parser ends with the block while the node helper stays, so the marks checked at
            // the end are those of a parse whose parser is gone.
            ObjectTreeParser otp(&source, &nodeHelper);
            otp.parseObjectTree(message.get());
        }
        ZuvoMime::Content *second = message->contents().at(1);
        ObjectTreeParser otp(&source, &nodeHelper);
        // With true the walk stops at this node: its siblings are not in the tree and the list is
        // not marked as root. The index is still 2, counted in the whole message.
        otp.parseObjectTree(second, true);
        QCOMPARE(ArborelTest::dumpTree(otp.parsedPart().data()),
            QStringLiteral("MessagePartList(AttachmentMessagePart{att=2}(MessagePart))"));
        // The siblings keep their marks from the first parse.
        QVERIFY(nodeHelper.nodeProcessed(message->contents().at(2)));
    }

    void nodeHelperOwnership()
    {
        SimpleObjectTreeSource source;
        // QPointer turns null when the object it watches is deleted, so the test can see the
        // deletion without touching freed memory.
        QPointer<NodeHelper> owned;
        {
            ObjectTreeParser otp(&source);
            owned = otp.nodeHelper();
            QVERIFY(owned);
        }
        QVERIFY(!owned);

        // On the stack, so a parser that deleted it would bring the test down. Both the parser it
        // was given to and that parser's copy end before it does.
        NodeHelper borrowed;
        {
            ObjectTreeParser otp(&source, &borrowed);
            ObjectTreeParser copy(otp);
            QCOMPARE(copy.nodeHelper(), &borrowed);
        }
        {
            // On the heap so that it can be deleted while the parser made from it, sub, still
            // exists.
            auto *otp = new ObjectTreeParser(&source);
            QPointer<NodeHelper> helper = otp->nodeHelper();
            {
                ObjectTreeParser copy(*otp);
            }
            // A copy never deletes the node helper.
            QVERIFY(helper);
            ObjectTreeParser sub(otp);
            QCOMPARE(sub.nodeHelper(), helper.data());
            // The parser that made the helper takes it along. The one built from its pointer
            // shares the helper without keeping it alive, so it must not use the helper once the
            // first parser is gone.
            delete otp;
            QVERIFY(!helper);
        }
    }

    void processResultStates()
    {
        NodeHelper nodeHelper;
        ZuvoMime::Content node;
        // A state unlike the default, so that both leaving it alone and overwriting it can be seen
        // below.
        nodeHelper.setSignatureState(&node, PelorinMsgFullySigned);
        ProcessResult untouched(&nodeHelper);
        untouched.adjustCryptoStatesOfNode(&node);
        QCOMPARE(nodeHelper.signatureState(&node), PelorinMsgFullySigned);

        // Setting one state makes the result write both. Only the encryption state is set here,
        // yet the node's signature state goes from fully signed to not signed. A result in which
        // nothing was set, as above, leaves the node as it was.
        ProcessResult partial(&nodeHelper);
        partial.setInlineEncryptionState(PelorinMsgPartiallyEncrypted);
        partial.adjustCryptoStatesOfNode(&node);
        QCOMPARE(nodeHelper.encryptionState(&node), PelorinMsgPartiallyEncrypted);
        QCOMPARE(nodeHelper.signatureState(&node), PelorinMsgNotSigned);
    }

    void simpleSourceDefaults()
    {
        SimpleObjectTreeSource source;
        QCOMPARE(source.decryptMessage(), false);
        QCOMPARE(source.preferredMode(), Util::Html);
        QVERIFY(source.overrideCodecName().isEmpty());
        QCOMPARE(source.autoImportKeys(), true);
        QCOMPARE(source.bodyPartFormatterFactory(), BodyPartFormatterFactory::instance());
        // Telling the source which mode was shown does not change the mode it prefers. Otherwise
        // the outcome for one message would decide how the next one is displayed.
        source.setHtmlMode(Util::MultipartPlain, { Util::MultipartPlain });
        QCOMPARE(source.preferredMode(), Util::Html);
    }

    void overrideCodec()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("charsets.eml"));
        SimpleObjectTreeSource source;
        // The override beats the charset declared in the message. In Latin-1 the é of "Café" is
        // the single byte 0xE9; in UTF-8 that byte opens a sequence of three, and the space after
        // it cannot continue one, so the letter is lost.
        source.setOverrideCodecName("utf-8");
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        // The Latin-1 bytes read as UTF-8 are no longer "Café".
        QVERIFY(!otp.plainTextContent().contains(QStringLiteral("Café")));

        source.setOverrideCodecName("x-unknown-codec");
        ObjectTreeParser unknown(&source);
        unknown.parseObjectTree(message.get());
        // A codec name that is not known gives no text at all, with no return to the declared
        // charset. This differs from an unknown charset declared by a part, which
        // charsetsOfAttachments shows to be read as UTF-8.
        QVERIFY(unknown.plainTextContent().isEmpty());
    }

    void charsetsOfAttachments()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("charsets.eml"));
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        const auto parts = otp.parsedPart()->subParts().at(0)->subParts();
        QCOMPARE(parts.size(), 4);
        // Read with the charset of this attachment and not with that of the message's text, which
        // is a different part.
        QCOMPARE(parts.at(1)->text(), QStringLiteral("Привет"));
        // An unknown charset is read as UTF-8.
        QCOMPARE(parts.at(2)->text().trimmed(), QStringLiteral("plain words"));
    }

    void brokenStructureDoesNotCrash()
    {
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("broken.eml"));
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        QVERIFY(otp.parsedPart());
        // The damage further down must not cost the reader the part that is in order, nor may
        // pieces of the broken ones end up in the text.
        QCOMPARE(otp.plainTextContent().trimmed(), QStringLiteral("First part, fine."));
        // The multipart that never uses its boundary is kept as an attachment, its text with it.
        bool kept = false;
        // A std::function and not a plain auto lambda, because the function calls itself and a
        // lambda cannot use its own auto variable before the type is known.
        std::function<void(const MessagePart *)> find = [&](const MessagePart *part) {
            const auto attachment = qobject_cast<const AttachmentMessagePart *>(part);
            kept = kept
                || (attachment && attachment->content()->body().contains("no parts in here"));
            for (const auto &child : part->subParts()) {
                find(child.data());
            }
        };
        find(otp.parsedPart().data());
        QVERIFY(kept);
    }

    void deepNestingDoesNotCrash()
    {
        // Thousands of nested multiparts: the walk gives up at some depth instead of overflowing.
        QByteArray data = "From: a@example.org\nSubject: deep\nMIME-Version: 1.0\nContent-Type: "
                          "multipart/mixed; boundary=\"b0\"\n\n";
        // The loop opens b1 to b3000 inside b0 and closes none of them, so the text lies 3001
        // multiparts deep. Getting back from the parse with a part is the whole test; what the
        // tree looks like is left to tooDeepPartsAreAttachments.
        const int depth = 3000;
        for (int i = 0; i < depth; ++i) {
            data += "--b" + QByteArray::number(i) + "\nContent-Type: multipart/mixed; boundary=\"b"
                + QByteArray::number(i + 1) + "\"\n\n";
        }
        data += "--b" + QByteArray::number(depth) + "\nContent-Type: text/plain\n\ndeep text\n";
        const auto message = ArborelTest::messageFromBytes(data);
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        QVERIFY(otp.parsedPart());
    }

    // Containers nested past the MIME layer's depth limit stay bytes; the reader still sees them
    // as an attachment holding the rest of the message, never nothing.
    void tooDeepPartsAreAttachments_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("levels");
        const auto multiparts = [](int depth) {
            // The shallow text comes first in b0, followed by the chain of nested multiparts. It
            // shows that giving up on the deep branch does not take the rest of the message with
            // it.
            QByteArray data = "From: a@example.org\nSubject: deep\nMIME-Version: 1.0\n"
                              "Content-Type: multipart/mixed; boundary=\"b0\"\n\n"
                              "--b0\nContent-Type: text/plain\n\nshallow text\n";
            for (int i = 0; i < depth; ++i) {
                data += "--b" + QByteArray::number(i)
                    + "\nContent-Type: multipart/mixed; boundary=\"b" + QByteArray::number(i + 1)
                    + "\"\n\n";
            }
            return data + "--b" + QByteArray::number(depth)
                + "\nContent-Type: text/plain\n\ndeep text\n";
        };
        const auto messages = [](int depth) {
            QByteArray data = "From: a@example.org\nSubject: deep\nMIME-Version: 1.0\n"
                              "Content-Type: multipart/mixed; boundary=\"b\"\n\n"
                              "--b\nContent-Type: text/plain\n\nshallow text\n--b\n";
            // Each round ends within the head of the message it has just opened, and the next
            // round's Content-Type continues that head. With depth 2, level 0 has its Subject and
            // then message/rfc822, and level 1 has its Subject and then the text/plain added after
            // the loop.
            for (int i = 0; i < depth; ++i) {
                data += "Content-Type: message/rfc822\n\nSubject: level " + QByteArray::number(i)
                    + "\n";
            }
            return data + "Content-Type: text/plain\n\ndeep text\n--b--\n";
        };
        // 45 lies a little past the limit and 1000 far past it; the result must be the same for
        // both. Together with the row for 30 this puts the limit somewhere from 30 up to below 45,
        // so a change of it within that range needs no change here.
        QTest::newRow("multiparts 45 deep") << multiparts(45) << 45;
        QTest::newRow("multiparts 1000 deep") << multiparts(1000) << 1000;
        QTest::newRow("attached messages 45 deep") << messages(45) << 45;
        QTest::newRow("attached messages 1000 deep") << messages(1000) << 1000;
        // Within the limit the containers are walked as any other.
        QTest::newRow("multiparts 30 deep") << multiparts(30) << 30;
    }

    void tooDeepPartsAreAttachments()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, levels);
        const auto message = ArborelTest::messageFromBytes(data);
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        QVERIFY(otp.parsedPart());
        QList<const AttachmentMessagePart *> attachments;
        std::function<void(const MessagePart *)> collect = [&](const MessagePart *part) {
            const auto attachment = qobject_cast<const AttachmentMessagePart *>(part);
            // The deep text can itself come out as an attachment when the walk reaches it, since
            // the shallow text is already the message's text. Leaving text types out means that
            // what is collected are containers that were not opened.
            if (attachment && !attachment->content()->contentType()->isMediatype("text")) {
                attachments << attachment;
            }
            for (const auto &child : part->subParts()) {
                collect(child.data());
            }
        };
        collect(otp.parsedPart().data());
        const QString text = otp.plainTextContent();
        QVERIFY2(text.contains(QLatin1String("shallow text")), qPrintable(text));
        if (levels <= 30) {
            QVERIFY(attachments.isEmpty());
            return;
        }
        // One attachment for the whole unopened rest, not one for each level below the limit.
        QCOMPARE(attachments.size(), 1);
        const AttachmentMessagePart *attachment = attachments.first();
        QVERIFY(attachment->neverDisplayInline());
        QVERIFY(attachment->content()->body().contains("deep text"));
        // An attachment that exists but is marked hidden would leave the reader unaware that part
        // of the message was not opened.
        QVERIFY(!otp.nodeHelper()->isNodeDisplayedHidden(attachment->content()));
    }

    void mutatedMailDoesNotCrash()
    {
        // The fixtures, cut and spliced with MIME syntax at random (fixed seed, so every run sees
        // the same messages), parsed twice with one node helper as the viewer does, with every
        // property the renderer reads. Under the sanitizer build this also checks memory use.
        static const char *const tokens[]
            = { "--", "\n", "Content-Type: multipart/mixed; boundary=\"b\"\n",
                  "Content-Type: message/rfc822\n", "--b\n", "--b--\n",
                  "Content-Type: text/plain\n", "--__--__--\n\nMessage:", "X-Mailman-Version: 1\n",
                  "filename=\"../../x\"", "Content-Type: multipart/alternative; boundary=b\n",
                  "Content-Transfer-Encoding: base64\n", "\r\n",
                  "Content-Type: application/octet-stream\n", "_____________" };
        // Sorted by name because the random numbers pick files by position. In another order the
        // same seed would produce other messages, and a failure could not be repeated.
        const QStringList files
            = QDir(QStringLiteral(ZUVO_TEST_DATA_DIR))
                  .entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name);
        QList<QByteArray> seeds;
        for (const QString &name : files) {
            QFile file(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            seeds << file.readAll();
        }
        QRandomGenerator random(20261231);
        const QString tmp = QDir::tempPath();
        // Taken before the loop so that directories left by something else do not count against
        // this test. The comparison at the end then finds those that this run did not clean up.
        const QStringList dirsBefore
            = QDir(tmp).entryList({ QStringLiteral("pelorin_vistrel_*") }, QDir::Dirs);
        for (int i = 0; i < 300; ++i) {
            QByteArray data = seeds.at(random.bounded(int(seeds.size())));
            const int mutations = 1 + random.bounded(8);
            for (int m = 0; m < mutations; ++m) {
                // Removals can empty the message, and bounded() needs a limit above zero, so an
                // empty message gets position 0 without asking. The upper limit itself is not
                // drawn, which keeps pos on an existing byte.
                const int pos = data.isEmpty() ? 0 : random.bounded(int(data.size()));
                switch (random.bounded(4)) {
                case 0:
                    data.insert(pos, tokens[random.bounded(int(std::size(tokens)))]);
                    break;
                case 1:
                    // Takes out 0 to 63 bytes. Near the end fewer may be left; remove() then cuts
                    // the message off at pos, which also gives truncated mails.
                    data.remove(pos, random.bounded(64));
                    break;
                case 2:
                    if (!data.isEmpty()) {
                        data[pos] = char(random.bounded(256));
                    }
                    break;
                default:
                    // Copies up to 199 bytes from elsewhere in the same message, which can repeat
                    // boundaries and heads or put them inside one another. qMax keeps the limit at
                    // 1 for an empty message, where mid() returns nothing.
                    data.insert(pos,
                        data.mid(random.bounded(qMax(1, int(data.size()))), random.bounded(200)));
                    break;
                }
            }
            const auto message = ArborelTest::messageFromBytes(data);
            ArborelTest::TestObjectTreeSource source;
            // Draws 0 to 4, so the runs also reach the plain, HTML and calendar choices, which the
            // trees above number 2 to 4.
            source.mPreferredMode = static_cast<Util::HtmlMode>(random.bounded(5));
            NodeHelper helper;
            // The second round uses the marks and extra contents that the first left in the
            // helper, but no longer its temporary files, which are removed at the end of each
            // round.
            for (int round = 0; round < 2; ++round) {
                ObjectTreeParser otp(&source, &helper);
                otp.parseObjectTree(message.get());
                QVERIFY(otp.parsedPart());
                readEverything(otp.parsedPart().data());
                // The caller owns the merged message, hence the unique_ptr; without it each of the
                // 600 rounds would leave one behind.
                std::unique_ptr<ZuvoMime::Message> merged(
                    helper.messageWithExtraContent(message.get()));
                QVERIFY(merged);
                helper.removeTempFiles();
            }
        }
        // Lets work that is still queued in the event loop run before the directories are
        // compared, so that a late clean-up is not taken for a leftover.
        QCoreApplication::processEvents();
        QCOMPARE(
            QDir(tmp).entryList({ QStringLiteral("pelorin_vistrel_*") }, QDir::Dirs), dirsBefore);
    }

    void emptyMultipartYieldsNoPart()
    {
        const auto message
            = ArborelTest::messageFromBytes("From: a@example.org\nMIME-Version: 1.0\nContent-Type: "
                                            "multipart/mixed; boundary=\"x\"\n\nno parts here\n");
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        // The boundary x does not occur in the body, so there are no children to walk. The caller
        // still gets a part to work with, whereas a null node leaves it without one.
        QVERIFY(otp.parsedPart());
    }

    void alternativeChildren_data()
    {
        QTest::addColumn<QByteArray>("children");
        QTest::addColumn<QList<Util::HtmlMode>>("modes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isHtml");
        QTest::newRow("calendar only")
            << QByteArray("--a\nContent-Type: text/calendar\n\nBEGIN:VCALENDAR\nEND:VCALENDAR\n")
            << QList<Util::HtmlMode> { Util::MultipartIcal } << QString() << false;
        QTest::newRow("related as html")
            << QByteArray("--a\nContent-Type: text/plain\n\nplain\n--a\nContent-Type: "
                          "multipart/related; boundary=\"r\"\n\n"
                          "--r\nContent-Type: text/html\n\n<p>x</p>\n--r--\n")
            << QList<Util::HtmlMode> { Util::MultipartPlain, Util::MultipartHtml }
            << QStringLiteral("plain") << true;
        // No child suits any of the modes, so the list of modes is empty and the text too. The
        // test takes the empty list as its sign to expect the warning and the fallback.
        QTest::newRow("nothing recognised")
            << QByteArray("--a\nContent-Type: application/pdf\n\n%PDF\n")
            << QList<Util::HtmlMode> {} << QString() << false;
    }

    void alternativeChildren()
    {
        QFETCH(QByteArray, children);
        QFETCH(QList<Util::HtmlMode>, modes);
        QFETCH(QString, text);
        QFETCH(bool, isHtml);
        const auto message
            = ArborelTest::messageFromBytes("From: a@example.org\nMIME-Version: 1.0\nContent-Type: "
                                            "multipart/alternative; boundary=\"a\"\n\n"
                + children + "--a--\n");
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        if (modes.isEmpty()) {
            // Has to be set before the part is built, because the warning comes from the
            // constructor. It covers one message and fails the test if that message does not come,
            // so the parse further down needs its own.
            QTest::ignoreMessage(QtWarningMsg, "no valid nodes");
        }
        // Built directly, without a walk, so that modes, text and isHtml are seen as the part
        // itself works them out before any formatter decides whether to use it.
        AlternativeMessagePart part(&otp, message.get(), Util::Html);
        QCOMPARE(part.availableModes(), modes);
        QCOMPARE(part.text().trimmed(), text);
        QCOMPARE(part.isHtml(), isHtml);
        QVERIFY(part.subParts().isEmpty());

        // Without a usable child the formatter falls back to parsing the children as a list.
        ObjectTreeParser parser(&source);
        if (modes.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, "no valid nodes");
        }
        parser.parseObjectTree(message.get());
        const QByteArray className
            = parser.parsedPart()->subParts().first()->metaObject()->className();
        // An alternative with no usable child would show nothing. As an ordinary multipart its
        // children, here the PDF, remain within reach of the reader.
        QCOMPARE(className,
            modes.isEmpty() ? QByteArray("Arborel::MimeMessagePart")
                            : QByteArray("Arborel::AlternativeMessagePart"));
    }

    void mailmanDetection_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("digest");
        // Lower case on purpose: the name of the mailer has to be recognised however it is
        // written.
        QTest::newRow("x-mailer in lower case") << QByteArray("X-Mailer: mailman/2.1\n") << true;
        QTest::newRow("x-mailman-version") << QByteArray("X-Mailman-Version: 2.1.39\n") << true;
        QTest::newRow("other mailer") << QByteArray("X-Mailer: Pelorin\n") << false;
        QTest::newRow("no list headers") << QByteArray() << false;
    }

    void mailmanDetection()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, digest);
        // Two delimiters cut this into three pieces: the topics, message 1 and the footer after
        // the underscores. That is where the 3 in the check of the extra contents comes from. The
        // body is the same in all rows, so the headers alone decide whether it is cut.
        const QByteArray body = "Topics\n\n--__--__--\n\nMessage: 1\nSubject: "
                                "one\n\nfirst\n\n--__--__--\n\n_____________\nfooter\n";
        const auto message = ArborelTest::messageFromBytes(
            "From: list@example.org\nContent-Type: text/plain\n" + headers + "\n" + body);
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        const QByteArray className
            = otp.parsedPart()->subParts().first()->metaObject()->className();
        QCOMPARE(className,
            digest ? QByteArray("Arborel::MessagePartList")
                   : QByteArray("Arborel::TextMessagePart"));
        // The pieces are kept by the node helper as extra contents of the message and are not
        // added to it. The message itself stays text/plain, as the next check shows, and can still
        // be stored or forwarded as it came.
        QCOMPARE(otp.nodeHelper()->extraContents(message.get()).size(), digest ? 3 : 0);
        QCOMPARE(message->contentType(false)->mimeType(), QByteArray("text/plain"));
    }

    void commentRepeatingLabelIsEmpty()
    {
        // The second part has the same words as name and as description.
        const auto message = ArborelTest::messageFromBytes(
            "From: a@example.org\nMIME-Version: 1.0\nContent-Type: multipart/mixed; "
            "boundary=\"c\"\n\n"
            "--c\nContent-Type: text/plain\n\nbody\n"
            "--c\nContent-Type: text/plain; name=\"list.txt\"\nContent-Description: "
            "list.txt\n\nitems\n--c--\n");
        SimpleObjectTreeSource source;
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        const auto attachment = otp.parsedPart()->subParts().first()->subParts().at(1);
        QCOMPARE(attachment->property("label").toString(), QStringLiteral("list.txt"));
        QCOMPARE(attachment->property("hasLabel").toBool(), true);
        // Label and comment are shown for the same attachment, so a description that repeats the
        // name would print it twice. In mixed.eml the two differ and the comment is kept.
        QVERIFY(attachment->property("comment").toString().isEmpty());
    }

    void bodyPartWithoutParser()
    {
        NodeHelper helper;
        ZuvoMime::Content node;
        // The two null arguments are the parser and its process result. Code that receives such a
        // body part must be ready for null from each of the getters that depend on them, the
        // source and the memento included.
        PartNodeBodyPart part(nullptr, nullptr, &node, &node, &helper);
        QCOMPARE(part.content(), &node);
        QCOMPARE(part.topLevelContent(), &node);
        QCOMPARE(part.nodeHelper(), &helper);
        QVERIFY(!part.source());
        QVERIFY(!part.objectTreeParser());
        QVERIFY(!part.processResult());
        QVERIFY(!part.memento());
    }

    void topLevelTextPart()
    {
        auto root = QSharedPointer<MessagePartList>::create(nullptr);
        QVERIFY(!ObjectTreeParser::topLevelTextPart(root));
        // Put ahead of the list so that the search has to pass over a part that is not the text,
        // and then go one list down to find the one that is.
        auto attachment = QSharedPointer<AttachmentMessagePart>::create(nullptr, nullptr, false);
        auto list = QSharedPointer<MessagePartList>::create(nullptr);
        auto text = QSharedPointer<TextMessagePart>::create(nullptr, nullptr, false);
        list->appendSubPart(text);
        root->appendSubPart(attachment);
        root->appendSubPart(list);
        // The cast gives both sides the same pointer type, which QCOMPARE requires.
        QCOMPARE(ObjectTreeParser::topLevelTextPart(root), text.staticCast<MessagePart>());
    }

    void renderInternalTextAndLinks()
    {
        MessagePartList list(nullptr);
        QVERIFY(list.renderInternalText().isEmpty());
        list.appendSubPart(MessagePart::Ptr::create(nullptr, QStringLiteral("a")));
        list.appendSubPart(MessagePart::Ptr::create(nullptr, QStringLiteral("b")));
        // The texts are joined as they are, with no separator: "a" and "b" give "ab". Line breaks
        // between parts have to come from the parts themselves.
        QCOMPARE(list.text(), QStringLiteral("ab"));
        // text() gathers from the sub parts, plaintextContent() does not, so the two cannot be
        // swapped for one another on a list.
        QVERIFY(list.plaintextContent().isEmpty());
        // Appending also sets the way back up: the sub part now knows the list as its parent.
        QCOMPARE(list.subParts().first()->parentPart(), &list);
        QVERIFY(list.attachmentIndex().isEmpty());
        QVERIFY(!list.isAttachment());
    }
};

// The class is declared in a .cpp file, so the meta-object code made by moc has to be included
// after it, as is done below. Without it the program would not link.
ZUVO_TEST_CORE_MAIN(ObjectTreeParserTest)
#include "tst_objecttreeparser.moc"
