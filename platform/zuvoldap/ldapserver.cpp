/*
 * Works out the address of a directory server and escapes text for search filters.
 */
#include "ldapserver.h"

using namespace ZuvoLdap;

LdapServer::LdapServer(const QString &host, int port, const QString &baseDn)
    : mHost(host)
    , mPort(port)
    , mBaseDn(baseDn)
{ }

int LdapServer::port() const
{
    // Zero or less counts as unset. TLS shares 389 with None, because StartTLS upgrades a plain
    // connection.
    if (mPort > 0) {
        return mPort;
    }
    return mSecurity == SSL ? 636 : 389;
}

QUrl LdapServer::url() const
{
    QUrl url;
    url.setScheme(mSecurity == SSL ? QStringLiteral("ldaps") : QStringLiteral("ldap"));
    url.setHost(mHost);
    url.setPort(port());
    return url;
}

QString ZuvoLdap::escapeFilterValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // One pass over the input, so the backslashes it adds are not escaped again: a\b becomes
    // a\5cb.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '*':
            out += QLatin1String("\\2a");
            break;
        case '(':
            out += QLatin1String("\\28");
            break;
        case ')':
            out += QLatin1String("\\29");
            break;
        case '\\':
            out += QLatin1String("\\5c");
            break;
        case 0:
            out += QLatin1String("\\00");
            break;
        default:
            out += c;
        }
    }
    return out;
}
