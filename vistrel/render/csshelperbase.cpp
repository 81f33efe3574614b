/*
 * Builds the viewer's style sheet and the small tags that mark quoted text, from one private data
 * object that a subclass fills through dd(). cssDefinitions() joins common, screen and print
 * rules, put together by free functions that read that data and by an optional header plug-in. The
 * class names in the sheet must match those the tag methods write, such as quotelevel1.
 * recalculatePGPColors() has to run after the header or background colours change and before the
 * sheet is built, since frame and body shades are stored, not computed on use.
 */
#include "csshelperbase.h"
#include "csshelperbase_p.h"

#include "vistrel/headers/headerstyleplugin.h"
#include "vistrel/support/iconnamecache.h"

#include <QPaintDevice>
#include <QPalette>
#include <QUrl>

using namespace Vistrel;

namespace
{
// cssDefinitions() uses one index for this table and for inlineBox, so the order must stay that of
// the Positive, Information, Warning and Error entries there.
const char *const kInlineBoxClasses[] = {
    "inlineMessagePositive",
    "inlineMessageInformation",
    "inlineMessageWarning",
    "inlineMessageError",
};

// Joins the boxes into one selector, "div.inlineMessagePositive, div.inlineMessageInformation" and
// so on, so that the common layout and the print block can address them in one rule.
QString inlineBoxClassList()
{
    QStringList classes;
    for (const char *name : kInlineBoxClasses) {
        classes.append(QLatin1String("div.") + QLatin1String(name));
    }
    return classes.join(QLatin1String(", "));
}

bool isItalic(const QFont &font)
{
    // Oblique counts as italic, since anything but the normal style does.
    return font.style() != QFont::StyleNormal;
}

bool isBold(const QFont &font)
{
    // A weight of exactly 500 is not bold yet; 600 is.
    return font.weight() > 500;
}

// An unset colour comes out as black, so a rule does not lack its value; alpha is dropped.
QString colorName(const QColor &color)
{
    return color.isValid() ? color.name(QColor::HexRgb) : QStringLiteral("#000000");
}
}

CSSHelperBase::CSSHelperBase(const QPaintDevice *pd)
    : d(new CSSHelperBasePrivate)
{
    // Used in each cssDefinitions() call to turn points into pixels, so a device that is not null
    // must live as long as sheets are built.
    d->paintDevice = pd;
    IconNameCache *cache = IconNameCache::instance();
    // A compiled-in picture already comes as a "qrc:" URL.
    const auto pictureUrl = [cache](const QString &name) {
        // A path from the file system needs the file scheme to work inside url(...) in the sheet.
        const QString path = cache->iconPathFromLocal(name);
        return path.startsWith(QLatin1String("qrc:")) ? path : QUrl::fromLocalFile(path).url();
    };
    d->collapseIconUrl = pictureUrl(QStringLiteral("quicklistClosed.png"));
    d->expandIconUrl = pictureUrl(QStringLiteral("quicklistOpened.png"));
}

CSSHelperBase::~CSSHelperBase() = default;

CSSHelperBasePrivate *CSSHelperBase::dd() const
{
    return d.get();
}

// Derives a frame and a body shade from each OpenPGP header colour. A header of value 200 and
// saturation 80 gets a frame of value 160; its body is, on a light page, the same hue at
// saturation 10, and on a dark page the same hue and saturation at the background's own value.
void CSSHelperBase::recalculatePGPColors()
{
    const int backgroundValue = d->backgroundColor.value();
    const bool darkBackground = backgroundValue < 128;
    for (int i = 0; i < CSSHelperBasePrivate::CryptoStateCount; ++i) {
        const QColor &header = d->pgpHeader[i];
        // A header in the background colour gets a frame and body in it too, so the block has no
        // visible box.
        if (header == d->backgroundColor) {
            d->pgpFrame[i] = d->backgroundColor;
            d->pgpBody[i] = d->backgroundColor;
            continue;
        }
        int h = 0;
        int s = 0;
        int v = 0;
        header.getHsv(&h, &s, &v);
        d->pgpFrame[i] = QColor::fromHsv(h, s, v * 4 / 5);
        d->pgpBody[i] = darkBackground ? QColor::fromHsv(h, s, backgroundValue)
                                       : QColor::fromHsv(h, s / 8, v);
    }
}

// The plain head without style rules; a subclass overrides it to add the sheet. The body is left
// open for the content.
QString CSSHelperBase::htmlHead(const HtmlHeadSettings &) const
{
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                          "<html><head><title></title></head>\n"
                          "<body>\n");
}

namespace
{
// Points to pixels, rounded to nearest by the added 36, half of 72: 11 pt at 96 dpi is (1056 + 36)
// / 72 = 15. Without a device 96 dpi is assumed.
int pixelSize(const QFont &font, const QPaintDevice *pd)
{
    const int dpi = pd ? pd->logicalDpiY() : 96;
    return (font.pointSize() * dpi + 36) / 72;
}

QString screenHeaderFontCss(const QFont &bodyFont, const QPaintDevice *pd)
{
    return QStringLiteral("  font-family: \"%1\" ! important;\n  font-size: %2px ! important;\n")
        .arg(bodyFont.family())
        .arg(pixelSize(bodyFont, pd));
}

QString printHeaderFontCss(const QFont &printFont)
{
    return QStringLiteral("  font-family: \"%1\" ! important;\n  font-size: %2pt ! important;\n")
        .arg(printFont.family())
        .arg(printFont.pointSize());
}

// One rule per nesting depth: the selector grows by one "blockquote" each turn, and the longer
// selector is more specific and wins. The colours repeat after three, so depth 4 has the bar of
// depth 1. Beyond nine the ninth rule still matches, and the bar keeps the third colour.
QString blockquoteRules(const CSSHelperBasePrivate *d)
{
    QString blockQuote;
    QString css;
    for (int i = 0; i < 9; ++i) {
        blockQuote += QLatin1String("blockquote ");
        css += QStringLiteral(
            "%2{\n  margin: 4pt 0 4pt 0;\n  padding: 0;\n  padding-inline-start: 1em;\n"
            "  border-inline-start: 2px solid %1;\n  unicode-bidi: plaintext\n}\n\n")
                   .arg(colorName(d->quoteColor[i % 3]), blockQuote);
    }
    // Quote marks stay in the document but take up no visible room; the empty-line variant keeps a
    // line height so that the line does not collapse.
    css += QLatin1String(".quotemarks{\n  color:transparent;\n  font-size:0px;\n}\n\n");
    css += QLatin1String(".quotemarksemptyline{\n  color:transparent;\n  font-size:0px;\n  "
                         "line-height: 12pt;\n}\n\n");
    return css;
}

// The "! important" declarations that make text italic or bold like the font.
QString fontStyleCss(const QFont &font)
{
    QString css;
    if (isItalic(font)) {
        css += QLatin1String("  font-style: italic ! important;\n");
    }
    if (isBold(font)) {
        css += QLatin1String("  font-weight: bold ! important;\n");
    }
    return css;
}

// level counts from 0 while the class name counts from 1: level 0 with "quotelevel" writes
// div.quotelevel1. shrunkSize is a bare percentage and is used only with shrinkQuotes set.
QString quoteLevelRule(
    const CSSHelperBasePrivate *d, const char *className, int level, const char *shrunkSize)
{
    QString css = QStringLiteral("div.%1%2 {\n  color: %3 ! important;\n")
                      .arg(QLatin1String(className), QString::number(level + 1),
                          colorName(d->quoteColor[level]));
    css += fontStyleCss(d->quoteFont);
    if (d->shrinkQuotes) {
        css += QLatin1String("  font-size: ") + QLatin1String(shrunkSize)
            + QLatin1String("% ! important;\n");
    }
    return css + QLatin1String("}\n\n");
}

QString quoteRules(const CSSHelperBasePrivate *d, const QFont &font, bool screen)
{
    // An upright font of normal weight yields no declarations, and then the div.noquote rule is
    // left out altogether.
    QString quoteCss = fontStyleCss(font);
    if (!quoteCss.isEmpty()) {
        quoteCss = QLatin1String("div.noquote {\n") + quoteCss + QLatin1String("}\n\n");
    }
    // Print gets no quote level rules, so quoted text prints in the body's black at full size;
    // only the blockquote bars keep their colour.
    if (screen) {
        // Levels 1 to 3 shrink step by step; everything deeper shares 70 percent, with the three
        // colours repeated under the deepquotelevel classes that quoteFontTag() picks from level 3
        // on, counted from 0.
        static const char *const shrink[] = { "85", "80", "75" };
        for (int i = 0; i < 3; ++i) {
            quoteCss += quoteLevelRule(d, "quotelevel", i, shrink[i]);
        }
        for (int i = 0; i < 3; ++i) {
            quoteCss += quoteLevelRule(d, "deepquotelevel", i, "70");
        }
    }
    return quoteCss + blockquoteRules(d);
}

// Folds the address lists without a script: a hidden checkbox holds the state, and the sibling
// selectors show the full list while it is unchecked and the short one once it is checked. The
// :checked rules win by being more specific.
QString addressListRules(const CSSHelperBasePrivate *d)
{
    QString css = QStringLiteral(
        "input[type=checkbox].addresslist_checkbox {display: none}\n"
        ".addresslist_label_short {border: 1px; border-radius: 5px; padding: 0px 10px 0px 10px; "
        "white-space: nowrap}\n"
        ".addresslist_label_full {border: 1px; border-radius: 5px; padding: 0px 10px 0px 10px; "
        "white-space: nowrap}\n");
    // Each URL fills a literal with a single placeholder, so an escape in it, such as %25, is not
    // replaced by a later arg().
    css += QStringLiteral(
        ".addresslist_label_short {background-image:url(%1);\nbackground-repeat: no-repeat}\n")
               .arg(d->collapseIconUrl);
    css += QStringLiteral(
        ".addresslist_label_full {background-image:url(%1);\nbackground-repeat: no-repeat}\n\n")
               .arg(d->expandIconUrl);
    for (const QLatin1String type :
        { QLatin1String("Cc"), QLatin1String("To"), QLatin1String("Bcc") }) {
        css += QStringLiteral("input ~ span.fullFull%1AddressList {display: block}\n"
                              "input ~ span.shortFull%1AddressList {display: none}\n"
                              "input:checked ~ span.fullFull%1AddressList {display: none}\n"
                              "input:checked ~ span.shortFull%1AddressList {display: block}\n\n")
                   .arg(type);
    }
    return css;
}

// True when an HTML message may keep its own colours: the setting must be on and the format HTML.
// Plain text follows the viewer's colours either way.
bool usesMessageColors(const CSSHelperBasePrivate *d, const HtmlHeadSettings &settings)
{
    return d->useBrowserColors && settings.htmlFormat;
}

QString linkRules(const CSSHelperBasePrivate *d, const HtmlHeadSettings &settings)
{
    // The message styles its own links, so only those in the header get the viewer's colour, and
    // the header gets its own background to stay readable on whatever page colour the message
    // sets.
    if (usesMessageColors(d, settings)) {
        const QString background
            = QStringLiteral("  background: %1 ! important;\n").arg(colorName(d->backgroundColor));
        return QStringLiteral("div#headerbox a:link {\n  color: %1 ! important;\n  "
                              "text-decoration: none ! important;\n}\n\n"
                              "div#header a:link {\n  color: %1 ! important;\n  text-decoration: "
                              "none ! important;\n}\n\n"
                              "div.header {\n    %2}\n\n"
                              "div#headerbox {\n    %2}\n\n")
            .arg(colorName(d->linkColor), background);
    }
    return QStringLiteral(
        "a {\n  color: %1 ! important;\n  text-decoration: none ! important;\n}\n\n")
        .arg(colorName(d->linkColor));
}

// The thumb's transparent 6px borders, with the background clipped to the content box, leave 20 -
// 2 * 6 = 8 px of the bar's width coloured.
const QString kScrollBarRules = QStringLiteral(
    "html::-webkit-scrollbar {\n  /* we'll add padding as \"border\" in the thumb*/\n    height: "
    "20px;\n"
    "    width: 20px;\n    background: white;\n    border-left: 1px solid #e5e5e5;\n    "
    "padding-left: 1px;\n}\n\n"
    "html::-webkit-scrollbar-track {\n    border-radius: 20px;\n    width: 6px !important;\n"
    "    box-sizing: content-box;\n}\n\n"
    "html::-webkit-scrollbar-thumb {\n    background-color: #CBCDCD;\n    border: 6px solid "
    "transparent;\n"
    "    border-radius: 20px;\n    background-clip: content-box;\n"
    "    width: 8px !important; /* 20px scrollbar - 2 * 6px border */\n    box-sizing: "
    "content-box;\n"
    "    min-height: 30px;\n}\n\n"
    "html::-webkit-scrollbar-thumb:window-inactive {\n   background-color: #949699; /* when window "
    "is "
    "inactive it's gray */\n}\n\n"
    "html::-webkit-scrollbar-thumb:hover {\n    background-color: #93CEE9; /* hovered is a lighter "
    "blue */\n}\n\n"
    "html::-webkit-scrollbar-corner {\n    background-color: white;\n}\n\n");
}

QString CSSHelperBase::cssDefinitions(const HtmlHeadSettings &settings) const
{
    // Headers use the regular body font even when the settings ask for a fixed one.
    const QString screenHeaderFont = screenHeaderFontCss(d->bodyFont, d->paintDevice);
    const QString inlineBoxes = inlineBoxClassList();
    const bool messageColors = usesMessageColors(d.get(), settings);

    // Common rules: filled one argument at a time, so a plug-in's common CSS may use the later
    // placeholders.
    const QString commonRules = QStringLiteral(
        "div.header {\n  margin-bottom: 10pt ! important;\n}\n\n"
        "pre.highlightattachment {\n  white-space: pre-wrap;\n}\n\n"
        "table.textAtm {\n  margin-top: 10pt ! important;\n  margin-bottom: 10pt ! "
        "important;\n}\n\n"
        "tr.textAtmH,\ntr.textAtmB,\ntr.rfc822B {\n  font-weight: normal ! important;\n}\n\n"
        "tr.signInProgressH,\ntr.rfc822H,\ntr.encrH,\ntr.signOkKeyOkH,\ntr.signOkKeyBadH,\ntr."
        "signWarnH,\n"
        "tr.signErrH {\n  font-weight: bold ! important;\n}\n\n"
        "tr.textAtmH td,\ntr.textAtmB td {\n  padding: 3px ! important;\n}\n\n"
        "table.rfc822 {\n  width: 100% ! important;\n  border: solid 1px black ! important;\n"
        "  margin-top: 10pt ! important;\n  margin-bottom: 10pt ! important;\n}\n\n"
        "table.textAtm,\ntable.encr,\ntable.signWarn,\ntable.signErr,\ntable.signOkKeyBad,\n"
        "table.signOkKeyOk,\ntable.signInProgress,\n%1%2 {\n  margin: 0px 5% 10px 5% ! important;\n"
        "  padding: 10px ! important;\n  text-align: left ! important;\n  line-height: normal;\n"
        "  min-height: %6px;\n}\n\n"
        "hr {\n  border: 0;\n  height: 0;\n  border-top: 1px solid rgba(%3, %4, %5, 0.3);\n}\n\n"
        "div.quotelevelmark {\n  position: absolute;\n  margin-left:-10px;\n}\n\n")
                                    .arg(extraCommonCss(screenHeaderFont))
                                    .arg(inlineBoxes)
                                    .arg(d->foregroundColor.red())
                                    .arg(d->foregroundColor.green())
                                    .arg(d->foregroundColor.blue())
                                    .arg(QStringLiteral("48"));

    // Screen rules.
    const QString fg = messageColors ? QStringLiteral("black") : colorName(d->foregroundColor);
    // Empty for a message with its own colours, whose background would lose to an "! important"
    // rule.
    const QString bgLine = messageColors ? QString()
                                         : QStringLiteral("  background-color: %1 ! important;\n")
                                               .arg(colorName(d->backgroundColor));
    const QFont screenFont = bodyFont(settings.fixedFont, false);
    // Strings passed in one arg() call are replaced in a single pass, so a percent sign in a font
    // name cannot be taken for a placeholder.
    QString screenRules
        = QStringLiteral(
            "body {\n  font-family: \"%1\" ! important;\n  font-size: %2 ! important;\n"
            "  color: %3 ! important;\n%4}\n\n")
              .arg(screenFont.family(),
                  QString::number(pixelSize(screenFont, d->paintDevice)) + QLatin1String("px"), fg,
                  bgLine);
    screenRules += linkRules(d.get(), settings);
    screenRules += QStringLiteral(
        "a.white {\n  color: white ! important;\n}\n\n"
        "a.black {\n  color: black ! important;\n}\n\n"
        "table.textAtm { background-color: %1 ! important; }\n\n"
        "tr.textAtmH {\n  background-color: %2 ! important;\n%3}\n\n"
        "tr.textAtmB {\n  background-color: %2 ! important;\n}\n\n"
        "table.signInProgress,\ntable.rfc822 {\n  background-color: %2 ! important;\n}\n\n"
        "tr.signInProgressH,\ntr.rfc822H {\n%3}\n\n")
                       .arg(fg, colorName(d->backgroundColor), screenHeaderFont);

    struct CryptoBlock
    {
        const char *name;
        int state;
    };
    // Each name is the stem of three classes: for "encr" the table is the frame, encrH the header
    // row and encrB the body row.
    static const CryptoBlock cryptoBlocks[] = {
        { "encr", CSSHelperBasePrivate::Encr },
        { "signOkKeyOk", CSSHelperBasePrivate::SignOkKeyOk },
        { "signOkKeyBad", CSSHelperBasePrivate::SignOkKeyBad },
        { "signWarn", CSSHelperBasePrivate::SignWarn },
        { "signErr", CSSHelperBasePrivate::SignErr },
    };
    for (const CryptoBlock &block : cryptoBlocks) {
        const QString name = QLatin1String(block.name);
        // With the message's own colours the body is white, to go with the black text set for the
        // page.
        const QString bodyColor
            = messageColors ? QStringLiteral("white") : colorName(d->pgpBody[block.state]);
        screenRules
            += QStringLiteral(
                "table.%6 {\n  background-color: %1 ! important;\n}\n\n"
                "tr.%6H {\n  background-color: %2 ! important;\n  color: %3 ! important;\n%4}\n\n"
                "tr.%6B { background-color: %5 ! important; }\n\n")
                   .arg(colorName(d->pgpFrame[block.state]), colorName(d->pgpHeader[block.state]),
                       colorName(d->pgpHeaderText[block.state]), screenHeaderFont, bodyColor, name);
    }

    // One colour serves both the border and, at an opacity of 0.2, the fill, which lets the page
    // background show through.
    for (int i = 0; i < CSSHelperBasePrivate::InlineBoxCount; ++i) {
        const QColor &color = d->inlineBox[i];
        screenRules += QStringLiteral(
            "\n            div.%1 {\n"
            "                border: 1px solid rgba(%2, %3, %4) ! important;\n"
            "                border-radius: 2px;\n"
            "                box-shadow: 0px 0px 6px rgba(0, 0, 0, 0.5);\n"
            "                background-color: rgba(%2, %3, %4, 0.2) ! important;\n"
            "            }\n"
            "            div.%1 a:link {\n"
            "                color: %5 ! important;\n"
            "                text-decoration: none ! important;\n"
            "            }\n"
            "         ")
                           .arg(QLatin1String(kInlineBoxClasses[i]))
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue())
                           .arg(colorName(d->linkColor));
    }

    const QPalette palette = QPalette();
    screenRules += QStringLiteral(
        "div.header {\n%1}\n\n%2%3"
        "div.senderpic{\n  padding: 0px ! important;\n  font-size:0.8em ! important;\n"
        "  border:1px solid %5 ! important;\n  background-color:%4 ! important;\n}\n\n"
        "div.senderstatus{\n  text-align:center ! important;\n}\n\n")
                       .arg(screenHeaderFont, kScrollBarRules, extraScreenCss(screenHeaderFont),
                           colorName(palette.color(QPalette::Highlight)),
                           colorName(palette.color(QPalette::Window)));
    // What only a printout shows, such as the full date beside an on-screen "Yesterday".
    screenRules += QStringLiteral(".printonly {\n  display:none ! important;\n}\n\n");
    screenRules += quoteRules(d.get(), screenFont, true);
    screenRules += addressListRules(d.get());

    // Print rules.
    const QFont printFont = bodyFont(settings.fixedFont, true);
    QString printRules = QStringLiteral(
        "body {\n  font-family: \"%1\" ! important;\n  font-size: %2pt ! important;\n"
        "  color: #000000 ! important;\n  background-color: #ffffff ! important\n}\n\n")
                             .arg(printFont.family(), QString::number(printFont.pointSize()));
    printRules += linkRules(d.get(), settings);
    const QString printHeaderFont = printHeaderFontCss(d->printFont);
    // Print hides the status boxes, the spam header and whatever is marked noprint; the header
    // rows take the print font in points.
    printRules += QStringLiteral(
        "tr.textAtmH,\ntr.signInProgressH,\ntr.rfc822H,\ntr.encrH,\ntr.signOkKeyOkH,\ntr."
        "signOkKeyBadH,\n"
        "tr.signWarnH,\ntr.signErrH,\ndiv.header {\n%1}\n\n"
        "%2div.spamheader {\n  display:none ! important;\n}\n\n"
        "%3 {\n  display:none ! important;\n}\n\n"
        "div.senderpic{\n  font-size:0.8em ! important;\n  border:1px solid black ! important;\n"
        "  background-color:#ffffff ! important;\n}\n\n"
        "div.senderstatus{\n  text-align:center ! important;\n}\n\n"
        ".noprint {\n  display:none ! important;\n}\n\n")
                      .arg(printHeaderFont, extraPrintCss(printHeaderFont), inlineBoxes);
    printRules += quoteRules(d.get(), printFont, false);
    printRules += addressListRules(d.get());

    return commonRules + QLatin1String("@media screen {\n\n") + screenRules
        + QLatin1String("}\n@media print {\n\n") + printRules + QLatin1String("}\n");
}

QString CSSHelperBase::extraScreenCss(const QString &headerFont) const
{
    return d->headerPlugin ? d->headerPlugin->extraScreenCss(headerFont) : QString();
}

QString CSSHelperBase::extraPrintCss(const QString &headerFont) const
{
    return d->headerPlugin ? d->headerPlugin->extraPrintCss(headerFont) : QString();
}

QString CSSHelperBase::extraCommonCss(const QString &headerFont) const
{
    QString result;
    if (d->headerPlugin) {
        result = d->headerPlugin->extraCommonCss(headerFont);
    }
    // A plug-in that returns nothing gets the default table layout too, so the header table is
    // styled with or without one.
    if (result.isEmpty()) {
        result = QStringLiteral(
            "div.header table {\n  width: 100% ! important;\n  border-width: 0px ! important;\n"
            "  line-height: normal;\n}\n\n");
    }
    return result;
}

// A count of zero or less gives no tags; 2 gives two nested ones. Close with addEndBlockQuote()
// and the same count.
QString CSSHelperBase::addStartBlockQuote(int numberBlock) const
{
    return numberBlock > 0 ? QStringLiteral("<blockquote>").repeated(numberBlock) : QString();
}

QString CSSHelperBase::addStartBlockQuote(int numberBlock, Qt::LayoutDirection direction) const
{
    // A right-to-left quote is a right-to-left block: its bar stands on the right, where its
    // lines begin.
    if (direction != Qt::RightToLeft || numberBlock <= 0) {
        return addStartBlockQuote(numberBlock);
    }
    return QStringLiteral("<blockquote dir=\"rtl\">").repeated(numberBlock);
}

// Closes right-to-left quotes too, as the end tag carries no direction.
QString CSSHelperBase::addEndBlockQuote(int numberBlock) const
{
    return numberBlock > 0 ? QStringLiteral("</blockquote>").repeated(numberBlock) : QString();
}

// Levels count from 0. Up to 2 the class is quotelevel1 to quotelevel3; from 3 on it is a
// deepquotelevel one. Level 4 gives deepquotelevel2 when colours are recycled (4 % 3 = 1) and
// deepquotelevel3 when not, as the index then stops at 2. A negative level counts as 0. The tag
// opens a div that the caller has to close.
QString CSSHelperBase::quoteFontTag(int level) const
{
    int n = qMax(level, 0);
    n = d->recycleQuoteColors ? n % 3 : qMin(n, 2);
    if (level < 3) {
        return QStringLiteral("<div class=\"quotelevel%1\">").arg(n + 1);
    }
    return QStringLiteral("<div class=\"deepquotelevel%1\">").arg(n + 1);
}

QString CSSHelperBase::nonQuotedFontTag() const
{
    return QStringLiteral("<div class=\"noquote\">");
}

// Wraps after three whether or not colours are recycled, as the blockquote bars do: level 4 gives
// the second colour.
QColor CSSHelperBase::quoteColor(int level) const
{
    return d->quoteColor[qMax(level, 0) % 3];
}

QString CSSHelperBase::quoteColorName(int level) const
{
    return colorName(quoteColor(level));
}

QColor CSSHelperBase::pgpWarnColor() const
{
    return d->pgpHeader[CSSHelperBasePrivate::SignWarn];
}

QFont CSSHelperBase::bodyFont(bool fixedFont, bool print) const
{
    if (fixedFont) {
        return print ? d->fixedPrintFont : d->fixedFont;
    }
    return print ? d->printFont : d->bodyFont;
}

void CSSHelperBase::setBodyFont(const QFont &font)
{
    d->bodyFont = font;
}

void CSSHelperBase::setPrintFont(const QFont &font)
{
    d->printFont = font;
}

// Takes effect with the next cssDefinitions() call; null drops the plug-in's rules and brings back
// the default header table rule.
void CSSHelperBase::setHeaderPlugin(const HeaderStylePlugin *headerPlugin)
{
    d->headerPlugin = headerPlugin;
}

const HeaderStylePlugin *CSSHelperBase::headerPlugin() const
{
    return d->headerPlugin;
}
