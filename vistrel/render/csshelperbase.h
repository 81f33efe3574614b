// The head and style sheet of every viewer page, and the fragments with which quoted text is
// opened and closed. This base carries no configuration; CSSHelper fills it from the settings.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

class QPaintDevice;

namespace Vistrel
{
class CSSHelperBasePrivate;
class HeaderStylePlugin;

struct VISTREL_EXPORT HtmlHeadSettings
{
    // The reader switched the viewer to the fixed-width font.
    bool fixedFont = false;
    // The message is shown as HTML.
    bool htmlFormat = false;
};

class VISTREL_EXPORT CSSHelperBase
{
public:
    // The paint device gives the resolution for pixel sizes (96 dpi without one); not owned.
    explicit CSSHelperBase(const QPaintDevice *pd);
    virtual ~CSSHelperBase();

    // Document type, html, head and the opening body tag.
    virtual QString htmlHead(const HtmlHeadSettings &htmlHeadSettings) const;
    [[nodiscard]] QString cssDefinitions(const HtmlHeadSettings &htmlHeadSettings) const;

    [[nodiscard]] QString extraScreenCss(const QString &headerFont) const;
    [[nodiscard]] QString extraPrintCss(const QString &headerFont) const;
    // The plug-in's common CSS, or the default header table rule.
    [[nodiscard]] QString extraCommonCss(const QString &headerFont) const;

    [[nodiscard]] QString addStartBlockQuote(int numberBlock) const;
    // The same for quotes written in that direction.
    [[nodiscard]] QString addStartBlockQuote(int numberBlock, Qt::LayoutDirection direction) const;
    [[nodiscard]] QString addEndBlockQuote(int numberBlock) const;
    // Level 0 is the outermost quote.
    [[nodiscard]] QString quoteFontTag(int level) const;
    [[nodiscard]] QString nonQuotedFontTag() const;
    [[nodiscard]] QColor quoteColor(int level) const;
    [[nodiscard]] QString quoteColorName(int level) const;
    [[nodiscard]] QColor pgpWarnColor() const;
    [[nodiscard]] QFont bodyFont(bool fixedFont = false, bool print = false) const;

    void setBodyFont(const QFont &font);
    void setPrintFont(const QFont &font);
    // Not owned; null for none.
    void setHeaderPlugin(const HeaderStylePlugin *headerPlugin);
    [[nodiscard]] const HeaderStylePlugin *headerPlugin() const;

    // The frame and body colours of the crypto blocks from their header colours.
    void recalculatePGPColors();

protected:
    CSSHelperBasePrivate *dd() const;

private:
    Q_DISABLE_COPY(CSSHelperBase)
    std::unique_ptr<CSSHelperBasePrivate> const d;
};
}
