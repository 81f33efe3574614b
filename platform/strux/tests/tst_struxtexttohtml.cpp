/*
 * Checks the HTML made from a line of plain text, mostly by comparing whole strings, so that a
 * change in escaping, link ends or blanks shows at once. Further tests cover what single examples
 * cannot: very long lines, long runs of closing parentheses, the length limits on both sides, and
 * random mixtures of awkward fragments. The data driven tests take their rows from the function of
 * the same name ending in _data. The random test does not know the right result; it removes the
 * markup the converter may write and looks for raw characters in the rest.
 */
#include "strux/struxtexttohtml.h"
#include "testsupport/testenvironment.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using Strux::StruxTextToHtml;

class StruxTextToHtmlTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("expected");
        QTest::newRow("escaping") << "a < b && \"c\" > d" << 0
                                  << "a &lt; b &amp;&amp; &quot;c&quot; &gt; d";
        QTest::newRow("script") << "<script>alert(1)</script>" << 0
                                << "&lt;script&gt;alert(1)&lt;/script&gt;";
        // The ampersand is escaped both in the link target and in the visible text, and the full
        // stop that ends the sentence stays outside the link.
        QTest::newRow("http link")
            << "see https://example.org/a?b=1&c=2." << 0
            << "see <a "
               "href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>.";
        // The scheme is added to the target only; the visible text stays as it was typed.
        QTest::newRow("www link") << "www.example.org" << 0
                                  << "<a href=\"http://www.example.org\">www.example.org</a>";
        // A closing parenthesis belongs to the link only if its opening one does. Here it was
        // opened before the link and stays outside; in the next row both are inside and are kept.
        QTest::newRow("link in brackets")
            << "(see http://example.org/x)" << 0
            << "(see <a href=\"http://example.org/x\">http://example.org/x</a>)";
        QTest::newRow("balanced parenthesis kept")
            << "http://example.org/wiki/A_(b)" << 0
            << "<a href=\"http://example.org/wiki/A_(b)\">http://example.org/wiki/A_(b)</a>";
        // A raw quote would end the href attribute and let the rest of the text become attributes,
        // so the link stops before it and the quote is escaped.
        QTest::newRow("quote ends the link")
            << "http://example.org/\"onclick=\"x" << 0
            << "<a href=\"http://example.org/\">http://example.org/</a>&quot;onclick=&quot;x";
        // An apostrophe right before the link makes the next apostrophe its end. Without one in
        // front, an apostrophe can be part of the link, as the o'brien row of
        // closingParentheses_data shows.
        QTest::newRow("quoted link ends at its quote")
            << "x='http://example.org/a')+y" << 0
            << "x='<a href=\"http://example.org/a\">http://example.org/a</a>')+y";
        QTest::newRow("angle bracket ends the link")
            << "<http://example.org/>" << 0
            << "&lt;<a href=\"http://example.org/\">http://example.org/</a>&gt;";
        // Blanks outside ASCII end a link like an ordinary one, and they come out unchanged. This
        // row uses U+00A0, the next U+3000.
        QTest::newRow("no-break space ends the link")
            << QStringLiteral("http://example.org/a\u00a0b") << 0
            << QStringLiteral("<a href=\"http://example.org/a\">http://example.org/a</a>\u00a0b");
        QTest::newRow("ideographic space ends the link")
            << QStringLiteral("http://example.org/a\u3000\u4f1a") << 0
            << QStringLiteral(
                   "<a href=\"http://example.org/a\">http://example.org/a</a>\u3000\u4f1a");
        QTest::newRow("address")
            << "mail ann.lee@example.org now" << 0
            << "mail <a href=\"mailto:ann.lee@example.org\">ann.lee@example.org</a> now";
        // The address inside is not linked a second time; scheme and address form one link.
        QTest::newRow("mailto link")
            << "mailto:bob@example.org" << 0
            << "<a href=\"mailto:bob@example.org\">mailto:bob@example.org</a>";
        QTest::newRow("bare scheme") << "http:// and www." << 0 << "http:// and www.";
        // Blanks in a run alternate, starting with an ordinary one: two become ordinary and
        // non-breaking, three become ordinary, non-breaking, ordinary. The line can still wrap at
        // the ordinary ones.
        QTest::newRow("spaces preserved")
            << "a  b   c" << int(StruxTextToHtml::PreserveSpaces) << "a &nbsp;b &nbsp; c";
        // At the start of the line even a single blank has to be non-breaking, as HTML drops an
        // ordinary one there.
        QTest::newRow("leading space") << " x" << int(StruxTextToHtml::PreserveSpaces) << "&nbsp;x";
        QTest::newRow("tab") << "a\tb" << int(StruxTextToHtml::PreserveSpaces)
                             << "a&nbsp;&nbsp;&nbsp;&nbsp;b";
        QTest::newRow("spaces folded without the flag") << "a  b" << 0 << "a  b";
        QTest::newRow("smiley") << "fine :-)" << int(StruxTextToHtml::ReplaceSmileys)
                                << QStringLiteral(
                                       "fine <span class=\"smiley\" title=\":-)\">🙂</span>");
        // A smiley with letters directly around it is left as text.
        QTest::newRow("no smiley inside words")
            << "a:)b" << int(StruxTextToHtml::ReplaceSmileys) << "a:)b";
        // The marker characters stay visible inside the tags.
        QTest::newRow("emphasis") << "*bold* /it/ _under_" << int(StruxTextToHtml::HighlightText)
                                  << "<b>*bold*</b> <i>/it/</i> <u>_under_</u>";
        // Text with angle brackets between the markers is escaped but gets no bold tag.
        QTest::newRow("emphasis of escaped text")
            << "*<x>*" << int(StruxTextToHtml::HighlightText) << "*&lt;x&gt;*";
        // The target holds only the plus sign and the digits; the blanks remain in the visible
        // number.
        QTest::newRow("phone") << "call +49 30 123456" << int(StruxTextToHtml::ConvertPhoneNumbers)
                               << "call <a href=\"tel:+4930123456\">+49 30 123456</a>";
        // The digits of a date or a time are not dialled.
        QTest::newRow("date and time of a quote line")
            << "On Sat, 21 Dec 2024 18:59:55 +0000, Alice wrote:"
            << int(StruxTextToHtml::ConvertPhoneNumbers)
            << "On Sat, 21 Dec 2024 18:59:55 +0000, Alice wrote:";
        QTest::newRow("dates with dashes and slashes")
            << "from 2024-12-21 to 21/12/2024 or 12-21-24"
            << int(StruxTextToHtml::ConvertPhoneNumbers)
            << "from 2024-12-21 to 21/12/2024 or 12-21-24";
        // The time must neither be taken into the number nor keep the number after it from being
        // found.
        QTest::newRow("phone after a time")
            << "at 18:59 030 1234567" << int(StruxTextToHtml::ConvertPhoneNumbers)
            << "at 18:59 <a href=\"tel:0301234567\">030 1234567</a>";
        QTest::newRow("line breaks")
            << "a\nb" << int(StruxTextToHtml::PreserveLineBreaks) << "a<br />b";
        // 0x36 is 0x02 + 0x04 + 0x10 + 0x20, every option except PreserveLineBreaks.
        QTest::newRow("no line break added") << "a" << 0x36 << "a";
    }
    void convert()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QString, expected);
        QCOMPARE(StruxTextToHtml::convertToHtml(text, flags, 4096, 512), expected);
    }

    // A line of many links: each is found and none is lost to its neighbours, whatever came
    // before it on the line (an address next to a link, a phone number inside an address).
    void manyLinksOnOneLine_data()
    {
        QTest::addColumn<QString>("piece");
        // The number of links expected from one piece. Each piece ends with a blank, so that
        // repeated copies do not run into each other.
        QTest::addColumn<int>("links");
        QTest::newRow("addresses") << "alice@example.org, " << 1;
        QTest::newRow("link then address") << "http://example.org/a?x=1 bob@example.org; " << 2;
        // The whole piece could be read as a link and its end as an address; only one link may
        // come out, since links cannot be nested.
        QTest::newRow("address holding a link") << "http://x.example/a@y.example " << 1;
        QTest::newRow("phone, address, link") << "+49 30 1234567 c@d.example www.example.org " << 3;
        // The 13 digits would do for a phone number, but they belong to the address and must not
        // get a link of their own.
        QTest::newRow("phone digits inside an address") << "4930123456789@example.org " << 1;
        QTest::newRow("parenthesised link") << "(http://example.org/a_(b)) " << 1;
    }
    void manyLinksOnOneLine()
    {
        QFETCH(QString, piece);
        QFETCH(int, links);
        const int flags = StruxTextToHtml::ConvertPhoneNumbers | StruxTextToHtml::PreserveSpaces;
        // The piece is converted alone first, so a failure here lies in the piece itself and a
        // later one in the repetition.
        const QString one = StruxTextToHtml::convertToHtml(piece, flags, 4096, 512);
        QCOMPARE(one.count(QLatin1String("<a href=")), links);
        // The longest row gives a line of 210,000 characters (42 times 5000). Rescanning the line
        // for each link would make this test very slow.
        const int repeat = 5000;
        const QString line
            = StruxTextToHtml::convertToHtml(piece.repeated(repeat), flags, 4096, 512);
        QCOMPARE(line.count(QLatin1String("<a href=")), links * repeat);
        QCOMPARE(line.count(QLatin1String("</a>")), links * repeat);
        // Blanks between the pieces may be written either way; the links and the text are the
        // same as for one piece.
        QString normalisedOne = one;
        normalisedOne.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        QString normalisedLine = line;
        normalisedLine.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        QCOMPARE(normalisedLine, normalisedOne.repeated(repeat));
    }

    // Trailing punctuation and unbalanced closing parentheses leave the link, however many.
    void closingParentheses_data()
    {
        QTest::addColumn<QString>("text");
        // The target of the first link. What follows that link is not compared.
        QTest::addColumn<QString>("href");
        QTest::newRow("one extra") << "http://a.example/(x))"
                                   << "http://a.example/(x)";
        QTest::newRow("balanced") << "http://a.example/((x))"
                                  << "http://a.example/((x))";
        // The full stop goes first, which leaves the unbalanced parenthesis at the end, and that
        // goes too.
        QTest::newRow("with a full stop") << "http://a.example/x)."
                                          << "http://a.example/x";
        // The link ends at the unbalanced parenthesis even though more characters follow; they
        // stay text.
        QTest::newRow("unbalanced inside the run") << "http://a.example/x)y"
                                                   << "http://a.example/x";
        // No quote opens this link, yet the apostrophe stays out, as it stands right before the
        // unbalanced parenthesis where the link has to end.
        QTest::newRow("code after a quoted link") << "http://a.example/js/hdr-subj')}catch(e){}"
                                                  << "http://a.example/js/hdr-subj";
        QTest::newRow("braces") << "http://a.example/a{b}"
                                << "http://a.example/a";
        QTest::newRow("bar, backslash, caret, backtick")
            << "http://a.example/a|b http://c.example/\\d^`"
            << "http://a.example/a";
        QTest::newRow("apostrophe inside an unquoted link") << "http://a.example/o'brien"
                                                            << "http://a.example/o'brien";
        // All 100,000 extra parentheses have to stay outside the link. Counting the balance anew
        // for each one removed would take time with the square of their number.
        QTest::newRow("a hundred thousand")
            << QStringLiteral("http://a.example/(x)") + QString(100000, QLatin1Char(')'))
            << "http://a.example/(x)";
    }
    void closingParentheses()
    {
        QFETCH(QString, text);
        QFETCH(QString, href);
        // The URL limit is raised far above the 100,020 characters of the longest row, so the
        // parentheses alone decide where a link ends.
        const QString html = StruxTextToHtml::convertToHtml(text, 0, 1000000, 512);
        // Both places marked %1 get the same target. The message on failure is cut to 200
        // characters because the output can be huge.
        QVERIFY2(html.startsWith(QStringLiteral("<a href=\"%1\">%1</a>").arg(href)),
            qPrintable(html.left(200)));
    }

    void lengthLimits()
    {
        // 19 characters and 100 letters make 119: over the limit of 50, well under 4096.
        const QString longUrl
            = QStringLiteral("http://example.org/") + QString(100, QLatin1Char('a'));
        QVERIFY(
            !StruxTextToHtml::convertToHtml(longUrl, 0, 50, 512).contains(QLatin1String("<a ")));
        QVERIFY(
            StruxTextToHtml::convertToHtml(longUrl, 0, 4096, 512).contains(QLatin1String("<a ")));
        // 60 letters and the 12 characters of the domain part make 72: over 40, under 512.
        const QString longAddress = QString(60, QLatin1Char('x')) + QStringLiteral("@example.org");
        QVERIFY(!StruxTextToHtml::convertToHtml(longAddress, 0, 4096, 40)
                     .contains(QLatin1String("<a ")));
        QVERIFY(StruxTextToHtml::convertToHtml(longAddress, 0, 4096, 512)
                    .contains(QLatin1String("<a ")));
    }

    // Whatever the input, no '<', '>' or '"' of the text survives outside the markup written here.
    void neverUnescaped()
    {
        // Fragments that start, end or break up links, emphasis, smileys and numbers, so that
        // joining them at random puts special characters in the middle of markup.
        static const QStringList pieces { QStringLiteral("<"), QStringLiteral(">"),
            QStringLiteral("&"), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral(" "),
            QStringLiteral("  "), QStringLiteral("\t"), QStringLiteral("http://"),
            QStringLiteral("www."), QStringLiteral("a@b.c"), QStringLiteral("mailto:"),
            QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("_"), QStringLiteral(":-)"),
            QStringLiteral("+49 30 1234"), QStringLiteral("x"), QStringLiteral("("),
            QStringLiteral(")"), QStringLiteral("."), QStringLiteral("script"),
            QStringLiteral("=") };
        // Attribute values may hold no quote or angle bracket here. If a raw one gets into a
        // target, the tag does not match, stays in the text and fails the check below.
        static const QRegularExpression ownMarkup(
            QStringLiteral("<a href=\"[^\"<>]*\">|</a>|</?[biu]>|<span class=\"smiley\" "
                           "title=\"[^\"<>]*\">|</span>"));
        // The fixed seed gives the same texts in each run, so a failure can be repeated.
        QRandomGenerator random(20240101);
        for (int round = 0; round < 3000; ++round) {
            QString text;
            // The upper bound is exclusive: 1 to 19 fragments.
            const int count = random.bounded(1, 20);
            for (int i = 0; i < count; ++i) {
                text += pieces.at(random.bounded(int(pieces.size())));
            }
            // 0 to 63, so any combination of the options can come up, along with the bit 0x08 that
            // none of them uses.
            const int flags = random.bounded(0x40);
            QString html = StruxTextToHtml::convertToHtml(text, flags, 4096, 512);
            html.remove(ownMarkup);
            html.remove(QStringLiteral("<br />"));
            QVERIFY2(!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('>'))
                    && !html.contains(QLatin1Char('"')),
                qPrintable(text + QStringLiteral(" -> ") + html));
        }
    }
};

ZUVO_TEST_CORE_MAIN(StruxTextToHtmlTest)
#include "tst_struxtexttohtml.moc"
