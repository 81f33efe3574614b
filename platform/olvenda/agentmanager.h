// The storage service's agents: the kinds known (types) and the instances set up, each online or
// not. In this process the mail dispatcher is set up and online until a test says otherwise
// (Testing::Agents).
#pragma once

#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <QObject>
#include <QString>

#include <functional>

#include <memory>

namespace Olvenda
{
namespace Testing
{
class Agents;
}

class OLVENDA_EXPORT AgentType
{
public:
    AgentType() = default;
    explicit AgentType(const QString &identifier, const QString &name = QString());
    bool isValid() const { return !mIdentifier.isEmpty(); }
    QString identifier() const { return mIdentifier; }
    QString name() const { return mName; }
    bool operator==(const AgentType &other) const { return mIdentifier == other.mIdentifier; }

private:
    QString mIdentifier;
    QString mName;
};

class OLVENDA_EXPORT AgentInstance
{
public:
    AgentInstance() = default;
    explicit AgentInstance(const QString &identifier, const AgentType &type = AgentType());
    bool isValid() const { return !mIdentifier.isEmpty(); }
    QString identifier() const { return mIdentifier; }
    AgentType type() const { return mType; }
    // Asks the manager, so copies never disagree.
    bool isOnline() const;
    void setIsOnline(bool online);
    bool operator==(const AgentInstance &other) const { return mIdentifier == other.mIdentifier; }

private:
    QString mIdentifier;
    AgentType mType;
};

class AgentManagerPrivate;

class OLVENDA_EXPORT AgentManager : public QObject
{
    Q_OBJECT
public:
    static AgentManager *self();
    ~AgentManager() override;

    QList<AgentType> types() const;
    // An invalid type when there is no such kind.
    AgentType type(const QString &identifier) const;
    QList<AgentInstance> instances() const;
    // An invalid instance when none has that identifier.
    AgentInstance instance(const QString &identifier) const;

    // Test control and the creation job.
    AgentInstance addInstance(const QString &identifier, const AgentType &type, bool online);
    void removeInstance(const QString &identifier);
    void setOnline(const QString &identifier, bool online);
    bool isOnline(const QString &identifier) const;

Q_SIGNALS:
    void instanceAdded(const Olvenda::AgentInstance &instance);
    void instanceRemoved(const Olvenda::AgentInstance &instance);
    void instanceOnline(const Olvenda::AgentInstance &instance, bool online);

private:
    friend class Testing::Agents;
    AgentManager();
    std::unique_ptr<AgentManagerPrivate> const d;
};

// Sets up an agent of the given type; instance() then gives it (online).
class OLVENDA_EXPORT AgentInstanceCreateJob : public Job
{
    Q_OBJECT
public:
    explicit AgentInstanceCreateJob(const AgentType &type, QObject *parent = nullptr);
    ~AgentInstanceCreateJob() override;
    AgentInstance instance() const;

protected:
    void doStart() override;

private:
    AgentType mType;
    AgentInstance mInstance;
};

// Asks the mail dispatcher to send what waits in the outbox (MailDispatcher, when its agent is
// online). Each request is also recorded (Testing::Agents::dispatchRequests()); a handler that a
// test installs takes the request instead of the dispatcher.
class OLVENDA_EXPORT DispatcherInterface
{
public:
    DispatcherInterface();
    // Each message through its own transport.
    void dispatchManually();
    // All messages through this transport.
    void dispatchManualTransport(int transportId);
    // Whether the dispatcher agent is there and online.
    bool isValid() const;
};

class OLVENDA_EXPORT ServerManager
{
public:
    enum ServiceAgentType
    {
        Agent = 0,
        Resource = 1,
        Preprocessor = 2,
    };
    // The D-Bus service name under which the agent answers, e.g.
    // "org.freedesktop.Olvenda.Agent.olvenda_sendlater_agent".
    static QString agentServiceName(ServiceAgentType type, const QString &identifier);
};

namespace Testing
{
class OLVENDA_EXPORT Agents
{
public:
    // Back to the mail dispatcher set up and online, no requests, no handler, nothing being sent.
    static void reset();
    static void setMailDispatcher(bool present, bool online = true);
    // One entry per request: the transport id, or -1 for "each through its own".
    static QList<int> dispatchRequests();
    static void setDispatchHandler(std::function<void(int transportId)> handler);
};
}
}
