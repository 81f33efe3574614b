/*
 * Sets up the D-Bus proxy by handing the base class the fixed interface name, so callers choose
 * just the service, object path, connection and parent.
 */
#include "followupreminderagentinterface.h"

OrgFreedesktopOlvendaFollowUpReminderAgentInterface::
    OrgFreedesktopOlvendaFollowUpReminderAgentInterface(const QString &service, const QString &path,
        const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(service, path, staticInterfaceName(), connection, parent)
{ }

OrgFreedesktopOlvendaFollowUpReminderAgentInterface::
    ~OrgFreedesktopOlvendaFollowUpReminderAgentInterface()
    = default;

#include "moc_followupreminderagentinterface.cpp"
