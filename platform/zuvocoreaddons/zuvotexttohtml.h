// The option flags of plain-text to HTML conversion, and the plain escaping every conversion
// starts from. Link and address recognition lives in Strux::StruxTextToHtml.
#pragma once

#include "zuvocoreaddons/zuvocoreaddons_export.h"

#include <QFlags>
#include <QString>

namespace ZuvoTextToHTML
{
enum Option
{
    PreserveLineBreaks = 0x01,
    // Runs of spaces alternate "&nbsp;" and " "; a tab counts as spaces up to the next multiple
    // of eight.
    PreserveSpaces = 0x02,
    ReplaceSmileys = 0x04,
    HighlightText = 0x10,
    ConvertPhoneNumbers = 0x20,
};
Q_DECLARE_FLAGS(Options, Option)

// The text with &, <, > and " escaped; with PreserveSpaces the spacing survives, with
// PreserveLineBreaks line breaks become "<br />". Other options are Strux's.
ZUVOCOREADDONS_EXPORT QString convertToHtml(const QString &plainText, Options flags = {});
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoTextToHTML::Options)
