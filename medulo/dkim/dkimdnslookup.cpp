/*
 * Creates DNS look-ups that go to one process-wide nameserver if one is set. The address is read
 * as each look-up is created, so a change affects only look-ups created after it.
 */
#include "dkimdnslookup_p.h"

using namespace Medulo;

namespace
{
QHostAddress &nameserverAddress()
{
    static QHostAddress address;
    return address;
}
}

void DKIMDnsLookup::setNameserver(const QHostAddress &address)
{
    nameserverAddress() = address;
}

QHostAddress DKIMDnsLookup::nameserver()
{
    return nameserverAddress();
}

QDnsLookup *DKIMDnsLookup::create(QDnsLookup::Type type, const QString &name, QObject *parent)
{
    auto lookup = new QDnsLookup(type, name, parent);
    if (!nameserverAddress().isNull()) {
        lookup->setNameserver(nameserverAddress());
    }
    return lookup;
}
