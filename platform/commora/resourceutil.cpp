/*
 * Compares only the start of the identifier, case-sensitively; whatever follows is accepted.
 */
#include "resourceutil.h"

bool Commora::Util::isImapResource(const QString &identifier)
{
    return identifier.startsWith(QLatin1String("olvenda_imap_resource"));
}
