/*
 * Fills the style data that CSSHelperBase turns into CSS, and wraps the result in the page head.
 * The constructor works in layers: colour scheme and core defaults first, then the stored
 * settings, and last the OpenPGP frame and body shades derived from the outcome. htmlHead() opens
 * the document and its body and endBodyHtml() closes them, so the page content goes between the
 * two. Settings are read only during construction; updateColor() refreshes just the text and
 * background colours.
 */
#include "csshelper.h"
#include "csshelperbase_p.h"

#include "vistrel/support/vistrelsettings.h"

#include "medulo/core/colorutil.h"
#include "medulo/core/medulosettings.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"

#include <QFontDatabase>

using namespace Vistrel;

namespace
{
// The hue of `base` turned by `degrees`, as saturated and as bright as `base`, which the scheme
// made readable on its background; a grey has no hue to turn and keeps the scheme's shade.
QColor turnedHue(const QColor &base, const QColor &shade, int degrees)
{
    // hsvHue() is -1 for a colour without hue.
    const int hue = base.hsvHue();
    if (hue < 0) {
        return shade;
    }
    // The remainder keeps the hue below 360: 300 turned by 100 gives 40.
    return QColor::fromHsv((hue + degrees) % 360, base.hsvSaturation(), base.value());
}
}

CSSHelper::CSSHelper(const QPaintDevice *pd)
    : CSSHelperBase(pd)
{
    CSSHelperBasePrivate *d = dd();
    // Must run before recalculatePGPColors() below, which compares and shades against the
    // background set here.
    updateColor();

    const Medulo::ColorUtil *colors = Medulo::ColorUtil::self();
    // Without the core colours the link, OpenPGP and default quote colours keep the values the
    // private class starts with.
    if (colors) {
        d->linkColor = colors->linkColor();
    }
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    d->inlineBox[CSSHelperBasePrivate::Positive]
        = scheme.foreground(ZuvoColorScheme::PositiveText).color();
    d->inlineBox[CSSHelperBasePrivate::Information]
        = scheme.foreground(ZuvoColorScheme::ActiveText).color();
    d->inlineBox[CSSHelperBasePrivate::Warning]
        = scheme.foreground(ZuvoColorScheme::NeutralText).color();
    d->inlineBox[CSSHelperBasePrivate::Error]
        = scheme.foreground(ZuvoColorScheme::NegativeText).color();

    if (colors) {
        d->pgpHeader[CSSHelperBasePrivate::Encr] = colors->pgpEncryptedMessageColor();
        d->pgpHeaderText[CSSHelperBasePrivate::Encr] = colors->pgpEncryptedTextColor();
        d->pgpHeader[CSSHelperBasePrivate::SignOkKeyOk] = colors->pgpSignedTrustedMessageColor();
        d->pgpHeaderText[CSSHelperBasePrivate::SignOkKeyOk] = colors->pgpSignedTrustedTextColor();
        d->pgpHeader[CSSHelperBasePrivate::SignOkKeyBad] = colors->pgpSignedUntrustedMessageColor();
        d->pgpHeaderText[CSSHelperBasePrivate::SignOkKeyBad]
            = colors->pgpSignedUntrustedTextColor();
        // Same pair as SignOkKeyBad by default; only the header shade can be set apart, through
        // "PGPMessageWarn" further down.
        d->pgpHeader[CSSHelperBasePrivate::SignWarn] = colors->pgpSignedUntrustedMessageColor();
        d->pgpHeaderText[CSSHelperBasePrivate::SignWarn] = colors->pgpSignedUntrustedTextColor();
        d->pgpHeader[CSSHelperBasePrivate::SignErr] = colors->pgpSignedBadMessageColor();
        d->pgpHeaderText[CSSHelperBasePrivate::SignErr] = colors->pgpSignedBadTextColor();
    }

    d->recycleQuoteColors = false;
    const QFont generalFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const bool useDefaultFonts = Medulo::MeduloSettings::self()->useDefaultFonts();
    VistrelSettings *settings = VistrelSettings::self();
    d->bodyFont = useDefaultFonts ? generalFont : settings->bodyFont();
    d->printFont = useDefaultFonts ? generalFont : settings->printFont();
    // The system's fixed font serves screen and print until a "fixed-font" entry replaces both.
    d->fixedFont = fixedFont;
    d->fixedPrintFont = fixedFont;
    // The style sheet takes only slant and weight from this font, so its family and size do not
    // reach the page.
    d->quoteFont = generalFont;
    d->quoteFont.setStyle(QFont::StyleItalic);

    ZuvoConfig *config = settings->config();
    const ZuvoConfigGroup reader = config->group(QStringLiteral("Reader"));
    const ZuvoConfigGroup fonts = config->group(QStringLiteral("Fonts"));
    d->recycleQuoteColors = reader.readEntry(QStringLiteral("RecycleQuoteColors"), false);
    d->foregroundColor = ZuvoColorScheme(QPalette::Active, ZuvoColorScheme::View)
                             .foreground(ZuvoColorScheme::NormalText)
                             .color();

    if (Medulo::MeduloSettings::self()->useDefaultColors()) {
        if (colors) {
            // The scheme's three defaults are one hue in three shades, which side by side read
            // as one colour; the deeper levels turn the hue instead, so that a reply to a reply
            // stands apart from the reply it answers.
            const QColor first = colors->quoteLevel1DefaultTextColor();
            d->quoteColor[0] = first;
            // With a first hue of 200 the others are 300 and 60, so no two levels lie closer than
            // 100 degrees.
            d->quoteColor[1] = turnedHue(first, colors->quoteLevel2DefaultTextColor(), 100);
            d->quoteColor[2] = turnedHue(first, colors->quoteLevel3DefaultTextColor(), 220);
        }
    } else {
        // These entries fall back on the value set above, so a missing key keeps the default
        // colour. The OpenPGP text colours have no key here and stay at the defaults.
        d->linkColor = reader.readEntry(QStringLiteral("LinkColor"), d->linkColor);
        d->pgpHeader[CSSHelperBasePrivate::Encr] = reader.readEntry(
            QStringLiteral("PGPMessageEncr"), d->pgpHeader[CSSHelperBasePrivate::Encr]);
        d->pgpHeader[CSSHelperBasePrivate::SignOkKeyOk] = reader.readEntry(
            QStringLiteral("PGPMessageOkKeyOk"), d->pgpHeader[CSSHelperBasePrivate::SignOkKeyOk]);
        d->pgpHeader[CSSHelperBasePrivate::SignOkKeyBad] = reader.readEntry(
            QStringLiteral("PGPMessageOkKeyBad"), d->pgpHeader[CSSHelperBasePrivate::SignOkKeyBad]);
        d->pgpHeader[CSSHelperBasePrivate::SignWarn] = reader.readEntry(
            QStringLiteral("PGPMessageWarn"), d->pgpHeader[CSSHelperBasePrivate::SignWarn]);
        d->pgpHeader[CSSHelperBasePrivate::SignErr] = reader.readEntry(
            QStringLiteral("PGPMessageErr"), d->pgpHeader[CSSHelperBasePrivate::SignErr]);
        d->quoteColor[0] = Medulo::MeduloSettings::self()->quotedText1();
        d->quoteColor[1] = Medulo::MeduloSettings::self()->quotedText2();
        d->quoteColor[2] = Medulo::MeduloSettings::self()->quotedText3();
    }

    // The "Fonts" entries win over the fonts of the settings object, which remain as the fallback.
    if (!useDefaultFonts) {
        d->bodyFont = fonts.readEntry(QStringLiteral("body-font"), d->bodyFont);
        d->printFont = fonts.readEntry(QStringLiteral("print-font"), d->printFont);
        d->fixedFont = fonts.readEntry(QStringLiteral("fixed-font"), d->fixedFont);
        d->fixedPrintFont = d->fixedFont;
    }

    d->shrinkQuotes = settings->shrinkQuotes();
    d->useBrowserColors = Medulo::MeduloSettings::self()->useRealHtmlMailColor();
    // Comes last because it derives frame and body from the final header colours; a header colour
    // changed after this needs another call.
    recalculatePGPColors();
}

CSSHelper::~CSSHelper() = default;

// A sheet already built keeps its old colours; the next cssDefinitions() call picks up the new
// ones.
void CSSHelper::updateColor()
{
    CSSHelperBasePrivate *d = dd();
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    d->foregroundColor = scheme.foreground(ZuvoColorScheme::NormalText).color();
    d->backgroundColor = scheme.background(ZuvoColorScheme::NormalBackground).color();
}

QString CSSHelper::htmlHead(const HtmlHeadSettings &htmlHeadSettings) const
{
    // The sheet is joined by concatenation and not through arg(), so the percent signs in it are
    // not taken for placeholders.
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
                          "<html><head><title></title><style>\n")
        + cssDefinitions(htmlHeadSettings) + QLatin1String("</style></head>\n<body>\n");
}

QString CSSHelper::endBodyHtml() const
{
    return QStringLiteral("</body></html>");
}
