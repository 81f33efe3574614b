// The process-wide default colours of rendered messages (misspelled words, quote levels, crypto
// frames, links), derived from the colour scheme so that they suit light and dark themes.
#pragma once

#include "medulo/medulo_export.h"

#include <QColor>

#include <memory>

namespace Medulo
{
class ColorUtilPrivate;

class MEDULO_EXPORT ColorUtil
{
public:
    // Null once the library's static objects have been destroyed at exit.
    static ColorUtil *self();

    ~ColorUtil();

    // Recomputes every colour from the current colour scheme and application palette; colours do
    // not follow a palette change by themselves.
    void updateColors();

    [[nodiscard]] QColor misspelledDefaultTextColor() const;
    [[nodiscard]] QColor quoteLevel1DefaultTextColor() const;
    [[nodiscard]] QColor quoteLevel2DefaultTextColor() const;
    [[nodiscard]] QColor quoteLevel3DefaultTextColor() const;
    [[nodiscard]] QColor pgpSignedTrustedMessageColor() const;
    [[nodiscard]] QColor pgpSignedTrustedTextColor() const;
    [[nodiscard]] QColor pgpSignedUntrustedMessageColor() const;
    [[nodiscard]] QColor pgpSignedUntrustedTextColor() const;
    [[nodiscard]] QColor pgpSignedBadMessageColor() const;
    [[nodiscard]] QColor pgpSignedBadTextColor() const;
    [[nodiscard]] QColor pgpEncryptedMessageColor() const;
    [[nodiscard]] QColor pgpEncryptedTextColor() const;
    [[nodiscard]] QColor linkColor() const;

private:
    ColorUtil();
    Q_DISABLE_COPY(ColorUtil)
    friend struct ColorUtilHolder;
    std::unique_ptr<ColorUtilPrivate> const d;
};
}
