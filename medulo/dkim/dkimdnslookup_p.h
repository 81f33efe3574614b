// Private to Medulo: not installed, not part of its API (tests may include it).
// Where the DKIM and DMARC look-ups send their DNS queries. Production leaves the system resolver
// in charge; tests point the look-ups at a responder of their own.
#pragma once

#include "medulo/medulo_export.h"

#include <QDnsLookup>
#include <QHostAddress>

namespace Medulo
{
namespace DKIMDnsLookup
{
// A null address restores the system resolver.
MEDULO_EXPORT void setNameserver(const QHostAddress &address);
MEDULO_EXPORT QHostAddress nameserver();
// A look-up of that type and name, a child of parent, not yet started.
MEDULO_EXPORT QDnsLookup *create(QDnsLookup::Type type, const QString &name, QObject *parent);
}
}
