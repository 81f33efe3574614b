// Small helpers of the template library: removing a stored template set, the command keywords
// the template editors offer, and the first-name and last-name rules of the name commands.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QString>
#include <QStringList>

namespace Stencilor
{
namespace Util
{
// Removes the group "Templates #<id>" from "templatesconfigurationrc"; a missing group leaves the
// file untouched.
STENCILOR_EXPORT void deleteTemplate(const QString &id);
[[nodiscard]] STENCILOR_EXPORT QStringList commandKeywords();
[[nodiscard]] STENCILOR_EXPORT QStringList commandKeywordsWithArguments();
// "Last, First" gives "First"; "First Last" gives "First"; a bare address gives its local part.
[[nodiscard]] STENCILOR_EXPORT QString getFirstNameFromEmail(const QString &address);
// "Last, First" gives "Last"; "First Last" gives "Last"; a bare address gives nothing.
[[nodiscard]] STENCILOR_EXPORT QString getLastNameFromEmail(const QString &address);
// Drops the blank lines before the first non-blank one, keeping the line feed that ends them.
[[nodiscard]] STENCILOR_EXPORT QString removeLeadingBlankLines(const QString &text);
}
}
