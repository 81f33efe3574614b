// Private to Rostrel: not installed, not part of its API (tests may include it).
#pragma once

#include <QString>

namespace Rostrel
{
namespace Core
{
namespace Internal
{
// The text of an item date. Uses the option-set manager's formatter while one exists, so that
// theme previews and accessible texts work without any list widget.
QString formatItemDate(qint64 date);
}
}
}
