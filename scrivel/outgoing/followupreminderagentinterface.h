// Proxy of the storage service's follow-up-reminder agent on the session bus (interface
// "org.freedesktop.Olvenda.FollowUpReminderAgent"); every call is asynchronous.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QDBusAbstractInterface>
#include <QDBusPendingReply>
#include <QDate>
#include <QString>
#include <QVariant>

// The slots return before the agent has answered. A missing service or a refused call therefore
// shows up as an error in the pending reply, which the caller has to check.
class SCRIVEL_EXPORT OrgFreedesktopOlvendaFollowUpReminderAgentInterface
    : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    // Static because the constructor passes it to the base class before this object is built.
    static inline const char *staticInterfaceName()
    {
        return "org.freedesktop.Olvenda.FollowUpReminderAgent";
    }

    OrgFreedesktopOlvendaFollowUpReminderAgentInterface(const QString &service, const QString &path,
        const QDBusConnection &connection, QObject *parent = nullptr);
    ~OrgFreedesktopOlvendaFollowUpReminderAgentInterface() override;

public Q_SLOTS:
    inline QDBusPendingReply<> addReminder(const QString &messageId,
        qlonglong originalMessageItemId, const QString &to, const QString &subject,
        const QDate &followupDate, qlonglong todoId)
    {
        // Order and types form the D-Bus signature that the agent must accept, here sxss(iii)x:
        // both ids travel as signed 64-bit integers and the date as a structure of year, month and
        // day.
        return asyncCallWithArgumentList(QStringLiteral("addReminder"),
            { QVariant::fromValue(messageId), QVariant::fromValue(originalMessageItemId),
                QVariant::fromValue(to), QVariant::fromValue(subject),
                QVariant::fromValue(followupDate), QVariant::fromValue(todoId) });
    }
    inline QDBusPendingReply<bool> enabledAgent()
    {
        // AgentQuery tests this reply for an error and for a real boolean before it uses the
        // value.
        return asyncCallWithArgumentList(QStringLiteral("enabledAgent"), {});
    }
    inline QDBusPendingReply<QString> printDebugInfo()
    {
        return asyncCallWithArgumentList(QStringLiteral("printDebugInfo"), {});
    }
    inline QDBusPendingReply<> reload()
    {
        return asyncCallWithArgumentList(QStringLiteral("reload"), {});
    }
    inline QDBusPendingReply<> setEnableAgent(bool in0)
    {
        return asyncCallWithArgumentList(
            QStringLiteral("setEnableAgent"), { QVariant::fromValue(in0) });
    }
};
