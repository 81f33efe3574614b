/*
 * Binds a D-Bus proxy to the service, path and connection the caller passes, with the interface
 * name fixed by the class.
 */
#include "sendlateragentinterface.h"

OrgFreedesktopOlvendaSendLaterAgentInterface::OrgFreedesktopOlvendaSendLaterAgentInterface(
    const QString &service, const QString &path, const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(service, path, staticInterfaceName(), connection, parent)
{ }

OrgFreedesktopOlvendaSendLaterAgentInterface::~OrgFreedesktopOlvendaSendLaterAgentInterface()
    = default;

#include "moc_sendlateragentinterface.cpp"
