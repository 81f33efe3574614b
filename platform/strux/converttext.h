// Normalises text for accent- and case-insensitive matching.
#pragma once

#include "strux/strux_export.h"

#include <QString>

namespace Strux
{
namespace ConvertText
{
// The text in compatibility-decomposed form (NFKD) with every non-spacing mark removed:
// "Müller" becomes "Muller", "ﬁ" becomes "fi". Case is kept; callers compare case-insensitively.
STRUX_EXPORT QString normalize(const QString &text);
}
}
