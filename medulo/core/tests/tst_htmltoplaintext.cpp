// The plain text of an HTML body: what a reader sees, line by line, for every kind of markup a
// mail carries, and hostile bodies of any size or nesting.
#include "testsupport/testenvironment.h"

#include "medulo/core/htmltoplaintext.h"

#include <QTest>

using Medulo::htmlToPlainText;

// Two data-driven tests that share one comparison: convert() covers the markup rules one at a
// time, hostileBodies() the same function on huge input. The output must match exactly, blanks,
// tabs and newlines included.
class HtmlToPlainTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convert_data()
    {
        // QTest stores plain literals in these columns as QString, read as UTF-8, which the
        // non-ASCII expectations rely on. QCOMPARE treats a null and an empty QString as equal, so
        // the "empty" row accepts either.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QString() << QString();
        // A block boundary gives one newline between texts and none at the start or end. Several
        // boundaries in a row still give one, as in "nested blocks", whereas every br counts: two
        // of them leave an empty line.
        QTest::newRow("paragraphs") << "<p>one</p><p>two</p>"
                                    << "one\ntwo";
        QTest::newRow("blanks at a block's edges go") << "<p>a </p>\n<p>\n b</p>"
                                                      << "a\nb";
        // The stray end tag </br> breaks the line too, like the other spellings.
        QTest::newRow("line breaks") << "a<br>b<BR/>c<br />d</br>e"
                                     << "a\nb\nc\nd\ne";
        QTest::newRow("empty lines of line breaks") << "a<br><br>b"
                                                    << "a\n\nb";
        QTest::newRow("blanks fold") << "  a \n\t b  \r\n"
                                     << "a b";
        QTest::newRow("inline markup")
            << "Hello <b>Bob</b>, <i>how</i>are <span style=\"x\">you</span>"
            << "Hello Bob, howare you";
        QTest::newRow("nested blocks")
            << "<h1>T</h1><div><div>a</div></div>b<blockquote>q</blockquote>"
            << "T\na\nb\nq";
        QTest::newRow("list") << "<ul><li>one<li>two</ul>after"
                              << "one\ntwo\nafter";
        // Cells are joined by a tab and rows by a newline. Blanks around and between cells vanish,
        // so "</th> <td>" leaves just the tab.
        QTest::newRow("table") << "<table><tr><td>Name</td><td> Value</td></tr>\n"
                                  "<tr><th>x</th> <td>y</td></tr></table>end"
                               << "Name\tValue\nx\ty\nend";
        // The newline right after <pre> is dropped, the indentation stays, and \r\n becomes \n.
        QTest::newRow("pre keeps blanks and lines") << "<pre>\n  a  b\r\n c</pre>d"
                                                    << "  a  b\n c\nd";
        // Script content is not read as markup: neither "a<b" nor the quoted "</p>" may open or
        // close anything before </script>.
        QTest::newRow("script and style go")
            << "<style>p { color: red }</style>x<script>if (a<b) document.write('</p>')</script>y"
            << "xy";
        QTest::newRow("end tag of a script in any case") << "<SCRIPT>x</ScRiPt >z"
                                                         << "z";
        // "</scripts>" merely begins with the right name, so the script runs on to the real end
        // tag and "b" is hidden as well.
        QTest::newRow("script end needs the whole name") << "<script>a</scripts>b</script>c"
                                                         << "c";
        QTest::newRow("unclosed script hides the rest") << "a<script>b<p>c"
                                                        << "a";
        QTest::newRow("head and title go")
            << "<html><head><title>T</title><meta charset=utf-8></head><body>b</body></html>"
            << "b";
        // "<!-->" and "<!--->" are complete, empty comments. Taken as openings, they would swallow
        // "d" and "e".
        QTest::newRow("comments") << "a<!-- <p>b</p> -->c<!-->d<!--->e"
                                  << "acde";
        QTest::newRow("unclosed comment") << "a<!-- b"
                                          << "a";
        QTest::newRow("doctype and processing instruction")
            << "<!DOCTYPE html><?xml version=\"1.0\"?>x"
            << "x";
        QTest::newRow("odd end tags") << "a</ x>b</>c"
                                      << "abc";
        // A > inside single or double quotes does not end the tag; otherwise pieces of the
        // attributes would show up as text.
        QTest::newRow("quoted > in attributes") << "<a title=\"x>y\" href='a>b' data-x=1>link</a>"
                                                << "link";
        QTest::newRow("tag cut off by the end") << "a<img alt=\"b>c"
                                                << "a";
        // A < followed by a blank or a digit starts no tag and is kept as text.
        QTest::newRow("lone angle brackets") << "a < b and 1<2 >"
                                             << "a < b and 1<2 >";
        QTest::newRow("long tag name") << "<" + QString(100, QLatin1Char('p')) + ">x"
                                       << "x";
        QTest::newRow("images leave nothing") << "a<img src=\"x.png\">b"
                                              << "ab";
        // The three é come from a named, a decimal and a hexadecimal reference. The hexadecimal
        // marker may be x or X, and a number above U+FFFF gives a full character.
        QTest::newRow("references")
            << "&amp;&lt;&gt;&quot;&apos;&eacute;&#233;&#xE9;&#X1F600;&euro;&mdash;"
            << QStringLiteral("&<>\"'ééé\U0001F600€—");
        // Unlike ordinary blanks, two in a row are not folded into one.
        QTest::newRow("no-break spaces stay") << "a&nbsp;&nbsp;b\u00a0c"
                                              << "a  b c";
        // Markup has to be recognised before references are decoded, or the decoded "<b>" would be
        // removed as a tag.
        QTest::newRow("a reference is text, not markup") << "&lt;b&gt;x&lt;/b&gt;"
                                                         << "<b>x</b>";
        QTest::newRow("no reference") << "&foo; & b &#; &#x; &"
                                      << "&foo; & b &#; &#x; &";
        // A decimal number ends at the first character that is no digit: "&#65b" is 65, an A,
        // followed by the letter b.
        QTest::newRow("reference without semicolon") << "&amp b &#65b"
                                                     << "& b Ab";
        QTest::newRow("C1 numbers are Windows-1252") << "&#150;&#147;x&#148;"
                                                     << "–“x”";
        // Zero, a surrogate and a number too large for any integer type in use become one U+FFFD
        // apiece, so the overflow must not wrap round to some other character.
        QTest::newRow("impossible numbers")
            << "&#0;&#xD800;&#99999999999999999999;" << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        // U+2028 and U+FFFC disappear without leaving a blank or a line break.
        QTest::newRow("separators a document would not show")
            << QStringLiteral("a\u2028b\uFFFCc") << "abc";
        QTest::newRow("mail body")
            << "<!DOCTYPE html>\n<html><head><style>p { color: red; }</style></head>\n"
               "<body style=\"margin:0\">\n<p>Hello <b>Bob</b> &amp; &lt;friends&gt;</p>\n"
               "<img src=\"http://tracker.example/pixel.gif\">\n</body></html>\n"
            << "Hello Bob & <friends>";
    }
    void convert()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(htmlToPlainText(html), text);
    }

    // Bodies built to make a document model work without end: the text comes out whole.
    void hostileBodies_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // The first row opens five tags per repeat, a million in all and none closed. A converter
        // that recursed once per open tag would risk running out of stack.
        const int depth = 200000;
        QTest::newRow("deeply nested tags")
            << QStringLiteral("<div><table><tr><td><b>").repeated(depth) + QStringLiteral("x")
            << "x";
        QTest::newRow("nested tags never closed, text on the way")
            << QStringLiteral("<span>w ").repeated(depth)
            << QStringLiteral("w ").repeated(depth).trimmed();
        QTest::newRow("repeated heads")
            << QStringLiteral("<head><title>t</title><style>p{}</style></head>").repeated(20000)
                + QStringLiteral("<p>body</p>")
            << "body";
        // The first opening hides everything after it. Searching for an end again from every later
        // opening would make the work grow with the square of the length.
        QTest::newRow("many open comments") << QStringLiteral("a<!--").repeated(depth) << "a";
        // The quotes pair up along the way, but no > ever follows, so the whole input is one
        // unfinished tag and yields nothing.
        QTest::newRow("many open quotes")
            << QStringLiteral("<a title=\"").repeated(depth) << QString();
        // Each row ends in a newline in the expected text except the last, hence chopped(1).
        QTest::newRow("many rows")
            << QStringLiteral("<tr><td>a</td><td>b</td></tr>").repeated(depth)
            << QStringLiteral("a\tb\n").repeated(depth).chopped(1);
        // Names that match no reference come back unchanged, ampersand included.
        QTest::newRow("many unknown references")
            << QStringLiteral("&abcdefghijklmnop").repeated(depth)
            << QStringLiteral("&abcdefghijklmnop").repeated(depth);
    }
    void hostileBodies()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(htmlToPlainText(html), text);
    }
};

// The class is defined in a .cpp file, so the moc output included below has to follow its
// definition.
ZUVO_TEST_CORE_MAIN(HtmlToPlainTextTest)
#include "tst_htmltoplaintext.moc"
