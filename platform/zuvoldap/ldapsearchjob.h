// One search in a directory, run on a worker thread so that a slow or unreachable server never
// stops the GUI. Reports once through result(); a search that hit the size limit reports the
// entries it got, without error.
#pragma once

#include "zuvoldap/ldapserver.h"
#include "zuvoldap/zuvoldap_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

namespace ZuvoLdap
{
// One entry found: its name and its attributes (names in lower case) with their raw values.
class ZUVOLDAP_EXPORT LdapObject
{
public:
    using List = QList<LdapObject>;

    QString dn;
    QMap<QString, QList<QByteArray>> attributes;

    // The first value of the attribute as UTF-8 text; empty when there is none.
    [[nodiscard]] QString value(const QString &attribute) const;
    [[nodiscard]] QStringList values(const QString &attribute) const;
};

class LdapSearchJobPrivate;

class ZUVOLDAP_EXPORT LdapSearchJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Scope
    {
        Base = 0,
        OneLevel = 1,
        Subtree = 2,
    };

    enum Error
    {
        // The server could not be reached or refused the connection or the transport security.
        ConnectionError = UserDefinedError + 1,
        // The bind name or password was refused.
        AuthenticationError,
        // The server rejected the search (bad base, bad filter, time limit).
        SearchError,
        // libldap or liblber, which the process opens for its first search, could not be opened
        // or lacks a function the search calls.
        LibraryMissing,
    };

    explicit LdapSearchJob(QObject *parent = nullptr);
    ~LdapSearchJob() override;

    void setServer(const LdapServer &server);
    [[nodiscard]] LdapServer server() const;
    // A complete filter; values inside it must have gone through escapeFilterValue().
    void setFilter(const QString &filter);
    // Empty for all user attributes.
    void setAttributes(const QStringList &attributes);
    void setScope(Scope scope);

    void start() override;

    [[nodiscard]] LdapObject::List objects() const;

protected:
    bool doKill() override;

private:
    std::unique_ptr<LdapSearchJobPrivate> const d;
};
}
