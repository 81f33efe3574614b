// A brush of one colour-scheme role that follows the state (active, inactive, disabled) of the
// palette it is asked with.
#pragma once

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvocolorscheme/zuvocolorscheme_export.h"

#include <QBrush>
#include <QPalette>

#include <memory>

class ZuvoStatefulBrushPrivate;

class ZUVOCOLORSCHEME_EXPORT ZuvoStatefulBrush
{
public:
    ZuvoStatefulBrush();
    ZuvoStatefulBrush(ZuvoColorScheme::ColorSet set, ZuvoColorScheme::BackgroundRole role);
    ZuvoStatefulBrush(ZuvoColorScheme::ColorSet set, ZuvoColorScheme::ForegroundRole role);
    ZuvoStatefulBrush(const ZuvoStatefulBrush &other);
    ZuvoStatefulBrush &operator=(const ZuvoStatefulBrush &other);
    ~ZuvoStatefulBrush();

    // The brush for the palette's current colour group.
    [[nodiscard]] QBrush brush(const QPalette &palette) const;
    // The brush for one colour group of the application palette.
    [[nodiscard]] QBrush brush(QPalette::ColorGroup group = QPalette::Active) const;

private:
    std::unique_ptr<ZuvoStatefulBrushPrivate> const d;
};
