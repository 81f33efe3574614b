// Plain text to HTML paragraphs with quote levels, collapse and expand marks and per-paragraph
// text direction.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QString>

namespace Vistrel
{
class HtmlWriter;
class RenderContext;

VISTREL_EXPORT void writeQuoteMarkedText(
    const QString &text, RenderContext *context, HtmlWriter *htmlWriter);
// Whether the line break at `pos` ends a paragraph rather than wrapping one.
[[nodiscard]] VISTREL_EXPORT bool guessParagraphBreak(const QString &text, int pos);
}
