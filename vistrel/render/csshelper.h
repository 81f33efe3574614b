// The viewer page's head and style sheet with the fonts and colours of the viewer settings, the
// core settings and the colour scheme. Built anew whenever they change; it never watches them.
#pragma once

#include "vistrel/render/csshelperbase.h"
#include "vistrel/vistrel_export.h"

namespace Vistrel
{
class VISTREL_EXPORT CSSHelper : public CSSHelperBase
{
public:
    explicit CSSHelper(const QPaintDevice *pd);
    ~CSSHelper() override;

    QString htmlHead(const HtmlHeadSettings &htmlHeadSettings) const override;
    [[nodiscard]] QString endBodyHtml() const;
    // Text and background colours from the colour scheme of the moment.
    void updateColor();
};
}
