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
    const int hue = base.hsvHue();
    if (hue < 0) {
        return shade;
    }
    return QColor::fromHsv((hue + degrees) % 360, base.hsvSaturation(), base.value());
}
}

CSSHelper::CSSHelper(const QPaintDevice *pd)
    : CSSHelperBase(pd)
{
    CSSHelperBasePrivate *d = dd();
    updateColor();

    const Medulo::ColorUtil *colors = Medulo::ColorUtil::self();
    if (colors) {
        d->mLinkColor = colors->linkColor();
    }
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    d->cInlineBox[CSSHelperBasePrivate::Positive]
        = scheme.foreground(ZuvoColorScheme::PositiveText).color();
    d->cInlineBox[CSSHelperBasePrivate::Information]
        = scheme.foreground(ZuvoColorScheme::ActiveText).color();
    d->cInlineBox[CSSHelperBasePrivate::Warning]
        = scheme.foreground(ZuvoColorScheme::NeutralText).color();
    d->cInlineBox[CSSHelperBasePrivate::Error]
        = scheme.foreground(ZuvoColorScheme::NegativeText).color();

    if (colors) {
        d->cPgpHeader[CSSHelperBasePrivate::Encr] = colors->pgpEncryptedMessageColor();
        d->cPgpHeaderText[CSSHelperBasePrivate::Encr] = colors->pgpEncryptedTextColor();
        d->cPgpHeader[CSSHelperBasePrivate::SignOkKeyOk] = colors->pgpSignedTrustedMessageColor();
        d->cPgpHeaderText[CSSHelperBasePrivate::SignOkKeyOk] = colors->pgpSignedTrustedTextColor();
        d->cPgpHeader[CSSHelperBasePrivate::SignOkKeyBad]
            = colors->pgpSignedUntrustedMessageColor();
        d->cPgpHeaderText[CSSHelperBasePrivate::SignOkKeyBad]
            = colors->pgpSignedUntrustedTextColor();
        d->cPgpHeader[CSSHelperBasePrivate::SignWarn] = colors->pgpSignedUntrustedMessageColor();
        d->cPgpHeaderText[CSSHelperBasePrivate::SignWarn] = colors->pgpSignedUntrustedTextColor();
        d->cPgpHeader[CSSHelperBasePrivate::SignErr] = colors->pgpSignedBadMessageColor();
        d->cPgpHeaderText[CSSHelperBasePrivate::SignErr] = colors->pgpSignedBadTextColor();
    }

    d->mRecycleQuoteColors = false;
    const QFont generalFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const bool useDefaultFonts = Medulo::MeduloSettings::self()->useDefaultFonts();
    VistrelSettings *settings = VistrelSettings::self();
    d->mBodyFont = useDefaultFonts ? generalFont : settings->bodyFont();
    d->mPrintFont = useDefaultFonts ? generalFont : settings->printFont();
    d->mFixedFont = fixedFont;
    d->mFixedPrintFont = fixedFont;
    d->mQuoteFont = generalFont;
    d->mQuoteFont.setStyle(QFont::StyleItalic);

    ZuvoConfig *config = settings->config();
    const ZuvoConfigGroup reader = config->group(QStringLiteral("Reader"));
    const ZuvoConfigGroup fonts = config->group(QStringLiteral("Fonts"));
    d->mRecycleQuoteColors = reader.readEntry(QStringLiteral("RecycleQuoteColors"), false);
    d->mForegroundColor = ZuvoColorScheme(QPalette::Active, ZuvoColorScheme::View)
                              .foreground(ZuvoColorScheme::NormalText)
                              .color();

    if (Medulo::MeduloSettings::self()->useDefaultColors()) {
        if (colors) {
            // The scheme's three defaults are one hue in three shades, which side by side read
            // as one colour; the deeper levels turn the hue instead, so that a reply to a reply
            // stands apart from the reply it answers.
            const QColor first = colors->quoteLevel1DefaultTextColor();
            d->mQuoteColor[0] = first;
            d->mQuoteColor[1] = turnedHue(first, colors->quoteLevel2DefaultTextColor(), 100);
            d->mQuoteColor[2] = turnedHue(first, colors->quoteLevel3DefaultTextColor(), 220);
        }
    } else {
        d->mLinkColor = reader.readEntry(QStringLiteral("LinkColor"), d->mLinkColor);
        d->cPgpHeader[CSSHelperBasePrivate::Encr] = reader.readEntry(
            QStringLiteral("PGPMessageEncr"), d->cPgpHeader[CSSHelperBasePrivate::Encr]);
        d->cPgpHeader[CSSHelperBasePrivate::SignOkKeyOk] = reader.readEntry(
            QStringLiteral("PGPMessageOkKeyOk"), d->cPgpHeader[CSSHelperBasePrivate::SignOkKeyOk]);
        d->cPgpHeader[CSSHelperBasePrivate::SignOkKeyBad]
            = reader.readEntry(QStringLiteral("PGPMessageOkKeyBad"),
                d->cPgpHeader[CSSHelperBasePrivate::SignOkKeyBad]);
        d->cPgpHeader[CSSHelperBasePrivate::SignWarn] = reader.readEntry(
            QStringLiteral("PGPMessageWarn"), d->cPgpHeader[CSSHelperBasePrivate::SignWarn]);
        d->cPgpHeader[CSSHelperBasePrivate::SignErr] = reader.readEntry(
            QStringLiteral("PGPMessageErr"), d->cPgpHeader[CSSHelperBasePrivate::SignErr]);
        d->mQuoteColor[0] = Medulo::MeduloSettings::self()->quotedText1();
        d->mQuoteColor[1] = Medulo::MeduloSettings::self()->quotedText2();
        d->mQuoteColor[2] = Medulo::MeduloSettings::self()->quotedText3();
    }

    if (!useDefaultFonts) {
        d->mBodyFont = fonts.readEntry(QStringLiteral("body-font"), d->mBodyFont);
        d->mPrintFont = fonts.readEntry(QStringLiteral("print-font"), d->mPrintFont);
        d->mFixedFont = fonts.readEntry(QStringLiteral("fixed-font"), d->mFixedFont);
        d->mFixedPrintFont = d->mFixedFont;
    }

    d->mShrinkQuotes = settings->shrinkQuotes();
    d->mUseBrowserColors = Medulo::MeduloSettings::self()->useRealHtmlMailColor();
    recalculatePGPColors();
}

CSSHelper::~CSSHelper() = default;

void CSSHelper::updateColor()
{
    CSSHelperBasePrivate *d = dd();
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    d->mForegroundColor = scheme.foreground(ZuvoColorScheme::NormalText).color();
    d->mBackgroundColor = scheme.background(ZuvoColorScheme::NormalBackground).color();
}

QString CSSHelper::htmlHead(const HtmlHeadSettings &htmlHeadSettings) const
{
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
                          "<html><head><title></title><style>\n")
        + cssDefinitions(htmlHeadSettings) + QLatin1String("</style></head>\n<body>\n");
}

QString CSSHelper::endBodyHtml() const
{
    return QStringLiteral("</body></html>");
}
