// Quote marking of plain text: levels, collapse and expand marks, paragraphs and directions.
#include "testsupport/testenvironment.h"

#include "vistrel/render/bufferedhtmlwriter.h"
#include "vistrel/render/csshelperbase.h"
#include "vistrel/render/quotes.h"
#include "vistrel/render/rendercontext.h"

#include <QTest>

using namespace Vistrel;

namespace
{
// Runs plain text through writeQuoteMarkedText() and compares the resulting HTML, and tests
// guessParagraphBreak() directly. The context here is a stub with fixed answers except for two
// settings, the collapse marks and the quote level limit, which quoteMarked() fills in before each
// run. Data-driven slots compare whole outputs or block depths for many short texts, while the
// other slots look for fragments in the output of longer ones. Levels count from zero in the limit
// and in the links, but the CSS classes count from one, so a line with a single marker is level 0
// and gets "quotelevel1".
class TestContext : public RenderContext
{
public:
    // The interface wants a mutable helper from a const method, hence the cast. The helper is a
    // member, so the pointer is valid only as long as this context.
    CSSHelperBase *cssHelper() const override { return const_cast<CSSHelperBase *>(&mCss); }
    void renderSubParts(const QSharedPointer<Arborel::MessagePart> &, HtmlWriter *) override { }
    bool isHiddenHint(const QSharedPointer<Arborel::MessagePart> &) override { return false; }
    PartIconHint displayHint(const QSharedPointer<Arborel::MessagePart> &) override
    {
        return ShowContent;
    }
    bool showEmoticons() const override { return false; }
    bool isPrinting() const override { return false; }
    bool htmlLoadExternal() const override { return false; }
    bool showExpandQuotesMark() const override { return mCollapse; }
    bool showOnlyOneMimePart() const override { return false; }
    bool showSignatureDetails() const override { return false; }
    bool showEncryptionDetails() const override { return false; }
    int levelQuote() const override { return mLevelQuote; }
    bool renderWithFactory(
        const QMetaObject *, const QSharedPointer<Arborel::MessagePart> &, HtmlWriter *) override
    {
        return false;
    }

    CSSHelperBase mCss { nullptr };
    bool mCollapse = false;
    // With -1 nothing is hidden. Otherwise lines at this level or deeper are: a limit of 1 keeps
    // "> a" (level 0) and hides "> > b" (level 1).
    int mLevelQuote = -1;
};

// Each call uses a fresh context and writer, so no quote state carries over between texts. The
// defaults give output without marks and with every line shown.
QString quoteMarked(const QString &text, bool collapse = false, int levelQuote = -1)
{
    TestContext context;
    context.mCollapse = collapse;
    context.mLevelQuote = levelQuote;
    BufferedHtmlWriter writer;
    writer.begin();
    writeQuoteMarkedText(text, &context, &writer);
    writer.end();
    return QString::fromUtf8(writer.data());
}

// Stands in for a hidden line. Its link carries -1, the value that hides nothing, so following it
// would expand all levels at once.
const QString kExpand
    = QStringLiteral("<div class=\"quotelevelmark\" ><a href=\"pelorin:levelquote?-1 \"><img "
                     "src=\"qrc:/libvistrel/pics/quoteexpand.png\"/></a></div><br/>");
}

class QuotesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quoteLevels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        const QString noquote = QStringLiteral("<div class=\"noquote\">");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank lines only") << "  \n" << QString();
        // Without a line break the spaces are content, unlike in the row above, where the blank
        // line is dropped. Runs of spaces alternate between non-breaking and plain ones, so three
        // become "&nbsp; &nbsp;".
        QTest::newRow("spaces only")
            << "   " << noquote + "<div dir=\"ltr\">&nbsp; &nbsp;</div></div>";
        QTest::newRow("level 0")
            << "> a"
            << "<blockquote><div class=\"quotelevel1\"><div dir=\"ltr\"><span "
               "class=\"quotemarks\">></span>"
               "<font color=\"#000000\">&nbsp;a</font></div></div></blockquote>";
        QTest::newRow("level 1 with space")
            << "> > a"
            << "<blockquote><blockquote><div class=\"quotelevel2\"><div dir=\"ltr\"><span "
               "class=\"quotemarks\">> ></span>"
               "<font color=\"#000000\">&nbsp;a</font></div></div></blockquote></blockquote>";
        QTest::newRow("pipe") << "|a"
                              << "<blockquote><div class=\"quotelevel1\"><div dir=\"ltr\"><span "
                                 "class=\"quotemarks\">|</span>"
                                 "<font color=\"#000000\">a</font></div></div></blockquote>";
        // The blockquote carries a dir attribute here but none in the left-to-right rows, so the
        // expected strings differ in more than the inner div.
        QTest::newRow("right to left")
            << QStringLiteral("> \u0645\u0631\u062d\u0628\u0627")
            << QStringLiteral(
                   "<blockquote dir=\"rtl\"><div class=\"quotelevel1\"><div dir=\"rtl\"><span "
                   "class=\"quotemarks\">></span><font color=\"#000000\">&nbsp;"
                   "\u0645\u0631\u062d\u0628\u0627</font></div></div></blockquote>");
        // A marker counts only at the very start of a line. After a space it is ordinary text and
        // is escaped, whereas real quote marks are written out as a raw ">".
        QTest::newRow("marker after space")
            << " > a" << noquote + "<div dir=\"ltr\">&nbsp;&gt; a</div></div>";
        QTest::newRow("letter first")
            << "a > b" << noquote + "<div dir=\"ltr\">a &gt; b</div></div>";
        QTest::newRow("empty quoted line")
            << ">"
            << "<blockquote><div class=\"quotelevel1\"><div dir=\"ltr\"><span "
               "class=\"quotemarksemptyline\">></span></div></div></blockquote>";
        QTest::newRow("leading blank lines")
            << "\n\n  a" << noquote + "<div dir=\"ltr\">&nbsp; a</div></div>";
        QTest::newRow("escaped") << "<b>&</b>"
                                 << noquote
                + "<div dir=\"ltr\">&lt;b&gt;&amp;&lt;/b&gt;</div></div>";
    }

    void quoteLevels()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(quoteMarked(text), html);
    }

    void collapsedLevel()
    {
        // Limit 1 with levels 0, 1, 0: the first and last lines are shown and the middle one is
        // replaced by the expand mark. The collapse link on level 0 carries that level as the new
        // limit, which would hide the quote itself.
        const QString html = quoteMarked(QStringLiteral("> a\n> > b\n> c"), true, 1);
        const QString collapse
            = QStringLiteral("<div class=\"quotelevelmark\" ><a href=\"pelorin:levelquote?0 "
                             "\"><img src=\"qrc:/libvistrel/pics/quotecollapse.png\"/></a></div>");
        QVERIFY2(html.startsWith(QStringLiteral("<blockquote>") + collapse
                     + QStringLiteral("<div class=\"quotelevel1\">")),
            qPrintable(html));
        // The level-1 line: end of level 0, one blockquote, the expand mark and none of its text.
        QVERIFY(html.contains(QStringLiteral("</div></div><blockquote>") + kExpand
            + QStringLiteral("</blockquote>")));
        QVERIFY(!html.contains(QLatin1String(" b<")));
        QVERIFY(html.endsWith(QLatin1String("</div></div></blockquote>")));

        // Back at level 0 after the hidden level-1 line, the quote goes on without a new marker.
        QCOMPARE(html.count(QLatin1String("quotecollapse.png")), 1);

        // Nothing hidden: one marker where each quote starts, none where an enclosing quote
        // resumes after a deeper one.
        const QString open = quoteMarked(QStringLiteral("> a\n> > b\n> c\nd\n> e"), true, 5);
        QCOMPARE(open.count(QLatin1String("quotecollapse.png")), 3);
        QVERIFY(open.contains(QLatin1String("levelquote?1 ")));

        // A text ending on a hidden line ends with the closing blockquotes only.
        const QString hiddenEnd = quoteMarked(QStringLiteral("> a\n> > b"), true, 1);
        QVERIFY2(hiddenEnd.endsWith(kExpand + QStringLiteral("</blockquote></blockquote>")),
            qPrintable(hiddenEnd));
    }

    void collapseMarksEverywhere()
    {
        const QString html = quoteMarked(QStringLiteral("> a\n> > b"), true, -1);
        QVERIFY(html.contains(QLatin1String("pelorin:levelquote?0 ")));
        QVERIFY(html.contains(QLatin1String("pelorin:levelquote?1 ")));
        QVERIFY(!html.contains(QLatin1String("quoteexpand.png")));
    }

    void paragraphsAndDirection()
    {
        // A long first line, so that the next one continues its paragraph.
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd ").repeated(14);
        const QString html = quoteMarked(hebrew + QStringLiteral("\ncontinuation latin\n\nlatin"));
        QVERIFY2(html.contains(QLatin1String("<div dir=\"rtl\">continuation latin</div>")),
            qPrintable(html));
        QVERIFY(html.contains(QLatin1String("<br/><div dir=\"ltr\">latin</div>")));
    }

    // However deep a line quotes, it nests at most 32 blocks; its markers stay as written and
    // every block opened is closed.
    void quoteDepthIsCapped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("blocks");
        QTest::newRow("31 levels") << QString(31, QLatin1Char('>')) + " a" << 31;
        QTest::newRow("32 levels") << QString(32, QLatin1Char('>')) + " a" << 32;
        QTest::newRow("33 levels") << QString(33, QLatin1Char('>')) + " a" << 32;
        QTest::newRow("10000 levels") << QString(10000, QLatin1Char('>')) + " a" << 32;
        // Nesting goes 1, 32, 2, 32, 0, so blocks must be closed and reopened by the capped depth,
        // not by the number of markers written. Pipes count as markers too.
        QTest::newRow("deep between shallow") << "> a\n" + QString(500, QLatin1Char('>'))
                + " b\n>> c\n" + QString(40, QLatin1Char('|'))
                + "\nd" << 32;
    }

    void quoteDepthIsCapped()
    {
        QFETCH(QString, text);
        QFETCH(int, blocks);
        for (const bool collapse : { false, true }) {
            // A limit of 40 is above the cap of 32, so the marks are switched on without hiding a
            // line; hidden text would lose the markers checked below.
            const QString html = quoteMarked(text, collapse, collapse ? 40 : -1);
            int depth = 0;
            int deepest = 0;
            for (qsizetype at = html.indexOf(QLatin1String("blockquote>")); at >= 0;
                 at = html.indexOf(QLatin1String("blockquote>"), at + 1)) {
                // The search text matches both opening and closing tags, and the character before
                // it tells them apart: "/" closes, "<" opens. An opening tag with a dir attribute
                // would be missed, so the rows use left-to-right text only.
                depth += html.at(at - 1) == QLatin1Char('/') ? -1 : 1;
                QVERIFY(depth >= 0);
                deepest = std::max(deepest, depth);
            }
            QCOMPARE(depth, 0);
            QCOMPARE(deepest, blocks);
            // The markers are kept whole.
            qsizetype longest = 0;
            qsizetype run = 0;
            for (const QChar c : text) {
                run = c == QLatin1Char('>') ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            QVERIFY(html.contains(QString(longest, QLatin1Char('>'))));
        }
    }

    void guessParagraphBreak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("long line") << QString(79, QLatin1Char('a')) + "\nb" << true;
        // A break is taken as wrapping when the next word would not have fitted: 70 + 8 = 78 gives
        // false, 70 + 7 = 77 gives true. A line of 79 is already too long to have been wrapped, so
        // its break is real.
        QTest::newRow("70 + 8") << QString(70, QLatin1Char('a')) + "\nbbbbbbbb c" << false;
        QTest::newRow("70 + 7") << QString(70, QLatin1Char('a')) + "\nbbbbbbb c" << true;
        QTest::newRow("next empty") << "a\n\nb" << true;
        // A line holding nothing but quote markers counts as empty, so it ends the paragraph like
        // a blank line.
        QTest::newRow("next only markers") << "a\n> >\nb" << true;
        QTest::newRow("last break") << "a\n" << false;
        // Only the next line's first word counts, not a space lines further on.
        QTest::newRow("next line one word, space further on")
            << QString(70, QLatin1Char('a')) + "\nbbbbbbb\nc d" << true;
        QTest::newRow("next line one long word, space further on")
            << QString(70, QLatin1Char('a')) + "\nbbbbbbbb\nc d" << false;
    }

    void guessParagraphBreak()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Vistrel::guessParagraphBreak(text, text.indexOf(QLatin1Char('\n'))), expected);
        // Position 0 holds a letter in each row, and the answer there must be false whatever the
        // row expects for its line break.
        QVERIFY(!Vistrel::guessParagraphBreak(text, 0));
    }
};

ZUVO_TEST_GUI_MAIN(QuotesTest)

#include "tst_quotes.moc"
