/*
 * Keeps an in-process table of agent kinds and set-up instances, and passes requests to send
 * queued mail on to the mail dispatcher. The manager's private part holds the online flags; an
 * instance object carries just its identifier and type, and asks the manager by identifier. A
 * dispatch request is recorded first, then goes to a test's handler if one is installed, and
 * otherwise to MailDispatcher when its agent is online. The recorded requests and the handler live
 * outside the manager, so a reset has to restore both places.
 */
#include "agentmanager.h"

#include "olvenda/maildispatcher.h"
#include "olvenda/maildispatcher_p.h"

#include "zuvocoreaddons/zuvotesthooks.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QHash>

#include <functional>

using namespace Olvenda;

namespace
{
const QString MailDispatcherAgent = QStringLiteral("olvenda_maildispatcher_agent");

// Shared by every DispatcherInterface, which holds no state of its own, and by the test controls.
struct DispatchState
{
    QList<int> requests;
    std::function<void(int)> handler;
};

DispatchState &dispatchState()
{
    static DispatchState state;
    return state;
}
}

class Olvenda::AgentManagerPrivate
{
public:
    struct Entry
    {
        AgentInstance instance;
        bool online = true;
    };
    QList<AgentType> types;
    QList<Entry> instances;

    // Replaces both lists without emitting a signal, so listeners are not told when a reset adds
    // or drops instances.
    void defaults()
    {
        types = {
            AgentType(MailDispatcherAgent, QStringLiteral("Mail Dispatcher Agent")),
            AgentType(
                QStringLiteral("olvenda_sendlater_agent"), QStringLiteral("Send Later Agent")),
            AgentType(QStringLiteral("olvenda_followupreminder_agent"),
                QStringLiteral("Follow-up Reminder Agent")),
            AgentType(QStringLiteral("olvenda_maildir_resource"), QStringLiteral("Maildir")),
        };
        // Relies on the mail dispatcher's type being the first entry of the list above.
        instances = { Entry { AgentInstance(MailDispatcherAgent, types.constFirst()), true } };
    }
    // The pointer leads into the list and holds only until an instance is added or removed. Const
    // methods of the manager can call this because the constness of d does not extend to the
    // object it points to.
    Entry *find(const QString &identifier)
    {
        for (Entry &entry : instances) {
            if (entry.instance.identifier() == identifier) {
                return &entry;
            }
        }
        return nullptr;
    }
};

// An empty name falls back to the identifier, so a valid type has a name to show.
AgentType::AgentType(const QString &identifier, const QString &name)
    : mIdentifier(identifier)
    , mName(name.isEmpty() ? identifier : name)
{ }

AgentInstance::AgentInstance(const QString &identifier, const AgentType &type)
    : mIdentifier(identifier)
    , mType(type)
{ }

// An invalid instance is offline without asking the manager. A copy whose agent has since been
// removed is offline too, because the manager no longer finds its identifier.
bool AgentInstance::isOnline() const
{
    return isValid() && AgentManager::self()->isOnline(mIdentifier);
}

void AgentInstance::setIsOnline(bool online)
{
    if (isValid()) {
        AgentManager::self()->setOnline(mIdentifier, online);
    }
}

AgentManager::AgentManager()
    : d(std::make_unique<AgentManagerPrivate>())
{
    d->defaults();
}

AgentManager::~AgentManager() = default;

AgentManager *AgentManager::self()
{
    // Allocated once and never deleted, so the manager stays usable while static objects are
    // destroyed at exit. The reset hook is registered along with it, once per process.
    static AgentManager *instance = [] {
        auto *manager = new AgentManager;
        ZuvoTestHooks::registerReset([] { Testing::Agents::reset(); });
        return manager;
    }();
    return instance;
}

QList<AgentType> AgentManager::types() const
{
    return d->types;
}

AgentType AgentManager::type(const QString &identifier) const
{
    for (const AgentType &type : d->types) {
        if (type.identifier() == identifier) {
            return type;
        }
    }
    return AgentType();
}

QList<AgentInstance> AgentManager::instances() const
{
    QList<AgentInstance> out;
    for (const auto &entry : d->instances) {
        out.append(entry.instance);
    }
    return out;
}

AgentInstance AgentManager::instance(const QString &identifier) const
{
    const auto *entry = d->find(identifier);
    return entry ? entry->instance : AgentInstance();
}

AgentInstance AgentManager::addInstance(
    const QString &identifier, const AgentType &type, bool online)
{
    // An identifier already in use gives back the existing instance as it is: the given type and
    // online flag are ignored and no signal goes out.
    if (auto *entry = d->find(identifier)) {
        return entry->instance;
    }
    const AgentInstance instance(identifier, type);
    d->instances.append({ instance, online });
    Q_EMIT instanceAdded(instance);
    return instance;
}

void AgentManager::removeInstance(const QString &identifier)
{
    for (qsizetype i = 0; i < d->instances.size(); ++i) {
        if (d->instances.at(i).instance.identifier() == identifier) {
            // Taken out before the signal, so a slot that asks the manager no longer finds the
            // instance, while the local copy keeps the signal's argument alive.
            const AgentInstance instance = d->instances.takeAt(i).instance;
            Q_EMIT instanceRemoved(instance);
            return;
        }
    }
}

void AgentManager::setOnline(const QString &identifier, bool online)
{
    // Unknown identifiers and unchanged states are ignored, so the signal always means a real
    // change.
    if (auto *entry = d->find(identifier); entry && entry->online != online) {
        entry->online = online;
        Q_EMIT instanceOnline(entry->instance, online);
    }
}

bool AgentManager::isOnline(const QString &identifier) const
{
    const auto *entry = d->find(identifier);
    return entry && entry->online;
}

AgentInstanceCreateJob::AgentInstanceCreateJob(const AgentType &type, QObject *parent)
    : Job(parent)
    , mType(type)
{ }

AgentInstanceCreateJob::~AgentInstanceCreateJob() = default;

AgentInstance AgentInstanceCreateJob::instance() const
{
    return mInstance;
}

void AgentInstanceCreateJob::doStart()
{
    // The type must also be one the manager knows: an AgentType built by hand with another
    // identifier fails here.
    if (!mType.isValid() || !AgentManager::self()->type(mType.identifier()).isValid()) {
        setError(InvalidArgument);
        setErrorText(zuvoi18n("There is no agent of the kind \"%1\"", mType.identifier()));
        return;
    }
    // The first instance of a kind has the kind's name; later ones are numbered.
    QString identifier = mType.identifier();
    // Takes the first free name: with x and x_1 present, the result is x_2. A number freed by a
    // removal is used again.
    for (int n = 1; AgentManager::self()->instance(identifier).isValid(); ++n) {
        identifier = mType.identifier() + QLatin1Char('_') + QString::number(n);
    }
    mInstance = AgentManager::self()->addInstance(identifier, mType, true);
}

DispatcherInterface::DispatcherInterface() = default;

void DispatcherInterface::dispatchManually()
{
    dispatchManualTransport(-1);
}

void DispatcherInterface::dispatchManualTransport(int transportId)
{
    DispatchState &state = dispatchState();
    // Recorded before the handler and the agent are looked at, so a request counts even while the
    // dispatcher is absent or offline; a handler receives it then too.
    state.requests.append(transportId);
    if (state.handler) {
        state.handler(transportId);
        return;
    }
    if (isValid()) {
        MailDispatcher::self()->dispatchQueued(transportId);
    }
}

bool DispatcherInterface::isValid() const
{
    return AgentManager::self()->instance(MailDispatcherAgent).isOnline();
}

QString ServerManager::agentServiceName(ServiceAgentType type, const QString &identifier)
{
    switch (type) {
    // Agent shares the return after the switch with any value outside the enum.
    case Agent:
        break;
    case Resource:
        return QStringLiteral("org.freedesktop.Olvenda.Resource.") + identifier;
    case Preprocessor:
        return QStringLiteral("org.freedesktop.Olvenda.Preprocessor.") + identifier;
    }
    return QStringLiteral("org.freedesktop.Olvenda.Agent.") + identifier;
}

void Testing::Agents::reset()
{
    AgentManager::self()->d->defaults();
    dispatchState() = DispatchState();
    resetMailDispatcher();
}

void Testing::Agents::setMailDispatcher(bool present, bool online)
{
    AgentManager *manager = AgentManager::self();
    if (!present) {
        manager->removeInstance(MailDispatcherAgent);
        return;
    }
    // When the dispatcher is already there, addInstance() ignores the flag and setOnline() applies
    // it; for a new instance setOnline() finds nothing to change.
    manager->addInstance(MailDispatcherAgent, manager->type(MailDispatcherAgent), online);
    manager->setOnline(MailDispatcherAgent, online);
}

QList<int> Testing::Agents::dispatchRequests()
{
    return dispatchState().requests;
}

void Testing::Agents::setDispatchHandler(std::function<void(int transportId)> handler)
{
    dispatchState().handler = std::move(handler);
}
