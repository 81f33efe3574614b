// Turns one line of plain mail text into HTML: everything escaped, links and addresses made
// clickable, and on request spaces kept, smileys, emphasis and phone numbers marked up.
#pragma once

#include "strux/strux_export.h"

#include <QString>

namespace Strux
{
class STRUX_EXPORT StruxTextToHtml
{
public:
    // The bits of ZuvoTextToHTML::Option, which callers pass as they are.
    enum Option
    {
        PreserveLineBreaks = 0x01, // newlines become "<br />"
        PreserveSpaces = 0x02, // runs of blanks alternate with "&nbsp;", tabs become four
        ReplaceSmileys = 0x04, // ":-)" and friends become emoji spans
        HighlightText = 0x10, // *bold*, /italic/, _underlined_
        ConvertPhoneNumbers = 0x20, // "tel:" links
    };

    // '&', '<', '>' and '"' are always escaped, so the result is safe to place in a page as it
    // is. Web, ftp, file and mailto URLs (and "www."/"ftp." hosts) of at most maxUrlLen
    // characters become links, e-mail addresses of at most maxAddressLen characters mailto
    // links; longer ones stay text. No line break is added.
    static QString convertToHtml(
        const QString &plainText, int flags, int maxUrlLen = 4096, int maxAddressLen = 255);
};
}
