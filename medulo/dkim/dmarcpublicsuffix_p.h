// The organisational domain of a domain name (RFC 7489, section 3.2), from the Public Suffix List
// that the system installs.
#pragma once

#include "medulo/medulo_export.h"

#include <QString>

namespace Medulo
{
namespace DMARCPublicSuffix
{
// The public suffix plus one label, lower-cased; the name itself when it is a public suffix or
// has no label more. Without a readable list every last label counts as a public suffix.
[[nodiscard]] MEDULO_EXPORT QString organizationalDomain(const QString &domain);
}
}
