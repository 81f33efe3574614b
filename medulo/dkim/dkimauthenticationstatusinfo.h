// What the Authentication-Results header fields (RFC 8601) of a message claim: one entry per
// method result, with its properties. Nothing here is verified; it is what the servers wrote.
#pragma once

#include "medulo/medulo_export.h"

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace Medulo
{
class DKIMAuthenticationStatusInfoPrivate;

class MEDULO_EXPORT DKIMAuthenticationStatusInfo
{
public:
    struct MEDULO_EXPORT AuthStatusProperty
    {
        // The name after the dot, for example "d" or "mailfrom".
        QString property;
        // As matched, quotes and "@" included.
        QString value;

        [[nodiscard]] bool operator==(const AuthStatusProperty &other) const;
    };

    struct MEDULO_EXPORT AuthStatusInfo
    {
        QString method;
        // As written; capitalised forms stay capitalised.
        QString result;
        QString reason;
        int methodVersion = -1;
        QList<AuthStatusProperty> smtp;
        QList<AuthStatusProperty> header;
        QList<AuthStatusProperty> body;
        QList<AuthStatusProperty> policy;

        [[nodiscard]] bool operator==(const AuthStatusInfo &other) const;
    };

    DKIMAuthenticationStatusInfo();
    DKIMAuthenticationStatusInfo(const DKIMAuthenticationStatusInfo &other);
    DKIMAuthenticationStatusInfo &operator=(const DKIMAuthenticationStatusInfo &other);
    ~DKIMAuthenticationStatusInfo();

    // Parses one field value into this info: sets the authserv-id and version and appends the
    // results read. False when the field holds nothing to read (no authserv-id, or no result).
    bool parseAuthenticationStatus(const QString &value, bool relaxed);

    [[nodiscard]] QList<AuthStatusInfo> listAuthStatusInfo() const;
    void setListAuthStatusInfo(const QList<AuthStatusInfo> &list);

    [[nodiscard]] QString authservId() const;
    void setAuthservId(const QString &authservId);

    [[nodiscard]] QString reasonSpec() const;
    void setReasonSpec(const QString &reasonSpec);

    [[nodiscard]] int authVersion() const;
    void setAuthVersion(int version);

    [[nodiscard]] bool operator==(const DKIMAuthenticationStatusInfo &other) const;

private:
    QSharedDataPointer<DKIMAuthenticationStatusInfoPrivate> d;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const DKIMAuthenticationStatusInfo &t);
}

Q_DECLARE_METATYPE(Medulo::DKIMAuthenticationStatusInfo)
