/*
 * Locates the agent on the session bus and asks it whether it is enabled. Both overloads build a
 * short-lived proxy, treat an invalid one as "not available", and leave the waiting and the check
 * of the reply to AgentQuery.
 */
#include "followupreminder.h"

#include "agentquery_p.h"
#include "followupreminderagentinterface.h"

#include "olvenda/agentmanager.h"

using namespace Scrivel;

QString FollowUpReminder::agentServiceName()
{
    return Olvenda::ServerManager::agentServiceName(
        Olvenda::ServerManager::Agent, QStringLiteral("olvenda_followupreminder_agent"));
}

QString FollowUpReminder::dbusPath()
{
    return QStringLiteral("/FollowUpReminder");
}

bool FollowUpReminder::isAvailableAndEnabled()
{
    OrgFreedesktopOlvendaFollowUpReminderAgentInterface iface(
        agentServiceName(), dbusPath(), QDBusConnection::sessionBus());
    if (!iface.isValid()) {
        return false;
    }
    return AgentQuery::waitForAnswer(iface.enabledAgent());
}

// `done` can run before this function returns: an invalid proxy is reported at once, without a
// look at `context`. Otherwise it runs later from the event loop, when the local proxy is already
// gone.
void FollowUpReminder::isAvailableAndEnabled(
    QObject *context, const std::function<void(bool)> &done)
{
    OrgFreedesktopOlvendaFollowUpReminderAgentInterface iface(
        agentServiceName(), dbusPath(), QDBusConnection::sessionBus());
    if (!iface.isValid()) {
        done(false);
        return;
    }
    AgentQuery::whenAnswered(iface.enabledAgent(), context, done);
}
