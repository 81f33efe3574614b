// The text a reader sees of an HTML body: for the viewer's page that shows a mail's HTML as plain
// text, and for the quote of a reply when the original's HTML cannot be read in a web page.
#pragma once

#include "medulo/medulo_export.h"

#include <QString>

namespace Medulo
{
// One pass over the markup, so that a body of any size or nesting costs its length: a sender
// must not be able to freeze the viewer with a message of deeply nested tables.
//
// Text keeps its words and its line structure: blocks (paragraphs, headings, list items, table
// rows ...) and <br> end a line, table cells on a row are separated by a tab, and blanks fold as
// a browser folds them, except inside <pre>. Character references are decoded; a no-break space
// reads as a blank. Scripts, style sheets, the title and other content a browser does not show
// are dropped, and so are comments and the tags themselves. Images leave nothing.
MEDULO_EXPORT QString htmlToPlainText(const QString &html);
}
