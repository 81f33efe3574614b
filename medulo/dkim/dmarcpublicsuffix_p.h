// Private to Medulo: not installed, not part of its API (tests may include it).
// The organisational domain of a domain name (RFC 7489, section 3.2), from the Public Suffix List
// that the system installs ("publicsuffix/public_suffix_list.dat" in the data directories).
#pragma once

#include "medulo/medulo_export.h"

#include <QString>

namespace Medulo
{
namespace DMARCPublicSuffix
{
// The public suffix plus one label, lower-cased; the name itself when it is a public suffix or
// has no label more. Without a readable list it falls back to a guess from the labels
// (DKIMUtil::emailSubDomain), which knows the common second-level suffixes of country domains.
[[nodiscard]] MEDULO_EXPORT QString organizationalDomain(const QString &domain);

// The list file in use; an empty name returns to the installed one. The file is read again on
// the next look-up.
MEDULO_EXPORT void setListFileName(const QString &fileName);
[[nodiscard]] MEDULO_EXPORT QString listFileName();
}
}
