// Whole pages for fixture messages, compared with the golden files in data/golden/. After a
// deliberate change of the markup, regenerate them with
//   VISTREL_REGENERATE_GOLDEN=1 ctest -R tst_renderpages
// and review the difference before committing it.
#include "rendertestutil.h"
#include "testsupport/testenvironment.h"

#include "vistrel/render/attachmentstrategy.h"
#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelperbase.h"
#include "vistrel/render/defaultrenderer.h"

#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"

#include "zuvomime/message.h"

#include <QTest>

namespace
{
// Records what the renderer hands to the page head and body tag.
class RecordingWriter : public Vistrel::BufferedHtmlWriter
{
public:
    // The three overrides only store their arguments and leave the page text alone, so what they
    // receive is missing from the page renderPage() returns and has to be checked through these
    // fields. A second call to either setter replaces the first value.
    void setExtraHead(const QString &extraHead) override { mExtraHead = extraHead; }
    void setStyleBody(const QString &styleBody) override { mStyleBody = styleBody; }
    void embedPart(const QByteArray &contentId, const QString &url) override
    {
        // A list rather than a map, so that a part registered twice shows up as two entries and
        // fails the size check in relatedImageIsEmbedded().
        mEmbedded.append(qMakePair(contentId, url));
    }

    QString mExtraHead;
    QString mStyleBody;
    QList<QPair<QByteArray, QString>> mEmbedded;
};

// The settings of one renderPage() call. A test changes only the fields it is about and relies on
// these defaults for the rest, so changing a default changes what several tests render.
struct RenderOptions
{
    Arborel::Util::HtmlMode mode = Arborel::Util::Normal;
    const Vistrel::AttachmentStrategy *strategy = Vistrel::AttachmentStrategy::smart();
    bool expandQuotes = false;
    int levelQuote = 1;
    bool printing = false;
    bool loadExternal = false;
};

// Parses the message, then writes one complete page in order: the head, the rendered parts, the
// closing tags. The caller keeps its writer and can read the recorded values from it afterwards.
QByteArray renderPage(const std::shared_ptr<ZuvoMime::Message> &message,
    const RenderOptions &options, RecordingWriter *writer)
{
    // The parser is given a pointer to this object, so the source is declared first and destroyed
    // last. The same order holds for the CSS helper and the renderer below.
    Arborel::SimpleObjectTreeSource source;
    source.setPreferredMode(options.mode);
    Arborel::ObjectTreeParser parser(&source);
    // Takes a raw pointer; the caller's shared pointer keeps the message alive until the page is
    // finished.
    parser.parseObjectTree(message.get());

    Vistrel::CSSHelperBase cssHelper(nullptr);
    writer->begin();
    // The head text also opens the body, which is why the literal written at the end closes both
    // "body" and "html".
    writer->write(cssHelper.htmlHead(Vistrel::HtmlHeadSettings()));
    Vistrel::DefaultRenderer renderer(&cssHelper);
    renderer.setAttachmentStrategy(options.strategy);
    renderer.setShowExpandQuotesMark(options.expandQuotes);
    renderer.setLevelQuote(options.levelQuote);
    renderer.setIsPrinting(options.printing);
    renderer.setHtmlLoadExternal(options.loadExternal);
    // A fixed header in place of a formatted one, so that the golden pages do not depend on how
    // the header of an inner message is laid out.
    renderer.setCreateMessageHeader([](ZuvoMime::Message *) {
        return QStringLiteral("<div class=\"header\">inner header</div>");
    });
    // Without a parsed part the page consists of the head and the closing tags alone; the renderer
    // is not called with null.
    if (parser.parsedPart()) {
        renderer.render(parser.parsedPart(), writer);
    }
    writer->write(QStringLiteral("</body></html>"));
    writer->end();
    return writer->data();
}
}

Q_DECLARE_METATYPE(const Vistrel::AttachmentStrategy *)

class RenderPagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The row's tag is passed to compareWithGolden() as the name of the expected page, so it must
    // be unique, and renaming a row means renaming its golden file too.
    void goldenPages_data()
    {
        QTest::addColumn<QString>("fixture");
        // The mode travels as an int, which QTest can store without registering the enum as a
        // metatype; goldenPages() casts it back.
        QTest::addColumn<int>("mode");
        // The strategy is given by name and looked up with AttachmentStrategy::create() when the
        // row runs.
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<bool>("expandQuotes");
        QTest::addColumn<int>("levelQuote");

        QTest::newRow("plain") << "plain.eml" << int(Arborel::Util::Normal) << "smart" << false
                               << 1;
        // Mail written without MIME headers: its body is the text, not an attachment.
        QTest::newRow("nomime") << "nomime.eml" << int(Arborel::Util::Normal) << "smart" << false
                                << 1;
        // This row and the next two render the same message and differ only in the quote settings:
        // false with 1, true with 1, and true with -1. A difference between their golden pages
        // therefore comes from those settings.
        QTest::newRow("quoted") << "quoted.eml" << int(Arborel::Util::Normal) << "smart" << false
                                << 1;
        QTest::newRow("quoted-collapsed")
            << "quoted.eml" << int(Arborel::Util::Normal) << "smart" << true << 1;
        QTest::newRow("quoted-marks")
            << "quoted.eml" << int(Arborel::Util::Normal) << "smart" << true << -1;
        // Same message as in the next row; only the mode changes, from Normal to Html.
        QTest::newRow("html-off") << "html.eml" << int(Arborel::Util::Normal) << "smart" << false
                                  << 1;
        QTest::newRow("html-on") << "html.eml" << int(Arborel::Util::Html) << "smart" << false << 1;
        QTest::newRow("alternative-plain")
            << "alternative.eml" << int(Arborel::Util::MultipartPlain) << "smart" << false << 1;
        QTest::newRow("alternative-html")
            << "alternative.eml" << int(Arborel::Util::MultipartHtml) << "smart" << false << 1;
        // A blank plain part gives way to the HTML one even when plain text is preferred.
        QTest::newRow("alternative-blank")
            << "alternative-blank.eml" << int(Arborel::Util::MultipartPlain) << "smart" << false
            << 1;
        // Without a child for the preferred mode the lowest mode's child is shown.
        QTest::newRow("alternative-plainonly")
            << "alternative-plainonly.eml" << int(Arborel::Util::MultipartHtml) << "smart" << false
            << 1;
        QTest::newRow("alternative-empty")
            << "alternative-empty.eml" << int(Arborel::Util::MultipartHtml) << "smart" << false
            << 1;
        QTest::newRow("encapsulated")
            << "encapsulated.eml" << int(Arborel::Util::Normal) << "smart" << false << 1;
        QTest::newRow("related-html")
            << "related.eml" << int(Arborel::Util::Html) << "smart" << false << 1;
        // Makes five rows, "attachments-iconic" to "attachments-headerOnly", each with a golden
        // page of its own. Adding a name here needs a further golden file.
        for (const char *strategy : { "iconic", "smart", "inlined", "hidden", "headerOnly" }) {
            // QTest copies the tag, so the temporary string behind qPrintable() need only last for
            // this statement.
            QTest::newRow(qPrintable(QStringLiteral("attachments-%1").arg(QLatin1String(strategy))))
                << "attachments.eml" << int(Arborel::Util::Normal) << strategy << false << 1;
        }
    }

    void goldenPages()
    {
        // The type and name in each QFETCH must match the column declared in goldenPages_data();
        // QTest checks this only at run time.
        QFETCH(QString, fixture);
        QFETCH(int, mode);
        QFETCH(QString, strategy);
        QFETCH(bool, expandQuotes);
        QFETCH(int, levelQuote);

        const auto message
            = VistrelTest::readMessage(ZuvoTest::dataFile(ZUVO_TEST_DATA_DIR, fixture));
        // Stops the row when the fixture could not be read, before renderPage() uses the message.
        QVERIFY(message);
        RenderOptions options;
        options.mode = static_cast<Arborel::Util::HtmlMode>(mode);
        options.strategy = Vistrel::AttachmentStrategy::create(strategy);
        options.expandQuotes = expandQuotes;
        options.levelQuote = levelQuote;
        RecordingWriter writer;
        const QByteArray page = renderPage(message, options, &writer);
        VistrelTest::compareWithGolden(
            QString::fromLatin1(QTest::currentDataTag()), QString::fromUtf8(page));
    }

    // With HTML display off the body's text is shown: every markup character of the text
    // escaped, one "<br>" per line, also for a body whose nesting a document model would not
    // survive.
    void htmlShownAsText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The entities must not be escaped twice: "&lt;b&gt;" in the body is expected as
        // "&lt;b&gt;", not as "&amp;lt;b&amp;gt;", while the bare quotes become "&quot;". The
        // paragraph boundary and the "<br>" each yield one "<br>", which makes three lines.
        QTest::newRow("lines and markup characters")
            << QByteArray("<p>a \"q\" &lt;b&gt; &amp;</p><p>line2<br>line3</p>")
            << "a &quot;q&quot; &lt;b&gt; &amp;<br>line2<br>line3\n";
        // 100000 repeats of four open tags give 400000 nested elements in about 2 MB of markup,
        // none of them closed. Only the word at the innermost level may be shown.
        QTest::newRow("deeply nested")
            << QByteArray("<div><table><tr><td>").repeated(100000) + "deep"
            << "deep\n";
    }
    void htmlShownAsText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        auto message = std::make_shared<ZuvoMime::Message>();
        // The empty line made by "\n\n" ends the header; everything after it is the body under
        // test. The content type makes the parser treat it as HTML.
        message->setContent("Content-Type: text/html; charset=utf-8\n\n" + body);
        message->parse();
        RenderOptions options;
        options.mode = Arborel::Util::Normal;
        RecordingWriter writer;
        const QString page = QString::fromUtf8(renderPage(message, options, &writer));
        // The expected text must directly follow the two breaks, so anything left over in front of
        // it, such as a remnant of a tag, fails the match. The failure message is cut to 2000
        // characters because a page could be very large.
        QVERIFY2(
            page.contains(QLatin1String("<br /><br />\n") + shown), qPrintable(page.left(2000)));
    }

    // What a message's own head may put into the viewer page's head.
    void htmlHeadIsSanitized()
    {
        const auto message = VistrelTest::readMessage(ZUVO_TEST_DATA("html.eml"));
        QVERIFY(message);
        RenderOptions options;
        options.mode = Arborel::Util::Html;
        RecordingWriter writer;
        // The returned page is dropped on purpose: the head and body style reach the writer
        // through its setters, not through the page text.
        renderPage(message, options, &writer);
        // Compared for equality rather than with contains(), so that anything else let through
        // from the message's head fails the test.
        QCOMPARE(writer.mExtraHead, QStringLiteral("<style>p { color: red; }</style>"));
        // The leading space belongs to the value: WebEnginePartHtmlWriter::end() inserts it right
        // after "<body", which turns "<body>" into "<body style="margin:0;color: blue;">".
        QCOMPARE(writer.mStyleBody, QStringLiteral(" style=\"margin:0;color: blue;\""));

        // A fresh writer, since the first one still holds the values of the HTML run and would
        // hide that none were set in this one.
        RecordingWriter plainWriter;
        options.mode = Arborel::Util::Normal;
        renderPage(message, options, &plainWriter);
        QVERIFY(plainWriter.mExtraHead.isEmpty());
        QVERIFY(plainWriter.mStyleBody.isEmpty());
    }

    // The note above an HTML part: the raw-source note whenever HTML display is off, the
    // external-references note while they are not loaded, nothing on paper.
    void htmlNotes_data()
    {
        // The "note" column holds the CSS class of the expected note, and an empty string stands
        // for no note at all. Between them the rows show that loading external references removes
        // only the external-references note, and that printing removes the note in both modes.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("loadExternal");
        QTest::addColumn<bool>("printing");
        QTest::addColumn<QString>("note");
        QTest::newRow("html off") << int(Arborel::Util::Normal) << false << false
                                  << "inlineMessageWarning";
        QTest::newRow("html off, external loaded")
            << int(Arborel::Util::Normal) << true << false << "inlineMessageWarning";
        QTest::newRow("html on") << int(Arborel::Util::Html) << false << false
                                 << "inlineMessageError";
        QTest::newRow("html on, external loaded")
            << int(Arborel::Util::Html) << true << false << QString();
        QTest::newRow("printing, html off")
            << int(Arborel::Util::Normal) << false << true << QString();
        QTest::newRow("printing, html on")
            << int(Arborel::Util::Html) << false << true << QString();
    }

    void htmlNotes()
    {
        QFETCH(int, mode);
        QFETCH(bool, loadExternal);
        QFETCH(bool, printing);
        QFETCH(QString, note);
        const auto message = VistrelTest::readMessage(ZUVO_TEST_DATA("html.eml"));
        QVERIFY(message);
        RenderOptions options;
        options.mode = static_cast<Arborel::Util::HtmlMode>(mode);
        options.loadExternal = loadExternal;
        options.printing = printing;
        RecordingWriter writer;
        const QString page = QString::fromUtf8(renderPage(message, options, &writer));
        // Cuts off the head, so that a class name in its style rules cannot pass for a note. The
        // tag is still a bare "<body>" here because RecordingWriter keeps the body style apart.
        const QString body = page.mid(page.indexOf(QLatin1String("<body>")));
        if (note.isEmpty()) {
            // The common prefix of both class names, so neither kind of note may appear.
            QVERIFY2(!body.contains(QLatin1String("inlineMessage")), qPrintable(body));
        } else {
            QVERIFY2(
                body.contains(QStringLiteral("<div class=\"%1\">").arg(note)), qPrintable(body));
        }
        // HTML off shows the text with its markup as text.
        QCOMPARE(body.contains(QLatin1String("Hello <b>Bob</b>")), mode == Arborel::Util::Html);
    }

    // A hidden image of a related multipart is registered for its "cid:" reference.
    void relatedImageIsEmbedded()
    {
        const auto message = VistrelTest::readMessage(ZUVO_TEST_DATA("related.eml"));
        QVERIFY(message);
        RenderOptions options;
        options.mode = Arborel::Util::Html;
        RecordingWriter writer;
        const QString page = QString::fromUtf8(renderPage(message, options, &writer));
        // Exactly one entry: a missing registration and a repeated one both fail. It also guards
        // the constFirst() calls below, which need a non-empty list.
        QCOMPARE(writer.mEmbedded.size(), 1);
        // The id is expected without angle brackets, the form in which a "cid:" URL names it.
        QCOMPARE(writer.mEmbedded.constFirst().first, QByteArray("logo@example.org"));
        QVERIFY(writer.mEmbedded.constFirst().second.startsWith(QLatin1String("file:///")));
        // The image's file name must be absent, since a hidden part gets no attachment label of
        // its own.
        QVERIFY(!page.contains(QLatin1String("logo.png")));
    }

    // Sender-controlled names and descriptions reach the page as text.
    void attachmentLabelsAreEscaped()
    {
        const auto message = VistrelTest::readMessage(ZUVO_TEST_DATA("attachments.eml"));
        QVERIFY(message);
        RenderOptions options;
        options.strategy = Vistrel::AttachmentStrategy::iconic();
        RecordingWriter writer;
        const QString page = QString::fromUtf8(renderPage(message, options, &writer));
        // The escaped name shows that the label was written at all; the two checks after it rule
        // out that the raw name or description slips in somewhere else on the page.
        QVERIFY(page.contains(QLatin1String("notes&lt;b&gt;.txt")));
        QVERIFY(!page.contains(QLatin1String("notes<b>")));
        QVERIFY(!page.contains(QLatin1String("<i>notes</i>")));
    }
};

ZUVO_TEST_GUI_MAIN(RenderPagesTest)

#include "tst_renderpages.moc"
