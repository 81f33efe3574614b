/*
 * Computes the message view's default colours once from the colour scheme and hands out the cached
 * values. self() builds the single instance on first use, and its constructor calls
 * updateColors(), so the getters have colours from the start. They keep returning those until
 * updateColors() runs again, which is needed after a scheme change.
 */
#include "colorutil.h"

#include "zuvocolorscheme/zuvocolorscheme.h"

#include <QPalette>

using namespace Medulo;

class Medulo::ColorUtilPrivate
{
public:
    QColor misspelled;
    QColor quote1;
    QColor quote2;
    QColor quote3;
    QColor signedTrustedMessage;
    QColor signedTrustedText;
    QColor signedUntrustedMessage;
    QColor signedUntrustedText;
    QColor signedBadMessage;
    QColor signedBadText;
    QColor encryptedMessage;
    QColor encryptedText;
    QColor link;
};

namespace Medulo
{
struct ColorUtilHolder
{
    ColorUtil util;
    ~ColorUtilHolder();
};
}

namespace
{
// A plain bool has no destructor, so it can still be read during program exit when the holder is
// already gone.
bool colorUtilDestroyed = false;

bool windowIsDark()
{
    // value() is the largest of the red, green and blue components, so a window of (20, 30, 127)
    // counts as dark and one of (20, 30, 128) does not.
    return ZuvoColorScheme::applicationPalette().color(QPalette::Current, QPalette::Window).value()
        < 128;
}
}

ColorUtilHolder::~ColorUtilHolder()
{
    // This body runs before the util member is destroyed, so self() already answers null while the
    // colours are being torn down.
    colorUtilDestroyed = true;
}

ColorUtil *ColorUtil::self()
{
    // Code that runs during exit must expect null here. The instance belongs to the static holder
    // and must not be deleted by callers.
    if (colorUtilDestroyed) {
        return nullptr;
    }
    static ColorUtilHolder holder;
    return &holder.util;
}

ColorUtil::ColorUtil()
    : d(std::make_unique<ColorUtilPrivate>())
{
    updateColors();
}

ColorUtil::~ColorUtil() = default;

void ColorUtil::updateColors()
{
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);

    d->misspelled = scheme.foreground(ZuvoColorScheme::NegativeText).color().lighter(150);

    const QColor quoteBase = scheme.foreground(ZuvoColorScheme::PositiveText).color();
    // Quotes are moved away from the background: brighter on dark windows, darker on light ones.
    // On dark windows level 1 is shifted most, on light ones level 3.
    if (windowIsDark()) {
        d->quote1 = quoteBase.lighter(200);
        d->quote2 = quoteBase.lighter(170);
        d->quote3 = quoteBase.lighter(140);
    } else {
        d->quote1 = quoteBase.darker(120);
        d->quote2 = quoteBase.darker(150);
        d->quote3 = quoteBase.darker(200);
    }

    d->signedTrustedMessage = scheme.background(ZuvoColorScheme::PositiveBackground).color();
    d->signedTrustedText = scheme.foreground(ZuvoColorScheme::PositiveText).color();
    d->signedUntrustedMessage = scheme.background(ZuvoColorScheme::NeutralBackground).color();
    d->signedUntrustedText = scheme.foreground(ZuvoColorScheme::NeutralText).color();
    d->signedBadMessage = scheme.background(ZuvoColorScheme::NegativeBackground).color();
    d->signedBadText = scheme.foreground(ZuvoColorScheme::NegativeText).color();

    const QColor encrypted(0x00, 0x80, 0xff);
    // The base has full HSV value, 255. darker(300) cuts that to 85, while lighter(180) overshoots
    // to 459 and Qt takes the excess 204 off the saturation, leaving a pale blue. Background and
    // text move in opposite directions to stay readable together.
    if (windowIsDark()) {
        d->encryptedMessage = encrypted.darker(300);
        d->encryptedText = encrypted.lighter(170);
    } else {
        d->encryptedMessage = encrypted.lighter(180);
        d->encryptedText = encrypted.darker(200);
    }

    d->link = scheme.foreground(ZuvoColorScheme::LinkText).color();
}

QColor ColorUtil::misspelledDefaultTextColor() const
{
    return d->misspelled;
}

QColor ColorUtil::quoteLevel1DefaultTextColor() const
{
    return d->quote1;
}

QColor ColorUtil::quoteLevel2DefaultTextColor() const
{
    return d->quote2;
}

QColor ColorUtil::quoteLevel3DefaultTextColor() const
{
    return d->quote3;
}

QColor ColorUtil::pgpSignedTrustedMessageColor() const
{
    return d->signedTrustedMessage;
}

QColor ColorUtil::pgpSignedTrustedTextColor() const
{
    return d->signedTrustedText;
}

QColor ColorUtil::pgpSignedUntrustedMessageColor() const
{
    return d->signedUntrustedMessage;
}

QColor ColorUtil::pgpSignedUntrustedTextColor() const
{
    return d->signedUntrustedText;
}

QColor ColorUtil::pgpSignedBadMessageColor() const
{
    return d->signedBadMessage;
}

QColor ColorUtil::pgpSignedBadTextColor() const
{
    return d->signedBadText;
}

QColor ColorUtil::pgpEncryptedMessageColor() const
{
    return d->encryptedMessage;
}

QColor ColorUtil::pgpEncryptedTextColor() const
{
    return d->encryptedText;
}

QColor ColorUtil::linkColor() const
{
    return d->link;
}
