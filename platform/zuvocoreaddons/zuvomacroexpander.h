// Expansion of one-character macros ("%u") in a command line, quoting each value so that it
// stays exactly one shell word whatever it holds.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QChar>
#include <QHash>
#include <QString>

namespace ZuvoMacroExpander
{
// Replaces every "<c>x" whose x is in map by the value, quoted for the place it stands in:
// outside quotes as one single-quoted word ('\'' for each embedded quote), inside '…' with its
// quotes closed and reopened, inside "…" with $ ` " \ escaped. "<c><c>" gives <c>; unknown
// macros stay as they are. Returns false, leaving the text unchanged, when the text's own quotes
// are unbalanced.
ZUVOCOREADDONS_EXPORT bool expandMacrosShellQuote(
    QString &text, const QHash<QChar, QString> &map, QChar c = QLatin1Char('%'));
// Plain replacement without quoting, for texts that are not command lines.
ZUVOCOREADDONS_EXPORT void expandMacros(
    QString &text, const QHash<QChar, QString> &map, QChar c = QLatin1Char('%'));
}
