// The style sheet of the viewer page: pixel sizes, quote tags and colours, crypto colours and the
// sections a header style plug-in extends.
#include "testsupport/testenvironment.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/render/csshelper.h"
#include "vistrel/render/csshelperbase.h"
#include "vistrel/render/csshelperbase_p.h"

#include "medulo/core/colorutil.h"

#include <QTest>

using namespace Vistrel;

namespace
{
// Builds the viewer's style sheet and page heads from known colours, fonts and flags and searches
// the returned text for exact fragments. TestHelper opens the private data of CSSHelperBase and
// puts fixed colours there, so that expected values such as #111111 can be written out; CSSHelper
// itself is used where the defaults are under test. Settings have to be made before cssDefinitions
// is called, since each check reads the string that call returned. The fragments contain line
// breaks and indentation, so a change of white space in the sheet fails them as well.
class TestHelper : public CSSHelperBase
{
public:
    TestHelper()
        : CSSHelperBase(nullptr)
    {
        CSSHelperBasePrivate *p = dd();
        // Three different greys, so that a colour found in the output tells which index was used:
        // #222222 can only be index 1.
        p->quoteColor[0] = QColor(0x11, 0x11, 0x11);
        p->quoteColor[1] = QColor(0x22, 0x22, 0x22);
        p->quoteColor[2] = QColor(0x33, 0x33, 0x33);
        p->backgroundColor = QColor(Qt::white);
        // Components this small are easy to recognise in both notations the sheet uses, #010203
        // and rgba(1, 2, 3, 0.3).
        p->foregroundColor = QColor(1, 2, 3);
    }
    // Hands out a writable pointer, so a test can change flags and colours after construction.
    // Derived crypto colours do not follow by themselves; recalculatePGPColors has to be called
    // after such a change.
    CSSHelperBasePrivate *data() const { return dd(); }
};

// Returns a differently named rule for each section, so that the position of a name in the sheet
// shows where the text was inserted.
class TestHeaderPlugin : public HeaderStylePlugin
{
public:
    QString extraScreenCss(const QString &) const override
    {
        return QStringLiteral("div.screenplugin {}\n");
    }
    QString extraPrintCss(const QString &) const override
    {
        return QStringLiteral("div.printplugin {}\n");
    }
    QString extraCommonCss(const QString &) const override
    {
        // The %6 is left in on purpose: the sheet is filled in steps, and a later step puts 48
        // there, which gives div.common48.
        return QStringLiteral("div.common%6 {}\n");
    }
};

// The weight is a plain number so that values between the named weights, such as 501, can be
// tried; the cast is needed because setWeight takes the enumeration.
QFont fontOf(int pointSize, int weight = 400, bool italic = false)
{
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(pointSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}
}

class CSSHelperTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pixelSizes_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("bodySize");
        // The expected pixels fit 96 dots per inch: 10 * 96 / 72 is 13.3, which becomes 13, and 12
        // * 96 / 72 is exactly 16.
        QTest::newRow("10pt") << 10 << "font-size: 13px ! important;";
        QTest::newRow("12pt") << 12 << "font-size: 16px ! important;";
    }

    void pixelSizes()
    {
        QFETCH(int, points);
        QFETCH(QString, bodySize);
        TestHelper helper;
        helper.setBodyFont(fontOf(points));
        helper.setPrintFont(fontOf(points));
        const QString css = helper.cssDefinitions(HtmlHeadSettings());
        QVERIFY(css.contains(
            QLatin1String("body {\n  font-family: \"Sans\" ! important;\n  ") + bodySize));
        // The header font of the screen section has the same size.
        QVERIFY(css.contains(
            QLatin1String("div.header {\n  font-family: \"Sans\" ! important;\n  ") + bodySize));
        // The print font stays in points and is not converted: the 12pt row expects 12pt here,
        // next to the 16px of the screen font.
        QVERIFY(css.contains(
            QStringLiteral("font-size: %1pt ! important;\n  color: #000000").arg(points)));
    }

    void quoteFontTag_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("recycle");
        QTest::addColumn<QString>("tag");
        // Levels count from 0 but class names from 1, so level 2 gives quotelevel3. Negative
        // levels are treated as 0. From level 3 on the class is a deep one: without recycling it
        // stays at deepquotelevel3, with recycling it is the level modulo 3 plus 1, so 7 gives 7 %
        // 3 + 1 = 2.
        QTest::newRow("-1") << -1 << false << "<div class=\"quotelevel1\">";
        QTest::newRow("0") << 0 << false << "<div class=\"quotelevel1\">";
        QTest::newRow("2") << 2 << false << "<div class=\"quotelevel3\">";
        QTest::newRow("3") << 3 << false << "<div class=\"deepquotelevel3\">";
        QTest::newRow("3 recycled") << 3 << true << "<div class=\"deepquotelevel1\">";
        QTest::newRow("7 recycled") << 7 << true << "<div class=\"deepquotelevel2\">";
    }

    void quoteFontTag()
    {
        QFETCH(int, level);
        QFETCH(bool, recycle);
        QFETCH(QString, tag);
        TestHelper helper;
        helper.data()->recycleQuoteColors = recycle;
        QCOMPARE(helper.quoteFontTag(level), tag);
    }

    void quoteColorsAndBlocks()
    {
        TestHelper helper;
        // The colour name wraps around with either setting; unlike the class name in quoteFontTag,
        // it does not depend on the recycle flag.
        for (const bool recycle : { false, true }) {
            helper.data()->recycleQuoteColors = recycle;
            // 3 % 3 is 0, the first colour, and 4 % 3 is 1, the second. A negative level is taken
            // as 0 and not wrapped, since -5 would otherwise point outside the three colours.
            QCOMPARE(helper.quoteColorName(3), QStringLiteral("#111111"));
            QCOMPARE(helper.quoteColorName(-5), QStringLiteral("#111111"));
            QCOMPARE(helper.quoteColorName(4), QStringLiteral("#222222"));
        }
        // Zero and negative levels give an empty string, so a caller can add the result without
        // testing the level first.
        QCOMPARE(helper.addStartBlockQuote(0), QString());
        QCOMPARE(helper.addEndBlockQuote(-1), QString());
        QCOMPARE(helper.addStartBlockQuote(2), QStringLiteral("<blockquote><blockquote>"));
        QCOMPARE(helper.addEndBlockQuote(1), QStringLiteral("</blockquote>"));
        QCOMPARE(helper.nonQuotedFontTag(), QStringLiteral("<div class=\"noquote\">"));
        // Nested blockquote borders cycle through the three colours.
        const QString css = helper.cssDefinitions(HtmlHeadSettings());
        // Four nested quotes are the fourth level, index 3, and 3 % 3 leads back to the first
        // colour.
        QVERIFY(css.contains(
            QLatin1String("blockquote blockquote blockquote blockquote {\n  margin: 4pt 0 4pt 0;\n"
                          "  padding: 0;\n  padding-inline-start: 1em;\n"
                          "  border-inline-start: 2px solid #111111;")));
    }

    // With the scheme's colours, the quote levels differ in hue, not only in shade, and stay as
    // bright as the first level the scheme chose.
    void defaultQuoteColorsDiffer()
    {
        const CSSHelper helper(nullptr);
        const QColor levels[3]
            = { helper.quoteColor(0), helper.quoteColor(1), helper.quoteColor(2) };
        QCOMPARE(levels[0], Medulo::ColorUtil::self()->quoteLevel1DefaultTextColor());
        for (int i = 0; i < 3; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                // Hue is an angle, so the plain difference can be too large: 350 and 10 differ by
                // 340, yet lie only 360 - 340 = 20 degrees apart. The smaller of the two is the
                // real distance.
                const int apart = qAbs(levels[i].hsvHue() - levels[j].hsvHue());
                QVERIFY2(qMin(apart, 360 - apart) >= 60,
                    qPrintable(levels[i].name() + QLatin1Char(' ') + levels[j].name()));
            }
            QCOMPARE(levels[i].value(), levels[0].value());
        }
        // Quoted text is written in them on the page.
        QVERIFY(helper.cssDefinitions(HtmlHeadSettings()).contains(levels[1].name()));
    }

    void boldAndItalic_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("bold");
        // Only a weight above 500 counts as bold, so 500 and 501 are the two sides of the border.
        QTest::newRow("500") << 500 << false;
        QTest::newRow("501") << 501 << true;
        QTest::newRow("700") << 700 << true;
    }

    void boldAndItalic()
    {
        QFETCH(int, weight);
        QFETCH(bool, bold);
        TestHelper helper;
        helper.setBodyFont(fontOf(10, weight));
        helper.data()->quoteFont = fontOf(10, 400, true);
        const QString css = helper.cssDefinitions(HtmlHeadSettings());
        // Comparing with the expected flag also checks the row that is not bold, where the rule
        // must be missing altogether.
        QCOMPARE(css.contains(QLatin1String("div.noquote {\n  font-weight: bold ! important;\n}")),
            bold);
        // The fragment runs up to the closing brace, so it also shows that a quote font of weight
        // 400 adds no font-weight line, even when the body font is bold.
        QVERIFY(css.contains(QLatin1String("div.quotelevel2 {\n  color: #222222 ! important;\n  "
                                           "font-style: italic ! important;\n}")));
    }

    void shrinkQuotes_data()
    {
        QTest::addColumn<bool>("shrink");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void shrinkQuotes()
    {
        QFETCH(bool, shrink);
        TestHelper helper;
        helper.data()->shrinkQuotes = shrink;
        const QString css = helper.cssDefinitions(HtmlHeadSettings());
        for (const char *size : { "85", "80", "75", "70" }) {
            // Only %1 is replaced and the second percent sign stays, giving for instance
            // "font-size: 85% ! important;". With shrinking off, none of the four sizes may
            // appear.
            QCOMPARE(css.contains(
                         QStringLiteral("font-size: %1% ! important;").arg(QLatin1String(size))),
                shrink);
        }
    }

    void cryptoColors()
    {
        TestHelper helper;
        CSSHelperBasePrivate *p = helper.data();
        p->pgpHeader[CSSHelperBasePrivate::SignOkKeyOk] = QColor::fromHsv(120, 160, 200);
        // A header colour equal to the background is the special case: frame and body then take
        // the background unchanged instead of a derived shade.
        p->pgpHeader[CSSHelperBasePrivate::SignErr] = p->backgroundColor;
        helper.recalculatePGPColors();
        // The frame keeps hue and saturation and is darker, with value 160 from 200. The body on a
        // light background keeps the value and is paler, with saturation 20 from 160.
        QCOMPARE(p->pgpFrame[CSSHelperBasePrivate::SignOkKeyOk], QColor::fromHsv(120, 160, 160));
        QCOMPARE(p->pgpBody[CSSHelperBasePrivate::SignOkKeyOk], QColor::fromHsv(120, 20, 200));
        QCOMPARE(p->pgpFrame[CSSHelperBasePrivate::SignErr], p->backgroundColor);
        QCOMPARE(p->pgpBody[CSSHelperBasePrivate::SignErr], p->backgroundColor);

        // On a dark background the body takes the background's value.
        p->backgroundColor = QColor::fromHsv(0, 0, 40);
        // Frame and body colours are stored, not worked out on reading, so the new background has
        // no effect until this call. The body then keeps saturation 160 and takes value 40.
        helper.recalculatePGPColors();
        QCOMPARE(p->pgpBody[CSSHelperBasePrivate::SignOkKeyOk], QColor::fromHsv(120, 160, 40));
    }

    void messageColors()
    {
        TestHelper helper;
        helper.data()->useBrowserColors = true;
        HtmlHeadSettings html;
        html.htmlFormat = true;
        const QString css = helper.cssDefinitions(html);
        // With browser colours an HTML message gets black text and no general link colour; only
        // links inside the header box still have a rule.
        QVERIFY(css.contains(QLatin1String("color: black ! important;\n}")));
        QVERIFY(css.contains(QLatin1String("div#headerbox a:link {")));
        QVERIFY(!css.contains(QLatin1String("a {\n  color:")));
        QCOMPARE(css.count(QLatin1String("B { background-color: white ! important; }")), 5);

        // The same helper is used again: the flag is read on each call of cssDefinitions, so no
        // other step is needed to switch.
        helper.data()->useBrowserColors = false;
        const QString own = helper.cssDefinitions(html);
        QVERIFY(own.contains(QLatin1String(
            "color: #010203 ! important;\n  background-color: #ffffff ! important;\n}")));
        QVERIFY(own.contains(QLatin1String("a {\n  color: #000000 ! important;")));
    }

    void headerPluginSections()
    {
        TestHelper helper;
        const QString plain = helper.cssDefinitions(HtmlHeadSettings());
        // The selector list is left open after the comma, so whatever common CSS follows must
        // begin with a selector that completes it. Without a plug-in this is the built-in header
        // table rule.
        QVERIFY(plain.contains(QLatin1String(
            "table.signInProgress,\ndiv.header table {\n  width: 100% ! important;")));
        QVERIFY(plain.contains(QLatin1String(
            "line-height: normal;\n}\n\ndiv.inlineMessagePositive, div.inlineMessageInformation, "
            "div.inlineMessageWarning, div.inlineMessageError {\n  margin: 0px 5% 10px 5%")));
        QVERIFY(plain.contains(QLatin1String("border-top: 1px solid rgba(1, 2, 3, 0.3);")));
        QVERIFY(plain.contains(QLatin1String("min-height: 48px;")));

        TestHeaderPlugin plugin;
        // The plug-in is a local variable of the test, so the helper may keep its address but must
        // not delete it.
        helper.setHeaderPlugin(&plugin);
        QCOMPARE(helper.headerPlugin(), &plugin);
        const QString css = helper.cssDefinitions(HtmlHeadSettings());
        // A placeholder in the plug-in's common CSS is filled by the later steps.
        QVERIFY(css.contains(QLatin1String("table.signInProgress,\ndiv.common48 {}\n")));
        // The plug-in's common CSS replaces the built-in header table rule; it is not added to it.
        QVERIFY(!css.contains(QLatin1String("div.header table {")));
        const int screen = css.indexOf(QLatin1String("@media screen"));
        const int print = css.indexOf(QLatin1String("@media print"));
        // indexOf gives -1 for missing text, so these comparisons prove presence as well as order.
        // The lower bounds below do the same for the two plug-in rules.
        QVERIFY(screen > 0 && print > screen);
        QVERIFY(css.indexOf(QLatin1String("div.screenplugin")) > screen);
        QVERIFY(css.indexOf(QLatin1String("div.screenplugin")) < print);
        QVERIFY(css.indexOf(QLatin1String("div.printplugin")) > print);
    }

    void printSection()
    {
        TestHelper helper;
        const QString css = helper.cssDefinitions(HtmlHeadSettings());
        // The print section is the last one, so the rest of the string belongs to it. The cut is
        // needed because the quote classes do occur earlier, in the screen section.
        const QString print = css.mid(css.indexOf(QLatin1String("@media print")));
        QVERIFY(!print.contains(QLatin1String("quotelevel")));
        QVERIFY(print.contains(QLatin1String("div.spamheader {\n  display:none ! important;\n}")));
        QVERIFY(print.contains(QLatin1String(".noprint {\n  display:none ! important;\n}")));
        QVERIFY(print.contains(QLatin1String(
            "div.inlineMessagePositive, div.inlineMessageInformation, "
            "div.inlineMessageWarning, div.inlineMessageError {\n  display:none ! important;")));
        // The selector asks for no checked state, so on paper the full address list is shown
        // however the input stands.
        QVERIFY(
            print.contains(QLatin1String("input ~ span.fullFullBccAddressList {display: block}")));
    }

    void heads()
    {
        TestHelper base;
        // The base class writes a head without any style element; CSSHelper below puts the whole
        // sheet into it.
        QCOMPARE(base.htmlHead(HtmlHeadSettings()),
            QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                           "<html><head><title></title></head>\n<body>\n"));
        CSSHelper helper(nullptr);
        const QString head = helper.htmlHead(HtmlHeadSettings());
        QVERIFY(head.startsWith(
            QLatin1String("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
                          "<html><head><title></title><style>\ndiv.header {")));
        QVERIFY(head.endsWith(QLatin1String("}\n</style></head>\n<body>\n")));
        QCOMPARE(helper.endBodyHtml(), QStringLiteral("</body></html>"));
        // The quote font is the italic general font.
        QVERIFY(head.contains(QLatin1String("div.deepquotelevel1 {\n  color: ")));
        // The colour value is left out because it comes from the scheme. Running on into the next
        // selector ties the italic line to the end of the deepquotelevel1 rule.
        QVERIFY(head.contains(QLatin1String(
            "! important;\n  font-style: italic ! important;\n}\n\ndiv.deepquotelevel2")));
    }
};

// The test class is declared in a source file, so the moc file has to be included below it;
// without that its meta-object code would be missing at link time.
ZUVO_TEST_GUI_MAIN(CSSHelperTest)

#include "tst_csshelper.moc"
