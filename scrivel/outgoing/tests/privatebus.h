// A private D-Bus session bus for one test process, and small doubles of the storage service's
// send-later and follow-up-reminder agents that record every call. The doubles are registered on
// a connection of their own, so the library's calls really travel through the bus daemon.
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDate>
#include <QList>
#include <QProcess>
#include <QVariantList>

namespace OutgoingTest
{
// Owns the daemon process and its address. start() has to succeed before agentConnection() is
// used, because the address is empty until then.
class PrivateBus
{
public:
    // Starts dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it; call before the session bus
    // is first used. False when the daemon cannot be started.
    bool start()
    {
        mDaemon.setProgram(QStringLiteral("dbus-daemon"));
        // --nofork keeps the daemon as the direct child of mDaemon, so that stop() can kill it.
        // --print-address=1 writes the bus address to standard output, where the loop below picks
        // it up.
        mDaemon.setArguments({ QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") });
        mDaemon.start();
        if (!mDaemon.waitForStarted(10000)) {
            return false;
        }
        // Output may arrive in pieces, so this waits until a whole line is there. The 10 seconds
        // apply to each wait, not to the loop as a whole.
        while (!mDaemon.canReadLine()) {
            if (!mDaemon.waitForReadyRead(10000)) {
                return false;
            }
        }
        mAddress = QString::fromLatin1(mDaemon.readLine().trimmed());
        // Qt opens the shared session connection on first use and keeps it, so the variable has to
        // be set before the sessionBus() call below. Set later, it would leave the process on
        // whatever bus it had found first.
        qputenv("DBUS_SESSION_BUS_ADDRESS", mAddress.toLatin1());
        return QDBusConnection::sessionBus().isConnected();
    }

    // The connection the agent doubles live on.
    QDBusConnection agentConnection()
    {
        // QtDBus keeps connections by name: the first call connects, and later calls get the same
        // "agents" connection back. answerHeld() and stop() reach it by that name too.
        return QDBusConnection::connectToBus(mAddress, QStringLiteral("agents"));
    }

    // May run twice, from a test's cleanup and again from the destructor. The second time there is
    // no "agents" connection left to drop and the process is no longer running.
    void stop()
    {
        // The agents leave the bus before the daemon is killed, so their connection is closed from
        // this side and does not break under them.
        QDBusConnection::disconnectFromBus(QStringLiteral("agents"));
        if (mDaemon.state() != QProcess::NotRunning) {
            mDaemon.kill();
            mDaemon.waitForFinished(5000);
        }
    }

    ~PrivateBus() { stop(); }

private:
    QProcess mDaemon;
    QString mAddress;
};

// What every double can be told: answer with an error, the enabled state.
struct AgentState
{
    // One entry per recorded call: the method name at index 0, then the arguments in the order of
    // the slot's signature. An argument's index is thus its position counted from 1.
    QList<QVariantList> calls;
    // Good for one call: record() clears it as it sends the error, so the next call succeeds
    // again.
    bool failNextCall = false;
    // The value enabledAgent() replies with. A test can set it directly, and setEnableAgent()
    // changes it over the bus.
    bool enabled = true;
    // enabledAgent() is answered only by answerHeld(): an agent that hangs.
    bool holdEnabledAnswer = false;
    // Calls whose reply is still owed. answerHeld() replies with the value of enabled at that
    // moment, not the one from when the call came in, and empties the list.
    QList<QDBusMessage> held;
};

// QtDBus finds the call's context through the class that names QDBusContext as its own base, so
// each double derives from it directly.
#define OUTGOING_AGENT_RECORD                                                                      \
    bool record(const QVariantList &args)                                                          \
    {                                                                                              \
        calls << args;                                                                             \
        if (failNextCall) {                                                                        \
            failNextCall = false;                                                                  \
            sendErrorReply(QDBusError::Failed, QStringLiteral("the agent refused"));               \
            return true;                                                                           \
        }                                                                                          \
        return false;                                                                              \
    }                                                                                              \
    bool holdIfAsked()                                                                             \
    {                                                                                              \
        if (!holdEnabledAnswer) {                                                                  \
            return false;                                                                          \
        }                                                                                          \
        setDelayedReply(true);                                                                     \
        held << message();                                                                         \
        return true;                                                                               \
    }                                                                                              \
                                                                                                   \
public:                                                                                            \
    void answerHeld()                                                                              \
    {                                                                                              \
        for (const QDBusMessage &m : std::as_const(held)) {                                        \
            QDBusConnection(QStringLiteral("agents")).send(m.createReply(enabled));                \
        }                                                                                          \
        held.clear();                                                                              \
    }                                                                                              \
                                                                                                   \
private:

// QObject has to come first among the bases for moc. The class info sets the interface name under
// which the public slots are exported, and it has to match the one the caller's proxy uses.
class SendLaterAgentDouble : public QObject, protected QDBusContext, public AgentState
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Olvenda.SendLaterAgent")
    OUTGOING_AGENT_RECORD
public Q_SLOTS:
    void addItem(qlonglong datetime, bool recurrence, int recurrenceValue, int recurrenceUnit,
        qlonglong itemId, const QString &subject, const QString &to)
    {
        // The result of record() can be ignored: when it has sent an error reply, QtDBus sends no
        // normal reply after it.
        record({ QStringLiteral("addItem"), datetime, recurrence, recurrenceValue, recurrenceUnit,
            itemId, subject, to });
    }
    bool enabledAgent()
    {
        record({ QStringLiteral("enabledAgent") });
        // When the call is held, the delayed-reply flag makes QtDBus drop the value returned
        // below, so the caller goes on waiting until answerHeld().
        holdIfAsked();
        return enabled;
    }
    QString printDebugInfo() { return QStringLiteral("double"); }
    void reload() { }
    void removeItem(qlonglong item) { record({ QStringLiteral("removeItem"), item }); }
    void setEnableAgent(bool in0) { enabled = in0; }
};

class FollowUpReminderAgentDouble : public QObject, protected QDBusContext, public AgentState
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Olvenda.FollowUpReminderAgent")
    OUTGOING_AGENT_RECORD
public Q_SLOTS:
    void addReminder(const QString &messageId, qlonglong originalMessageItemId, const QString &to,
        const QString &subject, const QDate &followupDate, qlonglong todoId)
    {
        record({ QStringLiteral("addReminder"), messageId, originalMessageItemId, to, subject,
            followupDate, todoId });
    }
    bool enabledAgent()
    {
        record({ QStringLiteral("enabledAgent") });
        holdIfAsked();
        return enabled;
    }
    QString printDebugInfo() { return QStringLiteral("double"); }
    void reload() { }
    void setEnableAgent(bool in0) { enabled = in0; }
};

// Registers the double under the service name and path; false when the bus refuses.
inline bool registerAgent(
    QDBusConnection connection, QObject *agent, const QString &service, const QString &path)
{
    // The object goes up before the name, so a client that sees the service appear can already
    // call it. If the path is taken, registerObject() fails and the name is not requested.
    return connection.registerObject(path, agent, QDBusConnection::ExportAllSlots)
        && connection.registerService(service);
}

// Takes the name away first, the reverse of registerAgent(). The results are ignored, so it can be
// called when nothing was registered.
inline void unregisterAgent(QDBusConnection connection, const QString &service, const QString &path)
{
    connection.unregisterService(service);
    connection.unregisterObject(path);
}
}
