// Wraps running text into indented lines of a bounded width, as quoting a reply needs.
#pragma once

#include "strux/strux_export.h"

#include <QString>

namespace Strux
{
// Wraps text into lines of at most maxLength characters, indentation included, each line starting
// with indent, joined by single newlines and with no newline after the last one. Lines break at
// blanks (the blanks at a break are dropped, leading blanks of the text are kept); a word longer
// than the room left on a line stands on a line of its own, unbroken. text is consumed: it is
// empty on return. An empty text gives an empty result.
STRUX_EXPORT QString flowText(QString &text, const QString &indent, int maxLength);
}

// The rich-text editing library reaches the same function under its own name.
namespace VexaTextEdit
{
namespace Strux = ::Strux;
}
