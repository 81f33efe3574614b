// Private to Scrivel: not installed, not part of its API (tests may include it).
// The envelope recipients that message assembly records on each encrypted copy of a message
// sent to several recipient groups.
#pragma once

#include "scrivel/assembly/scrivel_private_export.h"

#include <QStringList>

namespace Scrivel::EncBccRecipients
{
// The header value for these recipients: an address list.
SCRIVEL_TESTS_EXPORT QString encode(const QStringList &recipients);
// The bare addresses of a header value. Copies written by earlier versions joined the addresses
// with '%', which is also legal inside a local part, so a '%' splits only an entry that then
// holds more than one '@'.
SCRIVEL_TESTS_EXPORT QStringList decode(const QString &value);
}
