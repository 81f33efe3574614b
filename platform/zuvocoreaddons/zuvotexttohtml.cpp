/*
 * Escapes plain text for HTML in one pass over the characters, tracking the column for tab stops
 * and whether the last blank was written as a plain space.
 */
#include "zuvotexttohtml.h"

QString ZuvoTextToHTML::convertToHtml(const QString &plainText, Options flags)
{
    QString out;
    out.reserve(plainText.size() + plainText.size() / 8);
    int column = 0;
    bool lastWasSpace = false;
    for (const QChar c : plainText) {
        if (c == QLatin1Char('\n')) {
            out += (flags & PreserveLineBreaks) ? QStringLiteral("<br />\n") : QStringLiteral("\n");
            column = 0;
            lastWasSpace = false;
            continue;
        }
        if ((flags & PreserveSpaces) && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            // At column 3 a tab gives 8 - 3 = 5 spaces, at column 8 a full 8.
            const int spaces = c == QLatin1Char('\t') ? 8 - column % 8 : 1;
            for (int i = 0; i < spaces; ++i) {
                // Alternating keeps the text breakable while no space collapses.
                out += lastWasSpace ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
                lastWasSpace = !lastWasSpace;
                ++column;
            }
            continue;
        }
        lastWasSpace = false;
        // Counts the source character, not its escape: & moves the column by one although five
        // characters are written. Without PreserveSpaces a tab also comes through here unchanged.
        ++column;
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}
