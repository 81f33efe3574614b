// Proxy of the storage service's send-later agent on the session bus (interface
// "org.freedesktop.Olvenda.SendLaterAgent"); every call is asynchronous.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QDBusAbstractInterface>
#include <QDBusPendingReply>
#include <QList>
#include <QString>
#include <QVariant>

// Each call returns at once, and its success or failure is known only from the pending reply.
// Method names are plain strings, so a name or argument type that does not match the agent shows
// up as an error reply at run time, not when compiling.
class SCRIVEL_EXPORT OrgFreedesktopOlvendaSendLaterAgentInterface : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    // Static, because the constructor passes the name to the base class before this object is
    // built.
    static inline const char *staticInterfaceName()
    {
        return "org.freedesktop.Olvenda.SendLaterAgent";
    }

    OrgFreedesktopOlvendaSendLaterAgentInterface(const QString &service, const QString &path,
        const QDBusConnection &connection, QObject *parent = nullptr);
    ~OrgFreedesktopOlvendaSendLaterAgentInterface() override;

public Q_SLOTS:
    // SendLaterCreateJob passes datetime as seconds since the epoch and recurrenceUnit as the
    // number of a SendLaterInfo::RecurrenceUnit. The order and integer widths of the list below
    // form the call's D-Bus signature.
    inline QDBusPendingReply<> addItem(qlonglong datetime, bool recurrence, int recurrenceValue,
        int recurrenceUnit, qlonglong itemId, const QString &subject, const QString &to)
    {
        return asyncCallWithArgumentList(QStringLiteral("addItem"),
            { QVariant::fromValue(datetime), QVariant::fromValue(recurrence),
                QVariant::fromValue(recurrenceValue), QVariant::fromValue(recurrenceUnit),
                QVariant::fromValue(itemId), QVariant::fromValue(subject),
                QVariant::fromValue(to) });
    }
    // Reading the value before the reply has arrived blocks the caller, and an error reply reads
    // as false, so check isError() to tell the two apart.
    inline QDBusPendingReply<bool> enabledAgent()
    {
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
    // The item is named by the itemId given to addItem().
    inline QDBusPendingReply<> removeItem(qlonglong item)
    {
        return asyncCallWithArgumentList(
            QStringLiteral("removeItem"), { QVariant::fromValue(item) });
    }
    inline QDBusPendingReply<> setEnableAgent(bool in0)
    {
        return asyncCallWithArgumentList(
            QStringLiteral("setEnableAgent"), { QVariant::fromValue(in0) });
    }
};
