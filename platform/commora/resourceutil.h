// Tells the kinds of storage-service resources apart by their identifiers.
#pragma once

#include "commora/commora_export.h"

#include <QString>

namespace Commora::Util
{
// True for identifiers of IMAP resources ("olvenda_imap_resource" and its numbered instances).
COMMORA_EXPORT bool isImapResource(const QString &identifier);
}
