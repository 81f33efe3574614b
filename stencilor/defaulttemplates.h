// The built-in templates: what applies when no folder, identity or user setting has one.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QString>

namespace Stencilor
{
namespace DefaultTemplates
{
[[nodiscard]] STENCILOR_EXPORT QString defaultNewMessage();
[[nodiscard]] STENCILOR_EXPORT QString defaultReply();
[[nodiscard]] STENCILOR_EXPORT QString defaultReplyAll();
[[nodiscard]] STENCILOR_EXPORT QString defaultForward();
[[nodiscard]] STENCILOR_EXPORT QString defaultQuoteString();
}
}
