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
// The HTML with a <wbr> after every 2000 characters of text that has no blank: the engine lays
// out a run without break opportunities in time that grows faster than the run (one line of URLs
// or entities of megabytes takes a minute). A <wbr> shows nothing and is not copied with a
// selection. Tags, character references and characters of more than one code unit stay whole.
[[nodiscard]] VISTREL_EXPORT QString withBreakOpportunities(const QString &html);
// Whether the line break at `pos` ends a paragraph rather than wrapping one.
[[nodiscard]] VISTREL_EXPORT bool guessParagraphBreak(const QString &text, int pos);
}
