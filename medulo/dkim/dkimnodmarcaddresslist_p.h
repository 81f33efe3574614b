// Private to Medulo: not installed, not part of its API (tests may include it).
// The senders whose domain answered that it publishes no usable DMARC record, so that their mail
// is not looked up again. Loaded from "dkimsettingsrc" on first use; what a run added is written
// back when the application object goes away. Only an answer counts: a sender whose look-up
// failed (DMARCPolicyJob::lookupFailed()) may publish a record and must not be added.
#pragma once

#include "medulo/medulo_export.h"

#include <QStringList>

namespace Medulo
{
MEDULO_EXPORT QStringList &noDmarcAddressList();
// Appends unless the list already holds the address (exact, case-sensitive).
MEDULO_EXPORT void addNoDmarcAddress(QStringList &list, const QString &address);
}
