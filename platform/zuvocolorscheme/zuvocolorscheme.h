// Semantic colours (normal, link, positive, neutral, negative…) of one colour set, derived from a
// palette, so that frames and text follow light and dark desktop themes.
#pragma once

#include "zuvocolorscheme/zuvocolorscheme_export.h"

#include <QBrush>
#include <QColor>
#include <QExplicitlySharedDataPointer>
#include <QPalette>

class ZuvoColorSchemePrivate;

class ZUVOCOLORSCHEME_EXPORT ZuvoColorScheme
{
public:
    enum ColorSet
    {
        View = 0,
        Window = 1,
        Button = 2,
        Selection = 3,
        Tooltip = 4,
        Complementary = 5,
        Header = 6,
    };

    enum BackgroundRole
    {
        NormalBackground = 0,
        AlternateBackground = 1,
        ActiveBackground = 2,
        LinkBackground = 3,
        VisitedBackground = 4,
        NegativeBackground = 5,
        NeutralBackground = 6,
        PositiveBackground = 7,
    };

    enum ForegroundRole
    {
        NormalText = 0,
        InactiveText = 1,
        ActiveText = 2,
        LinkText = 3,
        VisitedText = 4,
        NegativeText = 5,
        NeutralText = 6,
        PositiveText = 7,
    };

    enum ShadeRole
    {
        LightShade = 0,
        MidlightShade = 1,
        MidShade = 2,
        DarkShade = 3,
        ShadowShade = 4,
    };

    // Built from applicationPalette() as it is at construction time.
    explicit ZuvoColorScheme(QPalette::ColorGroup group = QPalette::Normal, ColorSet set = View);
    // Built from the given palette, for widgets whose palette differs from the application's.
    ZuvoColorScheme(const QPalette &palette, QPalette::ColorGroup group = QPalette::Normal,
        ColorSet set = View);
    ZuvoColorScheme(const ZuvoColorScheme &other);
    ZuvoColorScheme &operator=(const ZuvoColorScheme &other);
    ~ZuvoColorScheme();

    [[nodiscard]] QBrush background(BackgroundRole role = NormalBackground) const;
    [[nodiscard]] QBrush foreground(ForegroundRole role = NormalText) const;

    // Equal when every derived colour is equal: schemes from the same palette compare equal.
    bool operator==(const ZuvoColorScheme &other) const;
    bool operator!=(const ZuvoColorScheme &other) const { return !(*this == other); }

    // A lighter or darker variant of the colour. contrast runs from 0 (subtle) to 1 (strong);
    // chromaAdjust > 0 makes the shade more saturated, < 0 less.
    static QColor shade(
        const QColor &color, ShadeRole role, qreal contrast = 0.5, qreal chromaAdjust = 0.0);

    // The application palette; a built-in light palette in a process without a GUI application
    // object (a console tool or a core test), where asking Qt for the palette would crash.
    static QPalette applicationPalette();

    // Mixes two colours: bias 0 gives a, 1 gives b.
    static QColor mix(const QColor &a, const QColor &b, qreal bias);

private:
    QExplicitlySharedDataPointer<ZuvoColorSchemePrivate> d;
};
