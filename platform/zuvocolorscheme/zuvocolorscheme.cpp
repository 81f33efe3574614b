/*
 * Derives eight background and eight foreground colours from a palette, a colour group and a
 * colour set when a scheme is constructed; later reads only index the stored arrays. The
 * constructor corrects the group, then build() picks the palette roles of the set, fills the
 * foregrounds and mixes the state backgrounds out of them. Copies of a scheme share one private
 * object, which is not written again after construction, so it needs no detaching. mix() and
 * shade() are static and work on plain colours without a scheme.
 */
#include "zuvocolorscheme.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>

namespace
{
// Which palette roles stand for the background and the text of each colour set.
struct SetRoles
{
    QPalette::ColorRole background;
    // Differs from background only for View; in the other sets the alternate background equals the
    // normal one.
    QPalette::ColorRole alternate;
    QPalette::ColorRole text;
};

SetRoles rolesForSet(ZuvoColorScheme::ColorSet set)
{
    switch (set) {
    case ZuvoColorScheme::Window:
    case ZuvoColorScheme::Header:
        return { QPalette::Window, QPalette::Window, QPalette::WindowText };
    case ZuvoColorScheme::Button:
        return { QPalette::Button, QPalette::Button, QPalette::ButtonText };
    case ZuvoColorScheme::Selection:
        return { QPalette::Highlight, QPalette::Highlight, QPalette::HighlightedText };
    case ZuvoColorScheme::Tooltip:
        return { QPalette::ToolTipBase, QPalette::ToolTipBase, QPalette::ToolTipText };
    case ZuvoColorScheme::Complementary:
        // The complementary set is the inverse of the window: dark where the window is light.
        return { QPalette::WindowText, QPalette::WindowText, QPalette::Window };
    // A set value outside the enum is treated as View.
    case ZuvoColorScheme::View:
    default:
        return { QPalette::Base, QPalette::AlternateBase, QPalette::Text };
    }
}

// Fixed hues of the state colours; the brighter variants keep them readable on dark backgrounds.
const QColor negativeLight(0xda, 0x44, 0x53);
const QColor neutralLight(0xf6, 0x74, 0x00);
const QColor positiveLight(0x27, 0xae, 0x60);
const QColor negativeDark(0xed, 0x6a, 0x77);
const QColor neutralDark(0xf8, 0x9a, 0x4a);
const QColor positiveDark(0x4c, 0xd9, 0x86);

// Share of the state colour in its background. Over a white base, the red channel of positiveLight
// (39) gives 255 + (39 - 255) * 0.15, about 223.
constexpr qreal stateBackgroundBias = 0.15;
}

class ZuvoColorSchemePrivate : public QSharedData
{
public:
    void build(const QPalette &palette, QPalette::ColorGroup group, ZuvoColorScheme::ColorSet set)
    {
        const SetRoles roles = rolesForSet(set);
        const QColor base = palette.color(group, roles.background);
        const QColor text = palette.color(group, roles.text);
        // Judged by the window colour whatever the set, so one palette and group give the same
        // state text colours in each set.
        const bool dark = palette.color(group, QPalette::Window).value() < 128;

        foreground[ZuvoColorScheme::NormalText] = text;
        foreground[ZuvoColorScheme::InactiveText] = ZuvoColorScheme::mix(text, base, 0.5);
        foreground[ZuvoColorScheme::ActiveText] = palette.color(group, QPalette::Highlight);
        foreground[ZuvoColorScheme::LinkText] = palette.color(group, QPalette::Link);
        foreground[ZuvoColorScheme::VisitedText] = palette.color(group, QPalette::LinkVisited);
        foreground[ZuvoColorScheme::NegativeText] = dark ? negativeDark : negativeLight;
        foreground[ZuvoColorScheme::NeutralText] = dark ? neutralDark : neutralLight;
        foreground[ZuvoColorScheme::PositiveText] = dark ? positiveDark : positiveLight;

        background[ZuvoColorScheme::NormalBackground] = base;
        background[ZuvoColorScheme::AlternateBackground] = palette.color(group, roles.alternate);
        // The pairs are spelled out because the two enums don't run in parallel: index 1 is
        // AlternateBackground in one and InactiveText in the other. The foregrounds must already
        // be filled, as the mix reads them.
        for (auto [bg, fg] :
            { std::pair { ZuvoColorScheme::ActiveBackground, ZuvoColorScheme::ActiveText },
                std::pair { ZuvoColorScheme::LinkBackground, ZuvoColorScheme::LinkText },
                std::pair { ZuvoColorScheme::VisitedBackground, ZuvoColorScheme::VisitedText },
                std::pair { ZuvoColorScheme::NegativeBackground, ZuvoColorScheme::NegativeText },
                std::pair { ZuvoColorScheme::NeutralBackground, ZuvoColorScheme::NeutralText },
                std::pair {
                    ZuvoColorScheme::PositiveBackground, ZuvoColorScheme::PositiveText } }) {
            background[bg] = ZuvoColorScheme::mix(base, foreground[fg], stateBackgroundBias);
        }
    }

    // Both arrays are indexed directly by the role enums. A new role needs a larger array and a
    // value set in build(), or its colour stays invalid.
    std::array<QColor, 8> background;
    std::array<QColor, 8> foreground;
};

ZuvoColorScheme::ZuvoColorScheme(QPalette::ColorGroup group, ColorSet set)
    : ZuvoColorScheme(applicationPalette(), group, set)
{ }

ZuvoColorScheme::ZuvoColorScheme(const QPalette &palette, QPalette::ColorGroup group, ColorSet set)
    : d(new ZuvoColorSchemePrivate)
{
    // Current and All lie beyond NColorGroups and name no stored group of colours, so they become
    // Active too.
    if (group < 0 || group >= QPalette::NColorGroups) {
        group = QPalette::Active;
    }
    d->build(palette, group, set);
}

// Defaulted here and not in the header, because the shared pointer needs the complete private
// class to copy or delete it.
ZuvoColorScheme::ZuvoColorScheme(const ZuvoColorScheme &other) = default;
ZuvoColorScheme &ZuvoColorScheme::operator=(const ZuvoColorScheme &other) = default;
ZuvoColorScheme::~ZuvoColorScheme() = default;

QBrush ZuvoColorScheme::background(BackgroundRole role) const
{
    // A number cast to the enum could otherwise index past the array; it gets the normal colour
    // instead.
    if (role < 0 || role >= int(d->background.size())) {
        role = NormalBackground;
    }
    return QBrush(d->background[role]);
}

QBrush ZuvoColorScheme::foreground(ForegroundRole role) const
{
    if (role < 0 || role >= int(d->foreground.size())) {
        role = NormalText;
    }
    return QBrush(d->foreground[role]);
}

bool ZuvoColorScheme::operator==(const ZuvoColorScheme &other) const
{
    // Copies share the private object and are settled by the pointer test; separately built
    // schemes are compared colour by colour.
    return d == other.d
        || (d->background == other.d->background && d->foreground == other.d->foreground);
}

QPalette ZuvoColorScheme::applicationPalette()
{
    // The cast also gives null when there is no application object at all, so that case takes the
    // fallback as well.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return QGuiApplication::palette();
    }
    // Built once and kept: QPalette's own defaults need the GUI application too.
    static const QPalette fallback = [] {
        // The arguments are the button and the window colour, from which QPalette computes the
        // other roles. The setColor() calls name no group and so apply to the active, inactive and
        // disabled groups alike.
        QPalette palette(QColor(0xef, 0xf0, 0xf1), QColor(0xfc, 0xfc, 0xfc));
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
        palette.setColor(QPalette::Text, QColor(0x23, 0x26, 0x27));
        palette.setColor(QPalette::WindowText, QColor(0x23, 0x26, 0x27));
        palette.setColor(QPalette::ButtonText, QColor(0x23, 0x26, 0x27));
        palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::Link, QColor(0x29, 0x80, 0xb9));
        palette.setColor(QPalette::LinkVisited, QColor(0x9b, 0x59, 0xb6));
        palette.setColor(QPalette::ToolTipBase, QColor(0xf7, 0xf7, 0xf7));
        palette.setColor(QPalette::ToolTipText, QColor(0x23, 0x26, 0x27));
        return palette;
    }();
    return fallback;
}

QColor ZuvoColorScheme::mix(const QColor &a, const QColor &b, qreal bias)
{
    bias = std::clamp(bias, 0.0, 1.0);
    const QColor ca = a.toRgb();
    const QColor cb = b.toRgb();
    // Linear step from x to y: 0.2 and 0.6 with bias 0.25 give 0.3. Alpha is mixed the same way as
    // the colours.
    auto channel = [bias](qreal x, qreal y) { return x + (y - x) * bias; };
    return QColor::fromRgbF(float(channel(ca.redF(), cb.redF())),
        float(channel(ca.greenF(), cb.greenF())), float(channel(ca.blueF(), cb.blueF())),
        float(channel(ca.alphaF(), cb.alphaF())));
}

QColor ZuvoColorScheme::shade(
    const QColor &color, ShadeRole role, qreal contrast, qreal chromaAdjust)
{
    // With this clamp the amount below stays between -0.9 and 0.8, so the lightness can't leave
    // its range.
    contrast = std::clamp(contrast, -1.0, 1.0);
    const QColor hsl = color.toHsl();
    float h, s, l, a;
    hsl.getHslF(&h, &s, &l, &a);
    // How far towards white (positive) or black (negative) each shade moves, scaled by contrast.
    qreal amount = 0;
    // A role outside the enum leaves the amount at 0 and the lightness as it was.
    switch (role) {
    case LightShade:
        amount = 0.5 + 0.3 * contrast;
        break;
    case MidlightShade:
        amount = 0.2 + 0.2 * contrast;
        break;
    case MidShade:
        amount = -(0.1 + 0.2 * contrast);
        break;
    case DarkShade:
        amount = -(0.3 + 0.3 * contrast);
        break;
    case ShadowShade:
        amount = -(0.5 + 0.4 * contrast);
        break;
    }
    qreal lightness = l;
    // The move is a share of the room left. For lightness 0.6 and contrast 0.5, LightShade has
    // amount 0.65 and gives 0.6 + 0.4 * 0.65 = 0.86; DarkShade has -0.45 and gives 0.6 * 0.55 =
    // 0.33.
    lightness = amount >= 0 ? lightness + (1.0 - lightness) * amount : lightness * (1.0 + amount);
    // A chromaAdjust of -1 or less leaves a grey.
    const qreal saturation = std::clamp(qreal(s) * (1.0 + chromaAdjust), 0.0, 1.0);
    // An achromatic colour reports hue -1; any hue will do then, saturation is 0.
    return QColor::fromHslF(
        h < 0 ? 0.0f : h, float(saturation), float(std::clamp(lightness, 0.0, 1.0)), a)
        .toRgb();
}
