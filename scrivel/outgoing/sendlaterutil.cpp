/*
 * Asks the send-later agent over the session bus through a proxy built anew for each query, so no
 * state is kept between calls and an agent that starts or stops later is noticed. An invalid proxy
 * counts as a disabled agent; otherwise AgentQuery fetches the answer, either by waiting or
 * through a callback.
 */
#include "sendlaterutil.h"

#include "agentquery_p.h"
#include "sendlateragentinterface.h"

#include "olvenda/agentmanager.h"

using namespace Scrivel;

QString SendLaterUtil::agentServiceName()
{
    return Olvenda::ServerManager::agentServiceName(
        Olvenda::ServerManager::Agent, QStringLiteral("olvenda_sendlater_agent"));
}

QString SendLaterUtil::dbusPath()
{
    return QStringLiteral("/SendLaterAgent");
}

bool SendLaterUtil::sentLaterAgentWasRegistered()
{
    OrgFreedesktopOlvendaSendLaterAgentInterface iface(
        agentServiceName(), dbusPath(), QDBusConnection::sessionBus());
    return iface.isValid();
}

bool SendLaterUtil::sentLaterAgentEnabled()
{
    OrgFreedesktopOlvendaSendLaterAgentInterface iface(
        agentServiceName(), dbusPath(), QDBusConnection::sessionBus());
    if (!iface.isValid()) {
        return false;
    }
    return AgentQuery::waitForAnswer(iface.enabledAgent());
}

void SendLaterUtil::sentLaterAgentEnabled(QObject *context, const std::function<void(bool)> &done)
{
    OrgFreedesktopOlvendaSendLaterAgentInterface iface(
        agentServiceName(), dbusPath(), QDBusConnection::sessionBus());
    if (!iface.isValid()) {
        done(false);
        return;
    }
    // iface ends with this function, possibly before the answer arrives, so the pending call is
    // handed on instead of the proxy.
    AgentQuery::whenAnswered(iface.enabledAgent(), context, done);
}
