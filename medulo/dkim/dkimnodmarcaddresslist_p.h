// The senders whose domain answered that it publishes no DMARC record, so that their mail is not
// looked up again. Loaded from "dkimsettingsrc" on first use, written back when the application
// object goes away.
#pragma once

#include "medulo/medulo_export.h"

#include <QStringList>

namespace Medulo
{
MEDULO_EXPORT QStringList &noDmarcAddressList();
// Appends unless the list already holds the address (exact, case-sensitive).
MEDULO_EXPORT void addNoDmarcAddress(QStringList &list, const QString &address);
}
