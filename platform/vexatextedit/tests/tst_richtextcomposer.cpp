// The composer editor of the platform: modes, quoted lines, the clean and wrapped plain text,
// the formatting check, the image store and both markup builders over real documents.
#include "vexatextedit/markupdirector.h"
#include "vexatextedit/plaintextmarkupbuilder.h"
#include "vexatextedit/richtextcomposer.h"
#include "vexatextedit/richtextcomposercontroler.h"
#include "vexatextedit/richtextcomposerimages.h"
#include "vexatextedit/texthtmlbuilder.h"

#include "testsupport/testenvironment.h"

#include "spelvin/highlighter.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace VexaTextEdit;

namespace
{
// Runs the document through the director into a fresh builder, so no text carries over between
// calls. The builder is declared first because the director holds a pointer to it and must be
// destroyed before it.
QString plainOf(QTextDocument *document)
{
    PlainTextMarkupBuilder builder;
    MarkupDirector director(&builder);
    director.processDocument(document);
    return builder.getResult();
}

// The HTML twin of plainOf(): the same walk over the document with the other builder, so both
// outputs can be compared for one input.
QString htmlOf(QTextDocument *document)
{
    TextHTMLBuilder builder;
    MarkupDirector director(&builder);
    director.processDocument(document);
    return builder.getResult();
}
}

// Qt Test runs the private slots one after another, and a slot ending in _data supplies the rows
// for the slot of the same name. The tests build their own editors and documents, so none depends
// on another having run. Because this Q_OBJECT class lives in a .cpp file, the generated moc file
// has to be included at the end.
class RichTextComposerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows give the input HTML, the exact plain text expected, and pieces that must occur
    // somewhere in the HTML output. An empty list of pieces leaves the plain text and the general
    // checks in markupBuilders().
    void markupBuilders_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("htmlParts");

        // Paragraphs with their default margins are set apart by a blank line in plain text; the
        // row with zero margins further down expects a single line break instead.
        QTest::newRow("paragraphs")
            << QStringLiteral("<p>one</p><p>two</p>") << QStringLiteral("one\n\ntwo")
            << QStringList { QStringLiteral(">one</p>\n"), QStringLiteral(">two</p>\n") };
        QTest::newRow("bold italic") << QStringLiteral("<p>a <b>bold</b> and <i>slanted</i></p>")
                                     << QStringLiteral("a *bold* and /slanted/")
                                     << QStringList { QStringLiteral("<strong>bold</strong>"),
                                            QStringLiteral("<em>slanted</em>") };
        QTest::newRow("underline strike")
            << QStringLiteral("<p><u>under</u> <s>gone</s></p>") << QStringLiteral("_under_ -gone-")
            << QStringList { QStringLiteral("<u>under</u>"), QStringLiteral("<s>gone</s>") };
        QTest::newRow("nested bold italic")
            << QStringLiteral("<p><b>x<i>y</i></b></p>") << QStringLiteral("*x**/y/*")
            << QStringList { QStringLiteral("<strong>x</strong><strong><em>y</em></strong>") };
        // Plain text keeps the link's words and puts the address after them in brackets, ahead of
        // the full stop that follows the link.
        QTest::newRow("link") << QStringLiteral(
            "<p>see <a href=\"https://example.org/\">the site</a>.</p>")
                              << QStringLiteral("see the site [https://example.org/].")
                              << QStringList { QStringLiteral(
                                     "<a href=\"https://example.org/\">the site</a>") };
        // Words and address are the same here, so the address must appear once, without the
        // bracketed repeat.
        QTest::newRow("link shown as its url")
            << QStringLiteral("<p><a href=\"https://a.example/\">https://a.example/</a></p>")
            << QStringLiteral("https://a.example/") << QStringList {};
        // Items follow one another without a blank line, while the paragraph after the list is set
        // apart by one.
        QTest::newRow("bullet list")
            << QStringLiteral("<ul><li>one</li><li>two</li></ul><p>after</p>")
            << QStringLiteral("* one\n* two\n\nafter")
            << QStringList { QStringLiteral(
                   "<ul style=\"list-style-type:disc;\">\n<li>one</li>\n<li>two</li>\n</ul>\n") };
        QTest::newRow("numbered list")
            << QStringLiteral("<ol><li>one</li><li>two</li><li>three</li></ol>")
            << QStringLiteral("1. one\n2. two\n3. three")
            << QStringList { QStringLiteral("<ol style=\"list-style-type:decimal;\">") };
        // The inner list is indented by two blanks and has its own numbering; "c" must return to
        // the outer bullets. The HTML piece checks that the inner list is closed before the outer
        // one goes on.
        QTest::newRow("nested list")
            << QStringLiteral("<ul><li>a<ol><li>b</li></ol></li><li>c</li></ul>")
            << QStringLiteral("* a\n  1. b\n* c")
            << QStringList { QStringLiteral("</ol>\n<li>c</li>") };
        // setHtml() decodes the entities, so the builders receive the bare characters. The HTML
        // builder has to escape them again, quotes included, while plain text shows them as they
        // are.
        QTest::newRow("escaping") << QStringLiteral("<p>&lt;b&gt; &amp; \"q\"</p>")
                                  << QStringLiteral("<b> & \"q\"")
                                  << QStringList { QStringLiteral(
                                         "&lt;b&gt; &amp; &quot;q&quot;") };
        // A font size has no plain-text marker, so the plain result is the bare word; the same
        // holds for the colour in the next row.
        QTest::newRow("font size")
            << QStringLiteral("<p><span style=\"font-size:18pt\">big</span></p>")
            << QStringLiteral("big")
            << QStringList { QStringLiteral("<span style=\"font-size:18pt;\">big</span>") };
        QTest::newRow("colour") << QStringLiteral("<p><span style=\"color:#ff0000\">red</span></p>")
                                << QStringLiteral("red")
                                << QStringList { QStringLiteral(
                                       "<span style=\"color:#ff0000;\">red</span>") };
        // Qt keeps a <br> as a line separator inside one block, so this must come out as a line
        // break within the paragraph and not as two paragraphs.
        QTest::newRow("line break")
            << QStringLiteral("<p>one<br>two</p>") << QStringLiteral("one\ntwo")
            << QStringList { QStringLiteral("one<br />two") };
        // The style is Qt's own mark for an empty paragraph. The HTML gets a non-breaking space in
        // it, since a paragraph without content would collapse when displayed; the plain text has
        // one blank line between a and b.
        QTest::newRow("empty paragraph")
            << QStringLiteral("<p>a</p><p style=\"-qt-paragraph-type:empty;\"><br /></p><p>b</p>")
            << QStringLiteral("a\n\nb") << QStringList { QStringLiteral(">&nbsp;</p>") };
        // Browsers collapse runs of ordinary blanks, so the HTML must keep the non-breaking ones,
        // whereas plain text turns them into three normal blanks.
        QTest::newRow("blank runs")
            << QStringLiteral("<p>a&nbsp;&nbsp;&nbsp;b</p>") << QStringLiteral("a   b")
            << QStringList { QStringLiteral("a&nbsp;&nbsp;&nbsp;b") };
        // Plain text separates cells by tabs and rows by line breaks, and the expected text also
        // has a line break before and after the table.
        QTest::newRow("table") << QStringLiteral(
            "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>")
                               << QStringLiteral("\na\tb\nc\td\n")
                               << QStringList { QStringLiteral("<table>\n<tr><td>"),
                                      QStringLiteral("</td></tr>\n</table>") };
        QTest::newRow("rule") << QStringLiteral("<p>a</p><hr><p>b</p>")
                              << QStringLiteral("a\n\n--------------------\n\nb")
                              << QStringList { QStringLiteral("<hr") };
        QTest::newRow("header") << QStringLiteral("<h2>Title</h2><p>x</p>")
                                << QStringLiteral("Title\n\nx")
                                << QStringList { QStringLiteral("<h2>Title</h2>") };
        // Without margins the paragraphs sit directly below each other, so one line break replaces
        // the blank line seen in the first row.
        QTest::newRow("lines without space between")
            << QStringLiteral("<p style=\"margin:0\">one</p><p style=\"margin:0\">two</p>")
            << QStringLiteral("one\ntwo") << QStringList {};
        // The blank line between the two quoted paragraphs carries a bare ">" with no trailing
        // blank, which keeps the quote in one piece. The blank lines around the quote stay
        // unmarked.
        QTest::newRow("quote") << QStringLiteral(
            "<p>answer</p><blockquote><p>quoted</p><p>more</p></blockquote><p>after</p>")
                               << QStringLiteral("answer\n\n> quoted\n>\n> more\n\nafter")
                               << QStringList { QStringLiteral("<blockquote>\n<p"),
                                      QStringLiteral(">more</p>\n</blockquote>\n<p") };
        // The number of ">" signs follows the depth: "two" gets ">>", and the separating lines
        // next to it carry the outer level's single ">". The last HTML piece expects zero side
        // margins on a paragraph back in the outer quote, where the blockquote element already
        // provides the indent.
        QTest::newRow("nested quote")
            << QStringLiteral("<blockquote><p>one</p><blockquote><p>two</p></blockquote><p>three</"
                              "p></blockquote><p>out</p>")
            << QStringLiteral("> one\n>\n>> two\n>\n> three\n\nout")
            << QStringList { QStringLiteral(">one</p>\n<blockquote>\n<p"),
                   QStringLiteral(">two</p>\n</blockquote>\n<p"),
                   QStringLiteral(
                       "margin-left:0px;margin-right:0px;\">three</p>\n</blockquote>\n<p") };
        // Qt makes header cells bold by itself, and the plain text must not mark that: "k" and "v"
        // stay bare, while the explicit bold in the body cell becomes *a*.
        QTest::newRow("table with header and border")
            << QStringLiteral("<table border=\"1\" "
                              "cellpadding=\"3\"><tr><th>k</th><th>v</th></tr><tr><td><b>a</b></"
                              "td><td>1</td></tr></table>")
            << QStringLiteral("\nk\tv\n*a*\t1\n")
            << QStringList { QStringLiteral(
                                 "<table border=\"1\" style=\"border-collapse:collapse;\" "
                                 "cellpadding=\"3\">"),
                   QStringLiteral("<tr><th>"), QStringLiteral("</th></tr>"),
                   QStringLiteral("<tr><td><p") };
        QTest::newRow("centred") << QStringLiteral("<p align=\"center\">mid</p>")
                                 << QStringLiteral("mid")
                                 << QStringList { QStringLiteral("text-align:center;") };
    }

    void markupBuilders()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QFETCH(QStringList, htmlParts);
        QTextDocument document;
        document.setHtml(html);
        // Plain text is compared as a whole, so a stray blank or line break fails the row. The
        // HTML is searched for pieces, which leaves style attributes outside those pieces free to
        // differ.
        QCOMPARE(plainOf(&document), plain);
        const QString result = htmlOf(&document);
        for (const QString &part : std::as_const(htmlParts)) {
            QVERIFY2(result.contains(part), qPrintable(result));
        }
        // The result has to be a fragment that can be placed inside a larger body, so it may not
        // bring its own document tags.
        QVERIFY(!result.contains(QLatin1String("<html")));
        QVERIFY(!result.contains(QLatin1String("<body")));
    }

    void emptyDocumentGivesNothing()
    {
        QTextDocument document;
        QCOMPARE(plainOf(&document), QString());
        // A null document must give an empty string like a document without text, not a crash.
        QCOMPARE(htmlOf(nullptr), QString());
    }

    void modes()
    {
        RichTextComposer editor;
        QSignalSpy spy(&editor, &RichTextComposer::textModeChanged);
        QCOMPARE(editor.textMode(), RichTextComposer::Plain);
        editor.activateRichText();
        // The second call finds the editor already in rich mode and must not emit textModeChanged
        // again, hence the count of 1 below.
        editor.activateRichText();
        QCOMPARE(editor.textMode(), RichTextComposer::Rich);
        QCOMPARE(spy.count(), 1);
        editor.setHtml(QStringLiteral("<p><b>bold</b> text</p>"));
        QVERIFY(editor.composerControler()->isFormattingUsed());
        editor.switchToPlainText();
        QCOMPARE(editor.textMode(), RichTextComposer::Plain);
        // The text of the plain alternative.
        QCOMPARE(editor.toPlainText(), QStringLiteral("*bold* text"));
        // isFormattingUsed() returns false at once in plain mode, so the editor goes back to rich
        // mode to prove that the formatting itself is gone. The asterisks left by the switch are
        // ordinary characters and do not count.
        editor.activateRichText();
        QVERIFY(!editor.composerControler()->isFormattingUsed());
    }

    void formattingUsed_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("used");
        // Qt gives paragraphs top and bottom margins on import. The check looks at the left margin
        // and not at these, so ordinary paragraphs do not count as formatted.
        QTest::newRow("plain text") << QStringLiteral("<p>just text</p><p>two</p>") << false;
        QTest::newRow("bold") << QStringLiteral("<p><b>x</b></p>") << true;
        QTest::newRow("italic") << QStringLiteral("<p><i>x</i></p>") << true;
        QTest::newRow("link") << QStringLiteral("<p><a href=\"http://x.example\">x</a></p>")
                              << true;
        QTest::newRow("list") << QStringLiteral("<ul><li>x</li></ul>") << true;
        // A table is a child frame of the document's root frame, so the answer is found before a
        // single block is examined.
        QTest::newRow("table") << QStringLiteral("<table><tr><td>x</td></tr></table>") << true;
        QTest::newRow("centred") << QStringLiteral("<p align=\"center\">x</p>") << true;
        QTest::newRow("colour") << QStringLiteral("<p><span style=\"color:#00ff00\">x</span></p>")
                                << true;
        QTest::newRow("size") << QStringLiteral("<p><span style=\"font-size:20pt\">x</span></p>")
                              << true;
        // The quoted words have no character formatting; the block format marks the quote, so this
        // row depends on blockFormatUsed().
        QTest::newRow("quote") << QStringLiteral(
            "<p>answer</p><blockquote><p>quoted</p></blockquote>")
                               << true;
    }

    void formattingUsed()
    {
        QFETCH(QString, html);
        QFETCH(bool, used);
        RichTextComposer editor;
        // Rich mode has to come first, since in plain mode the answer is false whatever the
        // document holds and the rows expecting true would fail.
        editor.activateRichText();
        editor.setHtml(html);
        QCOMPARE(editor.composerControler()->isFormattingUsed(), used);
    }

    void quotedLines_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("default prefix") << QStringLiteral("> ") << QStringLiteral("> text") << true;
        // A bare ">" counts as a quote even when the prefix set on the editor is a different one.
        QTest::newRow("bare >") << QStringLiteral("| ") << QStringLiteral(">text") << true;
        QTest::newRow("own prefix") << QStringLiteral("| ") << QStringLiteral("| text") << true;
        QTest::newRow("indented") << QStringLiteral("> ") << QStringLiteral("  > text") << true;
        // The sign has to stand at the start of the line, after leading blanks at most; one in the
        // middle is ordinary text.
        QTest::newRow("plain") << QStringLiteral("> ") << QStringLiteral("text > not") << false;
        QTest::newRow("empty") << QStringLiteral("> ") << QString() << false;
    }

    void quotedLines()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, line);
        QFETCH(bool, quoted);
        RichTextComposer editor;
        editor.setQuotePrefixName(prefix);
        QCOMPARE(editor.isLineQuoted(line), quoted);
    }

    void cleanPlainText()
    {
        RichTextComposer editor;
        // Covers three replacements in one string: the non-breaking space becomes a blank, the
        // soft hyphen vanishes so that b and c join, and the line separator becomes a line break.
        editor.setPlainText(QStringLiteral("a") + QChar(QChar::Nbsp) + QStringLiteral("b")
            + QChar(0x00ad) + QStringLiteral("c") + QChar(QChar::LineSeparator)
            + QStringLiteral("d"));
        QCOMPARE(editor.composerControler()->toCleanPlainText(), QStringLiteral("a bc\nd"));
        // Text passed as an argument is cleaned in place of the editor's own. The blank at the end
        // stays, because cleaning converts characters and does not trim.
        QCOMPARE(
            editor.composerControler()->toCleanPlainText(QStringLiteral("x") + QChar(QChar::Nbsp)),
            QStringLiteral("x "));
    }

    void wrappedPlainText()
    {
        RichTextComposer editor;
        // This mode makes toWrappedPlainText() break by counting characters instead of reading the
        // lines of the layout.
        editor.setLineWrapMode(QTextEdit::FixedColumnWidth);
        editor.setLineWrapColumnOrWidth(20);
        editor.resize(800, 400);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setPlainText(
            QStringLiteral("the quick brown fox jumps over the lazy dog again and again\nshort"));
        QCoreApplication::processEvents();
        const QString wrapped = editor.composerControler()->toWrappedPlainText();
        const QStringList lines = wrapped.split(QLatin1Char('\n'));
        // At 20 columns the first paragraph becomes "the quick brown fox", "jumps over the lazy"
        // and "dog again and again", 19 characters each; with "short" that makes four lines.
        QVERIFY2(lines.size() > 3, qPrintable(wrapped));
        QCOMPARE(lines.last(), QStringLiteral("short"));
        for (const QString &line : lines) {
            QVERIFY2(line.size() <= 20, qPrintable(line));
            QVERIFY(!line.endsWith(QLatin1Char(' ')));
        }
        // No word is lost or split by the wrapping.
        QCOMPARE(QStringList(lines.mid(0, lines.size() - 1)).join(QLatin1Char(' ')),
            QStringLiteral("the quick brown fox jumps over the lazy dog again and again"));

        // This document was never shown in an editor. The given document replaces the editor's own
        // text, yet the editor's wrap mode and column still apply; both lines are shorter than 20
        // and stay as they are.
        QTextDocument unlaid;
        unlaid.setPlainText(QStringLiteral("one\ntwo"));
        QCOMPARE(
            editor.composerControler()->toWrappedPlainText(&unlaid), QStringLiteral("one\ntwo"));
    }

    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("wrapped");
        QTest::newRow("short") << QStringLiteral("a b c") << 10 << QStringLiteral("a b c");
        // The search runs back from index 10 and finds the blank at index 8, so "aaa bbbb" is cut
        // off and the remaining seven characters fit.
        QTest::newRow("at the last blank")
            << QStringLiteral("aaa bbbb cc dddd") << 10 << QStringLiteral("aaa bbbb\ncc dddd");
        // The blank sits at index 10, so the piece before it is exactly 10 long. The search has to
        // start at the column itself; starting one lower would break after "aaaa".
        QTest::newRow("exactly the column")
            << QStringLiteral("aaaa bbbbb cc") << 10 << QStringLiteral("aaaa bbbbb\ncc");
        // After "go" there is no blank within the first 10 characters, so the search goes forward
        // to the one behind the 29-character address, which stays unbroken on its own line.
        QTest::newRow("long word stays whole")
            << QStringLiteral("go https://example.org/very/long now") << 10
            << QStringLiteral("go\nhttps://example.org/very/long\nnow");
        QTest::newRow("long first word")
            << QStringLiteral("abcdefghijklmno p") << 5 << QStringLiteral("abcdefghijklmno\np");
        // The cut falls at index 6 inside the run of blanks. It is widened both ways, back to
        // index 4 and on to index 8, so neither piece keeps a blank.
        QTest::newRow("blank runs at the break")
            << QStringLiteral("aaaa    bbbb") << 6 << QStringLiteral("aaaa\nbbbb");
        // The three leading blanks count towards the width but are no place to break: the cut is
        // at index 8, leaving a first piece of exactly 8 characters.
        QTest::newRow("indent kept")
            << QStringLiteral("   aa bb cc") << 8 << QStringLiteral("   aa bb\ncc");
        // The marks "> " take 2 of the 10 columns and leave 8 for words. The cut comes after "aaa
        // bbb", and the marks are written again before the rest.
        QTest::newRow("quote marks repeated")
            << QStringLiteral("> aaa bbb ccc ddd") << 10 << QStringLiteral("> aaa bbb\n> ccc ddd");
        // Here the marks take 3 columns and leave 7, which "aaa bbb" fills exactly, giving a first
        // line of 10 characters.
        QTest::newRow("nested quote")
            << QStringLiteral(">> aaa bbb ccc") << 10 << QStringLiteral(">> aaa bbb\n>> ccc");
        // Existing line breaks are kept and their lines wrapped separately, so the empty line
        // survives and "cc" is not joined with what follows.
        QTest::newRow("lines apart")
            << QStringLiteral("aa bb cc\n\ndd ee") << 5 << QStringLiteral("aa bb\ncc\n\ndd ee");
        // A column of zero or less switches wrapping off and returns the text unchanged.
        QTest::newRow("no wrap") << QStringLiteral("aa bb cc") << 0 << QStringLiteral("aa bb cc");
    }
    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QTEST(RichTextComposerControler::wrapText(text, column), "wrapped");
    }

    // The fixed column wraps at blanks, whatever the font makes of the line.
    void wrappedAtFixedColumn()
    {
        RichTextComposer editor;
        editor.setLineWrapMode(QTextEdit::FixedColumnWidth);
        editor.setLineWrapColumnOrWidth(78);
        QStringList words;
        for (int i = 0; i < 40; ++i) {
            words << QStringLiteral("word%1").arg(i);
        }
        editor.setPlainText(words.join(QLatin1Char(' ')));
        const QStringList lines
            = editor.composerControler()->toWrappedPlainText().split(QLatin1Char('\n'));
        // The first line holds word0 to word11 in 73 characters, as one more would make 80. The
        // next two take eleven six-letter words each, 76 characters, and the last six words form
        // the fourth line.
        QCOMPARE(lines.size(), 4);
        for (const QString &line : lines) {
            QVERIFY2(line.size() <= 78 && !line.endsWith(QLatin1Char(' ')), qPrintable(line));
        }
        QCOMPARE(lines.join(QLatin1Char(' ')), words.join(QLatin1Char(' ')));
    }

    void imagesLoadedAndShown()
    {
        RichTextComposer editor;
        editor.activateRichText();
        editor.setHtml(
            QStringLiteral("<p>logo: <img src=\"logo.png\"> and <img src=\"other.png\"></p>"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        RichTextComposerImages *images = editor.composerImages();
        images->loadImage(image, QStringLiteral("logo.png"), QStringLiteral("logo.png"));
        // Loading the same name again must not add a record, so the store holds one image after
        // this call.
        images->loadImage(image, QStringLiteral("logo.png"), QStringLiteral("logo.png"));
        // No image in the document is called missing.png, yet the picture is stored, which gives
        // two loaded images of which one is shown. The document's other.png has no record at this
        // point and is not reported.
        images->loadImage(image, QStringLiteral("missing.png"), QStringLiteral("unused.png"));
        QCOMPARE(images->loadedImages().size(), 2);
        const ImageList shown = images->embeddedImages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->imageName, QStringLiteral("logo.png"));
        QVERIFY(shown.first()->contentID.contains(QLatin1Char('@')));
        QImage decoded;
        // The stored bytes are base64 text, so they are decoded before being read as PNG; the size
        // check proves that the picture survived the round trip.
        QVERIFY(decoded.loadFromData(QByteArray::fromBase64(shown.first()->image), "PNG"));
        QCOMPARE(decoded.size(), QSize(4, 4));
        // Both records come from the same picture, but the ids must still differ, since references
        // are told apart by them.
        QVERIFY(images->loadedImages().at(1)->contentID != shown.first()->contentID);

        // A second name pointed at a loaded image makes the document show it under that name.
        images->loadImage(image, QStringLiteral("other.png"), QStringLiteral("unused.png"));
        QCOMPARE(images->embeddedImages().size(), 2);
        const QByteArray html = RichTextComposerImages::imageNamesToContentIds(
            "<img src=\"logo.png\">", images->embeddedImages());
        // The list passed in holds two images and the HTML names one of them; the record without a
        // matching reference must leave the text alone.
        QCOMPARE(html, "<img src=\"cid:" + shown.first()->contentID.toUtf8() + "\">");
    }

    void formattingCommands()
    {
        RichTextComposer editor;
        editor.setPlainText(QStringLiteral("hello world"));
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        // The editor is still in plain mode here; the command itself switches it to rich mode
        // before applying the format.
        editor.composerControler()->setTextBold(true);
        QCOMPARE(editor.textMode(), RichTextComposer::Rich);
        QCOMPARE(plainOf(editor.document()), QStringLiteral("*hello* world"));
        // Bold adds no characters to the document, since the asterisks exist in the builder's
        // output alone, so "world" is still found at positions 6 to 11.
        cursor.setPosition(6);
        cursor.setPosition(11, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        // The empty text argument keeps the selected word as the link's text instead of replacing
        // it.
        editor.composerControler()->updateLink(QStringLiteral("https://world.example/"), QString());
        QCOMPARE(
            plainOf(editor.document()), QStringLiteral("*hello* world [https://world.example/]"));
        // The dialog is opened without blocking, so the call returns at once and the test can look
        // for it by object name among the editor's children, retrying until it appears.
        editor.composerControler()->manageLink();
        QTRY_VERIFY(editor.findChild<QWidget *>(QStringLiteral("linkdialog")));
    }

    void spellChecking()
    {
        RichTextComposer editor;
        QVERIFY(!editor.highlighter());
        // The language is set while no highlighter exists, so the editor has to remember it and
        // hand it to the one created when checking is switched on.
        editor.setSpellCheckingLanguage(QStringLiteral("de_DE"));
        editor.setCheckSpellingEnabled(true);
        QVERIFY(editor.highlighter());
        QCOMPARE(editor.highlighter()->currentLanguage(), QStringLiteral("de_DE"));
        editor.setCheckSpellingEnabled(false);
        QVERIFY(!editor.highlighter());
    }

    void processModifyTextIsConsulted()
    {
        class Swallowing : public RichTextComposer
        {
        public:
            int seen = 0;

        protected:
            bool processModifyText(QKeyEvent *event) override
            {
                // Counts the calls to show that the hook sees each of the three keys, including
                // the one it swallows. Returning true for X keeps that key from the editor, while
                // "a" and "b" go on to be typed.
                ++seen;
                return event->key() == Qt::Key_X;
            }
        };
        Swallowing editor;
        QTest::keyClicks(&editor, QStringLiteral("axb"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("ab"));
        QCOMPARE(editor.seen, 3);
    }
};

ZUVO_TEST_GUI_MAIN(RichTextComposerTest)
#include "tst_richtextcomposer.moc"
