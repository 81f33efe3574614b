// Where a directory lives and how to reach it: host, port, base, transport security, limits and
// an optional bind name.
#pragma once

#include "zuvoldap/zuvoldap_export.h"

#include <QString>
#include <QUrl>

namespace ZuvoLdap
{
class ZUVOLDAP_EXPORT LdapServer
{
public:
    enum Security
    {
        None = 0,
        // StartTLS on the plain port; the search fails when the server refuses it.
        TLS = 1,
        // ldaps://
        SSL = 2,
    };

    LdapServer() = default;
    LdapServer(const QString &host, int port, const QString &baseDn);

    [[nodiscard]] QString host() const { return mHost; }
    void setHost(const QString &host) { mHost = host; }
    // 0 picks the default port of the security mode (389, or 636 for SSL).
    [[nodiscard]] int port() const;
    void setPort(int port) { mPort = port; }
    [[nodiscard]] QString baseDn() const { return mBaseDn; }
    void setBaseDn(const QString &baseDn) { mBaseDn = baseDn; }
    [[nodiscard]] Security security() const { return mSecurity; }
    void setSecurity(Security security) { mSecurity = security; }
    // Empty for an anonymous search.
    [[nodiscard]] QString bindDn() const { return mBindDn; }
    void setBindDn(const QString &bindDn) { mBindDn = bindDn; }
    // Held in memory only, never written anywhere by this library.
    [[nodiscard]] QString password() const { return mPassword; }
    void setPassword(const QString &password) { mPassword = password; }
    // At most this many entries; 0 for the server's limit.
    [[nodiscard]] int sizeLimit() const { return mSizeLimit; }
    void setSizeLimit(int limit) { mSizeLimit = limit; }
    // Seconds for connecting and for the search each; 0 for the default of 30.
    [[nodiscard]] int timeLimit() const { return mTimeLimit; }
    void setTimeLimit(int seconds) { mTimeLimit = seconds; }

    [[nodiscard]] bool isValid() const { return !mHost.isEmpty(); }
    // "ldap://host:port" or "ldaps://host:port"; IPv6 hosts in brackets.
    [[nodiscard]] QUrl url() const;

private:
    QString mHost;
    int mPort = 0;
    QString mBaseDn;
    Security mSecurity = None;
    QString mBindDn;
    QString mPassword;
    int mSizeLimit = 0;
    int mTimeLimit = 0;
};

// An assertion value made safe for a search filter (RFC 4515): the characters that mean
// something there — '*', '(', ')', '\' and NUL — are written as escapes.
ZUVOLDAP_EXPORT QString escapeFilterValue(const QString &value);
}
