/*
 * Keeps a colour set, a role number and whether that number names a background or a foreground
 * role, and turns them into a brush only when asked. Both brush() overloads build a new colour
 * scheme for the palette and group at hand, so no brush is kept between calls.
 */
#include "zuvostatefulbrush.h"

class ZuvoStatefulBrushPrivate
{
public:
    ZuvoColorScheme::ColorSet set = ZuvoColorScheme::View;
    bool isBackground = true;
    int role = 0;

    // role is a bare int, so isBackground has to match the enum it came from.
    [[nodiscard]] QBrush brushFor(const QPalette &palette, QPalette::ColorGroup group) const
    {
        const ZuvoColorScheme scheme(palette, group, set);
        return isBackground ? scheme.background(ZuvoColorScheme::BackgroundRole(role))
                            : scheme.foreground(ZuvoColorScheme::ForegroundRole(role));
    }
};

ZuvoStatefulBrush::ZuvoStatefulBrush()
    : d(std::make_unique<ZuvoStatefulBrushPrivate>())
{ }

ZuvoStatefulBrush::ZuvoStatefulBrush(
    ZuvoColorScheme::ColorSet set, ZuvoColorScheme::BackgroundRole role)
    : ZuvoStatefulBrush()
{
    d->set = set;
    d->isBackground = true;
    d->role = role;
}

ZuvoStatefulBrush::ZuvoStatefulBrush(
    ZuvoColorScheme::ColorSet set, ZuvoColorScheme::ForegroundRole role)
    : ZuvoStatefulBrush()
{
    d->set = set;
    d->isBackground = false;
    d->role = role;
}

ZuvoStatefulBrush::ZuvoStatefulBrush(const ZuvoStatefulBrush &other)
    : d(std::make_unique<ZuvoStatefulBrushPrivate>(*other.d))
{ }

// d is a const pointer, so assignment copies the object behind it.
ZuvoStatefulBrush &ZuvoStatefulBrush::operator=(const ZuvoStatefulBrush &other)
{
    *d = *other.d;
    return *this;
}

ZuvoStatefulBrush::~ZuvoStatefulBrush() = default;

QBrush ZuvoStatefulBrush::brush(const QPalette &palette) const
{
    return d->brushFor(palette, palette.currentColorGroup());
}

QBrush ZuvoStatefulBrush::brush(QPalette::ColorGroup group) const
{
    return d->brushFor(ZuvoColorScheme::applicationPalette(), group);
}
